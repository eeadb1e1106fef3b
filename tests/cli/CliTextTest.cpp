/*
 * Checks the text helpers used by the command line: counting UTF-8 characters, the tier and height
 * texts of display rules, and strict parsing of whole numbers and of comma-separated number lists.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "cli/CliText.h"
#include "data/DisplayText.h"

namespace qvl {
namespace {

TEST(CliText, Utf8LengthCountsCharactersNotBytes) {
  EXPECT_EQ(Utf8Length("Smith"), 5u);
  // The two-byte sequence C3 A8 counts as one character, so 8 bytes give a length of 7.
  EXPECT_EQ(Utf8Length("Lef\xC3\xA8vre"), 7u);
}

// The list table takes these texts from the roster grid's rules.
TEST(CliText, TierAndHeightAsTheRosterShowsThem) {
  auto tier = [](int64_t code) { return DisplayText(DisplayRule::drTier, {}, code); };
  auto height = [](int64_t code) { return DisplayText(DisplayRule::drHeight, {}, code); };
  EXPECT_EQ(tier(0), "-");
  EXPECT_EQ(tier(1), "Gold");
  EXPECT_EQ(tier(3), "Bronze");
  EXPECT_EQ(tier(4), "-");
  // The height code counts inches: 74 = 6 * 12 + 2.
  EXPECT_EQ(height(74), "6' 2\"");
  EXPECT_EQ(height(72), "6' 0\"");
  EXPECT_EQ(height(5), "0' 5\"");
}

TEST(CliText, WholeNumbersAreTheWholeText) {
  EXPECT_EQ(ParseWholeNumber("42"), 42);
  EXPECT_EQ(ParseWholeNumber("-3"), -3);
  for (const char* bad : {"", " 1", "1 ", "1x", "+1", "0x10", "1.5", "99999999999999999999"})
    EXPECT_FALSE(ParseWholeNumber(bad).has_value()) << bad;
}

TEST(CliText, NumberListsKeepOrderDropRepeatsAndCheckRange) {
  EXPECT_EQ(ParseNumberList("3", 0, 16, "code"), (std::vector<int64_t>{3}));
  // Spaces after a comma are allowed. A repeated 5 is dropped and the first occurrence keeps its
  // place. The bound 16 is included.
  EXPECT_EQ(ParseNumberList("5, 1,5,16", 0, 16, "code"), (std::vector<int64_t>{5, 1, 16}));
  for (const char* bad : {"", "1,", ",1", "1,,2", "a", "17", "-1", "1;2"})
    EXPECT_THROW(ParseNumberList(bad, 0, 16, "code"), std::invalid_argument) << bad;
}

}  // namespace
}  // namespace qvl
