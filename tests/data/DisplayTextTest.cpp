// The rules that turn stored codes into the grid's texts.
#include <gtest/gtest.h>

#include "data/DisplayText.h"

namespace qvl {
namespace {

// Each row pairs a rule and a code with the expected text, and codes outside a rule's range fall
// back to a plain text.
TEST(DisplayText, EveryRuleWithItsBoundaries) {
  using enum DisplayRule;
  struct Case {
    DisplayRule Rule;
    NameTable Table;
    int64_t Code;
    const char* Text;
  };
  // Worked values: height 74 shows as 6' 2" because 74 inches is 6 feet and 2 inches, and 11 shows
  // as 0' 11". A negative height prints as a plain number. Tier codes outside 1 to 3 give "-".
  // Skin tone, face and color add one to the code, face mask shows the code unchanged, and a
  // vocabulary code past the table's end prints the bare number.
  const Case cases[] = {
      {drNone, {}, 42, "42"},
      {drNone, {}, -7, "-7"},
      {drTier, {}, 0, "-"},
      {drTier, {}, 1, "Gold"},
      {drTier, {}, 2, "Silver"},
      {drTier, {}, 3, "Bronze"},
      {drTier, {}, 4, "-"},
      {drTier, {}, 255, "-"},
      {drTier, {}, -1, "-"},
      {drHeight, {}, 74, "6' 2\""},
      {drHeight, {}, 72, "6' 0\""},
      {drHeight, {}, 12, "1' 0\""},
      {drHeight, {}, 11, "0' 11\""},
      {drHeight, {}, 0, "0' 0\""},
      {drHeight, {}, -5, "-5"},
      {drSkinTone, {}, 0, "SkinTone 1"},
      {drSkinTone, {}, 7, "SkinTone 8"},
      {drFace, {}, 0, "Face 1"},
      {drFace, {}, 31, "Face 32"},
      {drFaceMask, {}, 3, "Type 3"},
      {drFaceMask, {}, 0, "Type 0"},
      {drColor, {}, 0, "Color 1"},
      {drColor, {}, 9, "Color 10"},
      {drVocabulary, MuscleNames, 0, "Normal"},
      {drVocabulary, MuscleNames, 2, "Flabby"},
      {drVocabulary, MuscleNames, 3, "3"},
      {drVocabulary, ElbowNames, 14, "Turftape Team"},
      {drVocabulary, ElbowNames, 15, "15"},
      {drVocabulary, PositionNames, 200, "200"},
  };
  // The failure message names the rule and the code, so a failing row can be found in the table.
  for (const Case& c : cases)
    EXPECT_EQ(DisplayText(c.Rule, c.Table, c.Code), c.Text)
        << "rule " << static_cast<int>(c.Rule) << ", code " << c.Code;
}

TEST(DisplayText, OnlyTheVocabularyRuleReadsTheTable) {
  // A table handed to another rule (as a column record may carry one) must
  // not change its text.
  EXPECT_EQ(DisplayText(DisplayRule::drNone, HandNames, 1), "1");
  // Here the code 1 plus one gives "Color 2", which is the same text the rule gives with an empty
  // table.
  EXPECT_EQ(DisplayText(DisplayRule::drColor, HandNames, 1), "Color 2");
}

}  // namespace
}  // namespace qvl
