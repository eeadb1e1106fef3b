// Which players a text typed into the find bar finds. Kept apart from any
// widget so that the rule is one, and testable without a screen.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qvl {

class Player;

// A text looked for among the players. A player matches when the text,
// without regard to case, is part of "FirstName LastName" (so "dunm" finds
// Kwame Dunmore by his last name and "kwame dun" across both names), or,
// when the text is a whole number, when it is the player's jersey number.
// Spaces around the text are ignored and a run of spaces inside it reads as
// one.
//
// Names are the save's Latin-1 bytes; the text is Unicode. Case is ignored
// for the letters Latin-1 has in both cases ("É" finds "é"). A text with a
// character Latin-1 cannot hold finds nothing: no name can contain it.
class PlayerSearch {
 public:
  explicit PlayerSearch(std::u16string_view text);

  // Blank text: there is nothing to look for, and nothing matches.
  bool IsEmpty() const { return FEmpty; }

  bool Matches(std::string_view firstName, std::string_view lastName, int32_t jersey) const;
  bool Matches(const Player& player) const;

 private:
  bool FEmpty = true;
  bool FImpossible = false;  // a character no Latin-1 name holds
  std::string FFolded;       // the text as lower-case Latin-1
  std::optional<int32_t> FJersey;
};

}  // namespace qvl
