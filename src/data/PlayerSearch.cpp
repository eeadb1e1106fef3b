#include "data/PlayerSearch.h"

#include <algorithm>

#include "data/Player.h"

namespace qvl {

namespace {

// Latin-1 lower case: A-Z and the accented capitals U+00C0..U+00DE except
// the multiplication sign U+00D7 are 32 below their small letters.
unsigned char Fold(unsigned char c) {
  if ((c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7)) return static_cast<unsigned char>(c + 32);
  return c;
}

bool IsSpace(char16_t c) { return c == u' ' || c == u'\t' || c == u'\u00A0' || c == u'\r' || c == u'\n'; }

// Whether folded occurs in text, comparing text's characters folded.
bool ContainsFolded(std::string_view text, std::string_view folded) {
  return std::search(text.begin(), text.end(), folded.begin(), folded.end(), [](char a, char b) {
           return Fold(static_cast<unsigned char>(a)) == static_cast<unsigned char>(b);
         }) != text.end();
}

}  // namespace

PlayerSearch::PlayerSearch(std::u16string_view text) {
  bool pendingSpace = false;
  for (char16_t c : text) {
    if (IsSpace(c)) {
      pendingSpace = !FFolded.empty();
      continue;
    }
    if (c > 0xFF) FImpossible = true;
    if (pendingSpace) FFolded.push_back(' ');
    pendingSpace = false;
    FFolded.push_back(static_cast<char>(Fold(static_cast<unsigned char>(c & 0xFF))));
  }
  FEmpty = FFolded.empty();
  // Jerseys hold 0..99; a longer run of digits is still a number no jersey
  // has, and must not overflow on the way.
  if (!FEmpty && FFolded.size() <= 9 &&
      std::all_of(FFolded.begin(), FFolded.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    int32_t number = 0;
    for (char c : FFolded) number = number * 10 + (c - '0');
    FJersey = number;
  }
}

bool PlayerSearch::Matches(std::string_view firstName, std::string_view lastName, int32_t jersey) const {
  if (FEmpty || FImpossible) return false;
  if (FJersey && *FJersey == jersey) return true;
  if (ContainsFolded(firstName, FFolded) || ContainsFolded(lastName, FFolded)) return true;
  // Only a text with a space can reach across the two names.
  if (FFolded.find(' ') == std::string::npos) return false;
  std::string full;
  full.reserve(firstName.size() + 1 + lastName.size());
  full.append(firstName).append(1, ' ').append(lastName);
  return ContainsFolded(full, FFolded);
}

bool PlayerSearch::Matches(const Player& player) const {
  return Matches(player.FirstName, player.LastName, player.Jersey);
}

}  // namespace qvl
