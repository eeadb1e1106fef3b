/*
 * Builds the grid's fixed tables of bands and columns and turns a player into the content and text
 * of a cell. BuildColumns places every column at the array index equal to its Item. Columns()
 * keeps that array in a function-local static, and GridColumns, FindGridColumn and AttributeColumn
 * all read that one copy. CellValue picks a player's value by the column's Source, and CellText
 * formats it: text passes through, and numbers go through DisplayText with the column's Rule and
 * Vocabulary.
 */
#include "data/GridColumns.h"

#include <array>
#include <stdexcept>

#include "data/AttributeNames.h"
#include "data/FieldPresentation.h"

namespace qvl {

namespace {

using enum ValueSource;
using P = Player;

// Each band's Index equals its position in the array; fields not named here keep GridBand's
// defaults.
constexpr std::array<GridBand, kGridBandCount> kBands{{
    {.Index = 0, .Caption = "Players", .Width = 245, .FixedLeft = true, .Movable = false},
    {.Index = 1, .Caption = "Info", .Width = 157},
    {.Index = 2, .Caption = "Abilities", .Width = 463, .Alignment = CaptionAlignment::caLeft},
    {.Index = 3, .Caption = "Attributes", .Alignment = CaptionAlignment::caLeft},
    {.Index = 4, .Caption = "Appearance", .Width = 600, .Alignment = CaptionAlignment::caLeft},
    {.Index = 5, .Caption = "Equipment", .Width = 2000, .OwnColumnsOnly = false,
     .Alignment = CaptionAlignment::caLeft},
}};

// A shown, movable integer column of a presented field, which writes its
// values by that field's rule and vocabulary.
GridColumn Look(int item, std::string_view name, std::string_view caption, int band, int pos, int width,
                int32_t P::*field) {
  // The field's Rule and Vocabulary are copied into the column, so CellText can format its numbers
  // later without looking the field up again.
  const FieldPresentation& shown = PresentationOf(field);
  return {.Item = item, .Name = name, .Caption = caption, .Band = band, .BandPos = pos,
          .Width = width, .Field = field, .Rule = shown.Rule, .Vocabulary = shown.Vocabulary};
}

// The names and built-in captions of the attribute columns, which the table
// refers to; built once, never moved.
struct AttributeTexts {
  std::array<std::string, kAttributeCount> Names;
  std::array<std::string, kAttributeCount> Captions;
  AttributeTexts() {
    for (int n = 1; n <= kAttributeCount; ++n) {
      // For example, n = 1 gives the name "Attr1Col" and the caption for attribute 1, both stored
      // at index 0.
      Names[n - 1] = "Attr" + std::to_string(n) + "Col";
      Captions[n - 1] = DefaultAttributeCaption(n);
    }
  }
};

// Elements missing from the brace list start with GridColumn's defaults until the two loops below
// fill them in, each at the index equal to its Item.
std::array<GridColumn, kGridColumnCount> BuildColumns() {
  // It is static so the strings the columns refer to outlive this call and stay valid for the
  // cached array in Columns().
  static const AttributeTexts attributeTexts;
  std::array<GridColumn, kGridColumnCount> c{{
      {.Item = 0, .Name = "FirstNameCol", .Caption = "First", .Band = 0, .BandPos = 0,
       .Movable = false, .Source = vsFirstName},
      {.Item = 1, .Name = "LastNameCol", .Caption = "Last", .Band = 0, .BandPos = 1,
       .Movable = false, .Source = vsLastName},
      {.Item = 2, .Name = "PosCol", .Caption = "Pos", .Band = 1, .BandPos = 0, .Width = 42,
       .Centred = true, .Source = vsPositionText},
      {.Item = 3, .Name = "jerseyColumn", .Caption = "#", .Band = 1, .BandPos = 1, .Width = 36,
       .Centred = true, .Field = &P::Jersey},
      {.Item = 4, .Name = "PlayerTypeCol", .Caption = "Type", .Band = 1, .BandPos = 3, .Width = 54,
       .Shown = false, .Centred = true, .Field = &P::PlayerType},
      {.Item = 5, .Name = "PlayerCol", .Caption = "", .Band = 0, .BandPos = 2, .Shown = false,
       .Customizable = false, .Source = vsPlayerHandle},
      {.Item = 6, .Name = "InvisibleCol", .Caption = "Shoe", .Band = 5, .BandPos = 4, .Width = 0,
       .MinWidth = 0, .Shown = false, .Source = vsEmptyText},
      Look(7, "TierCol", "Tier", 1, 2, 49, &P::Tier),
      {.Item = 8, .Name = "AbilitiesCol", .Caption = "Abilities", .Band = 2, .BandPos = 0,
       .Source = vsAbilitiesText},
      Look(9, "PBPColumn", "PBP", 4, 0, 48, &P::PBP),
      Look(10, "PhotoColumn", "Photo", 4, 1, 57, &P::Photo),
  }};
  // Attribute n goes to index kFirstAttributeItem + n - 1 with BandPos n - 1, so attribute 1 is
  // the first column of band 3.
  for (int n = 1; n <= kAttributeCount; ++n)
    c[static_cast<size_t>(kFirstAttributeItem + n - 1)] = {
        .Item = kFirstAttributeItem + n - 1, .Name = attributeTexts.Names[n - 1],
        .Caption = attributeTexts.Captions[n - 1], .Band = 3, .BandPos = n - 1,
        .Source = vsAttribute, .Attribute = n};
  // Its 27 entries cover items 42 to 68, one for each item number.
  const std::array<GridColumn, 27> looks{{
      Look(42, "HeightColumn", "Height", 4, 2, 62, &P::Height),
      Look(43, "WeightColumn", "Weight", 4, 3, 61, &P::Weight),
      Look(44, "HandColumn", "Hand", 4, 4, 54, &P::Hand),
      Look(45, "SkinCol", "Skin", 4, 5, 62, &P::SkinTone),
      Look(46, "FaceCol", "Face", 4, 6, 56, &P::Face),
      Look(47, "BodyCol", "Body", 4, 7, 68, &P::BodyType),
      Look(48, "MuscleCol", "Muscle", 4, 8, 66, &P::Muscle),
      Look(49, "FaceMaskCol", "FaceMask", 5, 0, 99, &P::FaceMask),
      Look(50, "FaceShieldCol", "FaceShield", 5, 1, 99, &P::FaceShield),
      Look(51, "EyeBlackCol", "Eye Black", 5, 2, 98, &P::EyeBlack),
      Look(52, "NasalStripCol", "Nasal Strip", 5, 3, 100, &P::NasalStrip),
      Look(53, "LeftGloveCol", "Left Glove", 5, 5, 97, &P::LeftGlove),
      Look(54, "LeftGloveColorCol", "Left Glove Color", 5, 6, 134, &P::LeftGloveColor),
      Look(55, "RightGloveCol", "Right Glove", 5, 7, 102, &P::RightGlove),
      Look(56, "RightGloveColorCol", "Right Glove Color", 5, 8, 139, &P::RightGloveColor),
      Look(57, "LeftWristCol", "Left Wrist", 5, 9, 110, &P::LeftWrist),
      Look(58, "RightWristCol", "Right Wrist", 5, 10, 115, &P::RightWrist),
      Look(59, "LeftElbowCol", "Left Elbow", 5, 11, 115, &P::LeftElbow),
      Look(60, "RightElbowCol", "Right Elbow", 5, 12, 84, &P::RightElbow),
      Look(61, "SleevesCol", "Sleeves", 5, 13, 88, &P::Sleeves),
      Look(62, "LeftShoeCol", "Left Shoe", 5, 14, 89, &P::LeftShoe),
      Look(63, "RightShoeCol", "Right Shoe", 5, 15, 89, &P::RightShoe),
      Look(64, "LeftShoeTapeCol", "Left Shoe Tape", 5, 16, 101, &P::LeftShoeTape),
      Look(65, "RightShoeTapeCol", "Right Shoe Tape", 5, 17, 109, &P::RightShoeTape),
      Look(66, "NeckrollCol", "Neckroll", 5, 18, 76, &P::NeckRoll),
      Look(67, "TurtleNeckCol", "Turtleneck", 5, 19, 79, &P::Turtleneck),
      Look(68, "LegPadsCol", "Leg Pads", 5, 20, 77, &P::LegPads),
  }};
  // Each column is stored by its Item rather than its place in looks, so the order of entries
  // above does not decide where a column lands.
  for (const GridColumn& look : looks) c[static_cast<size_t>(look.Item)] = look;
  return c;
}

// The table is built on the first call; the language makes that one-time initialisation safe even
// if several threads make the first call together.
const std::array<GridColumn, kGridColumnCount>& Columns() {
  static const std::array<GridColumn, kGridColumnCount> columns = BuildColumns();
  return columns;
}

}  // namespace

std::span<const GridBand> GridBands() { return kBands; }

std::span<const GridColumn> GridColumns() { return Columns(); }

// A linear search that returns the first column whose Name matches exactly, or nullptr when no
// column has that name.
const GridColumn* FindGridColumn(std::string_view name) {
  for (const GridColumn& column : Columns())
    if (column.Name == name) return &column;
  return nullptr;
}

// For example, number 1 maps to index kFirstAttributeItem; 0 or kAttributeCount + 1 throws
// std::out_of_range, which names the number.
const GridColumn& AttributeColumn(int number) {
  if (number < 1 || number > kAttributeCount)
    throw std::out_of_range("No attribute column " + std::to_string(number));
  return Columns()[static_cast<size_t>(kFirstAttributeItem + number - 1)];
}

// Text sources return a std::string, and the handle, field and attribute sources return an
// int64_t; vsField reads the player through the column's member pointer Field.
CellContent CellValue(const GridColumn& column, const Player& player) {
  switch (column.Source) {
    case vsFirstName: return player.FirstName;
    case vsLastName: return player.LastName;
    case vsPositionText: return VocabularyText(PositionNames, player.Position);
    case vsAbilitiesText: return player.AbilitiesText();
    case vsEmptyText: return std::string();
    case vsPlayerHandle: return int64_t{player.SlotIndex};
    case vsField: return int64_t{player.*column.Field};
    case vsAttribute: return int64_t{player.GetAttribute(column.Attribute)};
  }
  // Reached only for a Source value outside the listed enumerators, which then shows as empty
  // text.
  return std::string();
}

std::string CellText(const GridColumn& column, const CellContent& value) {
  if (const auto* text = std::get_if<std::string>(&value)) return *text;
  // Any content that is not text is taken to be the integer alternative and is formatted by the
  // column's rule and vocabulary.
  return DisplayText(column.Rule, column.Vocabulary, std::get<int64_t>(value));
}

std::string CellText(const GridColumn& column, const Player& player) {
  // Reads and formats in one step, for callers that do not need the raw CellContent.
  return CellText(column, CellValue(column, player));
}

}  // namespace qvl
