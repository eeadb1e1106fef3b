// The grid's bands and items, the values they take from a player and the
// texts they show.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "data/AttributeNames.h"
#include "data/FieldPresentation.h"
#include "data/RecordLayout.h"
#include "data/SaveFile.h"
#include "data/GridColumns.h"
#include "support/SaveFixture.h"

namespace qvl {
namespace {

// It takes a plain function pointer, so only captureless lambdas convert to it. The set makes the
// result independent of column order.
std::set<std::string_view> NamesWhere(bool (*test)(const GridColumn&)) {
  std::set<std::string_view> names;
  for (const GridColumn& column : GridColumns())
    if (test(column)) names.insert(column.Name);
  return names;
}

// Bands are checked by position: band i must have Index i and the caption, width, flags and
// alignment listed here. Only Equipment allows other bands' columns, and only Players is fixed to
// the left and not movable.
TEST(GridColumns, Bands) {
  struct Band {
    std::string_view Caption;
    int Width;
    bool FixedLeft, Movable, OwnColumnsOnly;
    CaptionAlignment Alignment;
  };
  using enum CaptionAlignment;
  const Band expected[] = {
      {"Players", 245, true, false, true, caCentre},    {"Info", 157, false, true, true, caCentre},
      {"Abilities", 463, false, true, true, caLeft},    {"Attributes", kDefaultWidth, false, true, true, caLeft},
      {"Appearance", 600, false, true, true, caLeft},   {"Equipment", 2000, false, true, false, caLeft},
  };
  ASSERT_EQ(GridBands().size(), std::size(expected));
  for (int i = 0; i < kGridBandCount; ++i) {
    const GridBand& band = GridBands()[static_cast<size_t>(i)];
    const Band& e = expected[i];
    EXPECT_EQ(band.Index, i);
    EXPECT_EQ(band.Caption, e.Caption);
    EXPECT_EQ(band.Width, e.Width) << e.Caption;
    EXPECT_EQ(band.FixedLeft, e.FixedLeft) << e.Caption;
    EXPECT_EQ(band.Movable, e.Movable) << e.Caption;
    EXPECT_EQ(band.OwnColumnsOnly, e.OwnColumnsOnly) << e.Caption;
    EXPECT_EQ(band.Alignment, e.Alignment) << e.Caption;
  }
}

// For every column: Item equals its index, and the name is unique. FindGridColumn must return that
// very entry. No two columns of a band share a BandPos. Field is set exactly when the source is
// vsField, and a vocabulary exists exactly for the drVocabulary rule.
TEST(GridColumns, EveryItemHasItsIndexAUniqueNameAndAFreePlaceInItsBand) {
  ASSERT_EQ(GridColumns().size(), size_t{kGridColumnCount});
  std::set<std::string_view> names;
  std::map<int, std::set<int>> places;  // band -> positions taken
  for (int i = 0; i < kGridColumnCount; ++i) {
    const GridColumn& column = GridColumns()[static_cast<size_t>(i)];
    EXPECT_EQ(column.Item, i) << column.Name;
    EXPECT_TRUE(names.insert(column.Name).second) << column.Name;
    EXPECT_TRUE(places[column.Band].insert(column.BandPos).second) << column.Name;
    EXPECT_EQ(FindGridColumn(column.Name), &column);
    EXPECT_EQ(column.Field != nullptr, column.Source == ValueSource::vsField) << column.Name;
    EXPECT_EQ(column.Vocabulary.empty(), column.Rule != DisplayRule::drVocabulary) << column.Name;
  }
  // Each band's columns sit at 0, 1, 2, ... without gaps.
  const std::map<int, size_t> sizes{{0, 3}, {1, 4}, {2, 1}, {3, 31}, {4, 9}, {5, 21}};
  // The band sizes add up to 69 columns. A set of n distinct positions whose largest is n − 1 is
  // exactly 0..n − 1 when none is negative.
  for (const auto& [band, size] : sizes) {
    EXPECT_EQ(places[band].size(), size) << "band " << band;
    EXPECT_EQ(*places[band].rbegin(), static_cast<int>(size) - 1) << "band " << band;
  }
  // An unknown name yields nullptr rather than throwing.
  EXPECT_EQ(FindGridColumn("NoSuchCol"), nullptr);
}

// Each set must name exactly the columns with that property: three hidden, one not customizable,
// two not movable, three centred and five holding text.
TEST(GridColumns, SpecialColumns) {
  EXPECT_EQ(NamesWhere([](const GridColumn& c) { return !c.Shown; }),
            (std::set<std::string_view>{"PlayerTypeCol", "PlayerCol", "InvisibleCol"}));
  EXPECT_EQ(NamesWhere([](const GridColumn& c) { return !c.Customizable; }),
            (std::set<std::string_view>{"PlayerCol"}));
  EXPECT_EQ(NamesWhere([](const GridColumn& c) { return !c.Movable; }),
            (std::set<std::string_view>{"FirstNameCol", "LastNameCol"}));
  EXPECT_EQ(NamesWhere([](const GridColumn& c) { return c.Centred; }),
            (std::set<std::string_view>{"PosCol", "jerseyColumn", "PlayerTypeCol"}));
  EXPECT_EQ(NamesWhere([](const GridColumn& c) { return c.IsText(); }),
            (std::set<std::string_view>{"FirstNameCol", "LastNameCol", "PosCol", "AbilitiesCol", "InvisibleCol"}));

  // kPlayerItem is the key column PlayerCol, hidden and with an empty caption. Its cell shows the
  // player's slot, 9 in the tests below.
  const GridColumn& key = GridColumns()[kPlayerItem];
  EXPECT_EQ(key.Name, "PlayerCol");
  EXPECT_EQ(key.Caption, "");
  // InvisibleCol has a caption, Shoe, yet both its width and minimum width are 0.
  const GridColumn& shoe = *FindGridColumn("InvisibleCol");
  EXPECT_EQ(shoe.Caption, "Shoe");
  EXPECT_EQ(shoe.Width, 0);
  EXPECT_EQ(shoe.MinWidth, 0);
  EXPECT_EQ(FindGridColumn("FirstNameCol")->Width, kDefaultWidth);
  EXPECT_EQ(FindGridColumn("RightGloveColorCol")->Width, 139);
}

// Attribute n is item 10 + n, so Attr1Col is 11 and Attr31Col is 41. It sits at position n − 1 of
// band 3 and carries DefaultAttributeCaption(n). Numbers outside 1..31 throw out_of_range.
TEST(GridColumns, AttributeColumnsCarryTheBuiltInCaptions) {
  for (int n = 1; n <= kAttributeCount; ++n) {
    const GridColumn& column = AttributeColumn(n);
    EXPECT_EQ(column.Item, 10 + n);
    EXPECT_EQ(column.Name, "Attr" + std::to_string(n) + "Col");
    EXPECT_EQ(column.Caption, DefaultAttributeCaption(n));
    EXPECT_EQ(column.Band, 3);
    EXPECT_EQ(column.BandPos, n - 1);
    EXPECT_EQ(column.Attribute, n);
  }
  EXPECT_EQ(AttributeColumn(8).Caption, "Strength");
  EXPECT_THROW(AttributeColumn(0), std::out_of_range);
  EXPECT_THROW(AttributeColumn(32), std::out_of_range);
}

// One player at slot 9 whose every value differs from its neighbours', so a
// column reading the wrong field shows the wrong text.
struct OnePlayer {
  OnePlayer() {
    test::SaveFixture fixture(sfRoster, 3);
    fixture.AddPlayer(9, "Joe", "Namath");
    Save = std::make_unique<SaveFile>("grid.ros", fixture.Bytes());
    Player& p = Get();
    p.Position = 10;
    p.Jersey = 54;
    p.PlayerType = 7;
    p.Tier = 2;
    // Cleared first so that only entries 12 and 31 are set; the abilities cell lists their names
    // comma-separated in index order.
    p.Abilities.fill(0);
    p.Abilities[12] = 1;  // Bullet Time
    p.Abilities[31] = 1;  // Hops
    p.PBP = 1234;
    p.Photo = 5678;
    // Attribute n holds 60 + n, the value the attribute columns are checked against below.
    for (int n = 1; n <= kAttributeCount; ++n) p.SetAttribute(n, 60 + n);
    p.Height = 74;
    p.Weight = 231;
    p.Hand = 0;
    p.SkinTone = 3;
    p.Face = 7;
    p.BodyType = 3;
    p.Muscle = 1;
    p.FaceMask = 4;
    p.FaceShield = 2;
    p.EyeBlack = 1;
    p.NasalStrip = 0;
    p.LeftGlove = 1;
    p.LeftGloveColor = 2;
    p.RightGlove = 2;
    p.RightGloveColor = 5;
    p.LeftWrist = 11;
    p.RightWrist = 14;
    p.LeftElbow = 12;
    p.RightElbow = 9;
    p.Sleeves = 1;
    p.LeftShoe = 4;
    p.RightShoe = 6;
    p.LeftShoeTape = 1;
    p.RightShoeTape = 0;
    p.NeckRoll = 1;
    p.Turtleneck = 3;
    p.LegPads = 2;
  }
  // Get returns the one player, mutable even through a const OnePlayer, since const does not reach
  // through the unique_ptr.
  Player& Get() const { return *Save->Players.Items(0); }
  std::unique_ptr<SaveFile> Save;
};

// Height 74 inches shows as 6' 2", and tier 2 is Silver. Skin tone, face and the glove and shoe
// colours show one above the stored code: 3 → SkinTone 4, 5 → Color 6. PlayerCol shows the slot,
// 9. Attribute columns are checked apart as 60 + n, and any other column missing from this map
// fails, so each new column needs an entry here.
TEST(GridColumns, EveryColumnShowsItsOwnValueByItsOwnRule) {
  const OnePlayer one;
  const std::map<std::string_view, std::string> expected{
      {"FirstNameCol", "Joe"},
      {"LastNameCol", "Namath"},
      {"PosCol", "OLB"},
      {"jerseyColumn", "54"},
      {"PlayerTypeCol", "7"},
      {"PlayerCol", "9"},
      {"InvisibleCol", ""},
      {"TierCol", "Silver"},
      {"AbilitiesCol", "Bullet Time, Hops"},
      {"PBPColumn", "1234"},
      {"PhotoColumn", "5678"},
      {"HeightColumn", "6' 2\""},
      {"WeightColumn", "231"},
      {"HandColumn", "Left"},
      {"SkinCol", "SkinTone 4"},
      {"FaceCol", "Face 8"},
      {"BodyCol", "Fat"},
      {"MuscleCol", "Ripped"},
      {"FaceMaskCol", "Type 4"},
      {"FaceShieldCol", "Dark"},
      {"EyeBlackCol", "Yes"},
      {"NasalStripCol", "No"},
      {"LeftGloveCol", "Whole"},
      {"LeftGloveColorCol", "Color 3"},
      {"RightGloveCol", "Palm"},
      {"RightGloveColorCol", "Color 6"},
      {"LeftWristCol", "Forearm QB White"},
      {"RightWristCol", "Sleeve Team"},
      {"LeftElbowCol", "Turftape White"},
      {"RightElbowCol", "Sleeve White"},
      {"SleevesCol", "White"},
      {"LeftShoeCol", "Color 5"},
      {"RightShoeCol", "Color 7"},
      {"LeftShoeTapeCol", "White"},
      {"RightShoeTapeCol", "None"},
      {"NeckrollCol", "Bulge"},
      {"TurtleNeckCol", "Team"},
      {"LegPadsCol", "Heavy"},
  };
  for (const GridColumn& column : GridColumns()) {
    const std::string text = CellText(column, one.Get());
    if (column.Source == ValueSource::vsAttribute)
      EXPECT_EQ(text, std::to_string(60 + column.Attribute)) << column.Name;
    else if (expected.contains(column.Name))
      EXPECT_EQ(text, expected.at(column.Name)) << column.Name;
    else
      ADD_FAILURE() << "no expected text for " << column.Name;
  }
}

// CellValue keeps the stored number for coded and formatted columns (tier 2, height 74, slot 9),
// while CellText names it. The position column instead yields its text.
TEST(GridColumns, ValuesKeepTheCodeWhileTheTextNamesIt) {
  const OnePlayer one;
  Player& p = one.Get();
  EXPECT_EQ(CellValue(*FindGridColumn("TierCol"), p), CellContent(int64_t{2}));
  EXPECT_EQ(CellValue(*FindGridColumn("HeightColumn"), p), CellContent(int64_t{74}));
  EXPECT_EQ(CellValue(*FindGridColumn("LeftWristCol"), p), CellContent(int64_t{11}));
  EXPECT_EQ(CellValue(GridColumns()[kPlayerItem], p), CellContent(int64_t{9}));
  // The position column holds text, so it sorts and filters by the name.
  EXPECT_EQ(CellValue(*FindGridColumn("PosCol"), p), CellContent(std::string("OLB")));

  // A filter list value is named by the same rule as the cell.
  EXPECT_EQ(CellText(*FindGridColumn("TierCol"), CellContent(int64_t{0})), "-");
  EXPECT_EQ(CellText(*FindGridColumn("HeightColumn"), CellContent(int64_t{72})), "6' 0\"");

  // Codes past a vocabulary show as bare numbers, never as an empty cell.
  p.Position = 200;
  p.Muscle = 3;
  p.LeftElbow = 15;
  // Position 200, Muscle 3 and LeftElbow 15 lie beyond their vocabularies, so each falls back to
  // its decimal text.
  EXPECT_EQ(CellText(*FindGridColumn("PosCol"), p), "200");
  EXPECT_EQ(CellText(*FindGridColumn("MuscleCol"), p), "3");
  EXPECT_EQ(CellText(*FindGridColumn("LeftElbowCol"), p), "15");
}

// The editor offers First..Last of a presented field: every one of those
// values must be one the record can hold, and a vocabulary list must offer
// exactly its table.
TEST(FieldPresentations, OfferOnlyValuesTheRecordCanHold) {
  // Each presentation is matched to the record field whose Int32Member is the same member pointer.
  // Last is compared with MaxValue as unsigned, and a vocabulary must cover exactly codes 0..Last.
  // PresentationOf must map the member back to this same entry. PlayerType has no presentation, so
  // asking for it throws out_of_range.
  for (const FieldPresentation& shown : FieldPresentations()) {
    const RecordField* field = nullptr;
    for (const RecordField& f : RecordFields())
      if (f.Int32Member == shown.Field) field = &f;
    ASSERT_NE(field, nullptr);
    EXPECT_GE(shown.First, 0) << field->Name;
    EXPECT_LE(shown.First, shown.Last) << field->Name;
    EXPECT_LE(static_cast<uint32_t>(shown.Last), field->MaxValue()) << field->Name;
    EXPECT_EQ(shown.Vocabulary.empty(), shown.Rule != DisplayRule::drVocabulary) << field->Name;
    if (shown.Rule == DisplayRule::drVocabulary) {
      EXPECT_EQ(shown.First, 0) << field->Name;
      EXPECT_EQ(static_cast<size_t>(shown.Last) + 1, shown.Vocabulary.size()) << field->Name;
    }
    EXPECT_EQ(&PresentationOf(shown.Field), &shown) << field->Name;
  }
  EXPECT_THROW(PresentationOf(&Player::PlayerType), std::out_of_range);
}

}  // namespace
}  // namespace qvl
