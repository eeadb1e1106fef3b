// Which players a find text finds: by either name, across both, by jersey.
#include <gtest/gtest.h>

#include <string>

#include "data/PlayerSearch.h"

namespace qvl {
namespace {

struct Case {
  std::u16string Text;
  const char* First;
  const char* Last;
  int32_t Jersey;
  bool Found;
};

TEST(PlayerSearch, FindsByNamesAcrossBothAndByJersey) {
  const Case cases[] = {
      {u"dunm", "Kwame", "Dunmore", 15, true},              // part of the last name
      {u"KWA", "Kwame", "Dunmore", 15, true},               // case ignored
      {u"Kwame Dunmore", "Kwame", "Dunmore", 15, true},     // across both names
      {u"me du", "Kwame", "Dunmore", 15, true},             // across, in the middle
      {u"  kwame   dunmore ", "Kwame", "Dunmore", 15, true},  // spaces trimmed and collapsed
      {u"Dunmore Kwame", "Kwame", "Dunmore", 15, false},    // the names in the other order
      {u"KwameDunmore", "Kwame", "Dunmore", 15, false},     // no space between names
      {u"Kwame X", "Kwame", "Dunmore", 15, false},
      {u"15", "Kwame", "Dunmore", 15, true},                // jersey number
      {u"015", "Kwame", "Dunmore", 15, true},
      {u"1", "Kwame", "Dunmore", 15, false},                // a number is the whole jersey
      {u"0", "Kwame", "Dunmore", 0, true},
      {u"99999999999999", "Kwame", "Dunmore", 15, false},   // too long for any jersey
      {u"15a", "Kwame", "Dunmore", 15, false},
      {u"3", "Player3", "Test", 12, true},                  // digits in a name still count
      {u"\u00C9lo", "\xE9lodie", "Fran\xE7ois", 7, true},   // Latin-1 capitals fold
      {u"FRAN\u00C7", "\xE9lodie", "Fran\xE7ois", 7, true},
      {u"\u00D7", "a\xF7", "b", 7, false},                  // x and / signs have no case
      {u"\u20AC", "Kwame", "Dunmore", 15, false},           // beyond Latin-1: nothing
      {u"", "Kwame", "Dunmore", 0, false},                  // blank finds nothing
      {u"   ", "Kwame", "Dunmore", 0, false},
      {u"a", "", "", 0, false},
  };
  for (const Case& c : cases) {
    const PlayerSearch search(c.Text);
    EXPECT_EQ(search.Matches(c.First, c.Last, c.Jersey), c.Found)
        << "case " << (&c - cases) << ": " << c.First << " " << c.Last << " #" << c.Jersey;
  }
}

TEST(PlayerSearch, BlankTextIsEmpty) {
  EXPECT_TRUE(PlayerSearch(u"").IsEmpty());
  EXPECT_TRUE(PlayerSearch(u" \t ").IsEmpty());
  EXPECT_FALSE(PlayerSearch(u" a ").IsEmpty());
  EXPECT_FALSE(PlayerSearch(u"\u20AC").IsEmpty());
}

}  // namespace
}  // namespace qvl
