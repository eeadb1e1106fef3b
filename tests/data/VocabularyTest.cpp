// The name tables, the ability names and the abilities text of a player.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "data/Vocabularies.h"
#include "data/SaveFile.h"
#include "data/RecordLayout.h"
#include "support/SaveFixture.h"

namespace qvl {
namespace {

// Splits only on the two-character ", ". For example, "a, b,c" gives {"a", "b,c"}, and an empty
// text gives one empty part.
std::vector<std::string> SplitOnSeparator(const std::string& text) {
  std::vector<std::string> parts;
  size_t start = 0;
  // After each match, start moves two bytes past the separator's first byte.
  for (size_t at; (at = text.find(", ", start)) != std::string::npos; start = at + 2)
    parts.push_back(text.substr(start, at - start));
  parts.push_back(text.substr(start));
  return parts;
}

// Lowercases byte by byte. The unsigned char cast keeps tolower defined for bytes above 127.
std::string Lower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower;
}

// A table's index is the stored code, so each NameTable must hold exactly these texts in this
// order; for example, PositionNames[0] is "QB".
TEST(Vocabulary, EveryTableHoldsItsTextsInCodeOrder) {
  struct Case {
    const char* Name;
    NameTable Table;
    std::vector<std::string_view> Texts;
  };
  const Case cases[] = {
      {"Position", PositionNames,
       {"QB", "K", "P", "WR", "CB", "FS", "SS", "HB", "FB", "TE", "OLB", "ILB", "C", "G", "T", "DT", "DE"}},
      {"Tier", TierNames, {"-", "Gold", "Silver", "Bronze"}},
      {"Hand", HandNames, {"Left", "Right"}},
      {"BodyType", BodyTypeNames, {"Skinny", "Normal", "Large", "Fat"}},
      {"Muscle", MuscleNames, {"Normal", "Ripped", "Flabby"}},
      {"FaceShield", FaceShieldNames, {"None", "Clear", "Dark"}},
      {"YesNo", YesNoNames, {"No", "Yes"}},
      {"Glove", GloveNames, {"None", "Whole", "Palm", "Tape"}},
      {"Wrist", WristNames,
       {"None", "Tape", "Single White", "Single Black", "Single Team", "Double White", "Double Black",
        "Double Team", "Forearm White", "Forearm Black", "Forearm Team", "Forearm QB White", "Sleeve White",
        "Sleeve Black", "Sleeve Team"}},
      {"Elbow", ElbowNames,
       {"None", "Pad Color 1", "Pad Color 2", "Pad Color 3", "Pad Color 4", "Pad Color 5", "Pad Color 6",
        "Pad Color 7", "Pad Color 8", "Sleeve White", "Sleeve Black", "Sleeve Team", "Turftape White",
        "Turftape Black", "Turftape Team"}},
      {"Sleeve", SleeveNames, {"None", "White", "Black", "Team"}},
      {"ShoeTape", ShoeTapeNames, {"None", "White"}},
      {"NeckRoll", NeckRollNames, {"None", "Bulge", "Ring", "Board"}},
      {"LegPad", LegPadNames, {"Light", "Medium", "Heavy"}},
  };
  // std::ranges::equal also fails when the lengths differ, so a missing or extra text is caught.
  for (const Case& c : cases)
    EXPECT_TRUE(std::ranges::equal(c.Table, c.Texts)) << c.Name << "Names";
}

// A code outside its table comes back as its own decimal text instead of reading past the table.
// This covers 17 for the 17 positions, negative codes, and any code for an empty table.
TEST(Vocabulary, TextOfACodeNeverReadsPastItsTable) {
  struct Case {
    NameTable Table;
    long long Code;
    const char* Text;
  };
  const Case cases[] = {
      {PositionNames, 0, "QB"},   {PositionNames, 10, "OLB"}, {PositionNames, 16, "DE"},
      {PositionNames, 17, "17"},  {PositionNames, 255, "255"}, {MuscleNames, 3, "3"},
      {WristNames, 15, "15"},     {HandNames, -1, "-1"},       {NameTable{}, 0, "0"},
  };
  for (const Case& c : cases) EXPECT_EQ(VocabularyText(c.Table, c.Code), c.Text) << c.Code;
}

// There are 74 abilities, indexed 0..73, and indexes outside that range give empty text.
TEST(Vocabulary, AbilityNamesAreAlphabeticalAndOnlyAbility29IsSpelledDifferentlyInTheText) {
  EXPECT_EQ(MaxAbilityIndex, 73);
  EXPECT_EQ(AbilityName(0), "Acrobatic Catches");
  EXPECT_EQ(AbilityName(29), "Fourth Quarter Comeback");
  EXPECT_EQ(AbilityName(73), "Wrap Up Tackler");
  EXPECT_EQ(AbilityName(-1), "");
  EXPECT_EQ(AbilityName(74), "");
  EXPECT_EQ(AbilityCaption(29), "4th Quarter Comeback");
  EXPECT_EQ(AbilityCaption(74), "");
  for (int i = 0; i <= MaxAbilityIndex; ++i) {
    EXPECT_FALSE(AbilityName(i).empty()) << i;
    if (i > 0) {
      // A strict less-than on lowercased names also rules out two equal neighbours, so every name
      // is distinct.
      EXPECT_LT(Lower(AbilityName(i - 1)), Lower(AbilityName(i))) << i;
    }
    if (i != 29) {
      // Ability 29 is the one index allowed to have a caption that differs from its name; every
      // other caption must match the name.
      EXPECT_EQ(AbilityCaption(i), AbilityName(i)) << i;
    }
  }
}

// A save with one player at slot 3 whose ability flags are exactly those given.
std::unique_ptr<SaveFile> SaveWithAbilities(const std::set<int>& abilities) {
  test::SaveFixture fixture(sfRoster, 5);
  fixture.AddPlayer(3, "Ann", "Lee");
  // Every ability field from 0 to 73 is written, as 1 if it is listed and 0 otherwise, so no flag
  // keeps an earlier value.
  for (int i = 0; i <= MaxAbilityIndex; ++i)
    FindRecordField("Ability" + std::to_string(i))->Store(fixture.Record(3), abilities.contains(i) ? 1 : 0);
  // The save holds only slot 3, so that player is Items(0) in the tests.
  return std::make_unique<SaveFile>("abilities.ros", fixture.Bytes());
}

// AbilitiesText joins the captions of set flags with ", " in the order of their bytes in the
// record, not in index order. With all flags set, it begins with QB Evade, which is ability 45.
TEST(AbilitiesText, ListsTheSetAbilitiesInRecordOrder) {
  std::set<int> all;
  for (int i = 0; i <= MaxAbilityIndex; ++i) all.insert(i);
  const std::string text = SaveWithAbilities(all)->Players.Items(0)->AbilitiesText();
  const std::vector<std::string> parts = SplitOnSeparator(text);
  ASSERT_EQ(parts.size(), 74u) << text;
  const std::vector<std::string> first(parts.begin(), parts.begin() + 5);
  EXPECT_EQ(first, (std::vector<std::string>{"QB Evade", "Deep Threat", "Ball Hawk", "Loose Ball Magnet",
                                              "Special Team Demon"}));
  EXPECT_EQ(parts[72], "Pocket Presence");
  EXPECT_EQ(parts[73], "Signal Stealer");
  std::set<std::string> expected;
  for (int i = 0; i <= MaxAbilityIndex; ++i) expected.emplace(AbilityCaption(i));
  // Comparing as sets checks that each caption appears exactly once, including the "4th Quarter
  // Comeback" spelling.
  EXPECT_EQ(std::set<std::string>(parts.begin(), parts.end()), expected);

  struct Case {
    std::set<int> Abilities;
    const char* Text;
  };
  // No set flags give an empty text, and one flag gives its caption with no separator.
  const Case cases[] = {
      {{}, ""},
      {{29}, "4th Quarter Comeback"},
      {{31, 12}, "Bullet Time, Hops"},  // Bullet Time's byte comes first
  };
  for (const Case& c : cases)
    EXPECT_EQ(SaveWithAbilities(c.Abilities)->Players.Items(0)->AbilitiesText(), c.Text);
}

// A flag counts only when it equals 1. A stored 2 at index 45 is left out, so only Deep Threat
// remains.
TEST(AbilitiesText, OnlyAFlagOfExactlyOneCounts) {
  auto save = SaveWithAbilities({});
  Player& player = *save->Players.Items(0);
  player.Abilities[45] = 2;  // QB Evade
  player.Abilities[24] = 1;  // Deep Threat
  EXPECT_EQ(player.AbilitiesText(), "Deep Threat");
}

}  // namespace
}  // namespace qvl
