// The roster grid described once, as data: its 6 bands and 69 items (columns)
// with captions, places, widths, visibility, the player value each item holds
// and the rule that turns that value into the text a user reads. The Qt grid,
// its filters, its exports and qvl all read this one table, so a column is
// added or changed in one place.
//
// A cell has a value and a text. The value is what the row stores and what
// sorting compares (for columns with a rule, the stored code); the text is
// what the grid shows, offers in its filter lists and exports. Keep them
// apart: "Bronze" sorts after "Silver" by code, not by spelling.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "data/Vocabularies.h"
#include "data/DisplayText.h"
#include "data/Player.h"

namespace qvl {

inline constexpr int kGridBandCount = 6;
inline constexpr int kGridColumnCount = 69;

// Item indexes that other code addresses directly.
inline constexpr int kFirstNameItem = 0;
inline constexpr int kLastNameItem = 1;
inline constexpr int kPlayerItem = 5;          // the hidden key column
inline constexpr int kFirstAttributeItem = 11;  // attribute n is item 10 + n

// A width the grid chooses itself (a band sized to its columns, a column at
// the grid's default width). Zero is a real width here: the invisible shoe
// column is 0 pixels wide.
inline constexpr int kDefaultWidth = -1;

enum class CaptionAlignment : uint8_t { caCentre, caLeft };

struct GridBand {
  int Index = 0;                  // 0..5, left to right
  std::string_view Caption{};
  int Width = kDefaultWidth;      // pixels, or kDefaultWidth
  bool FixedLeft = false;         // stays at the left edge when the grid scrolls sideways
  bool Movable = true;            // the user may drag the band elsewhere
  bool OwnColumnsOnly = true;     // refuses columns dragged in from other bands
  CaptionAlignment Alignment = CaptionAlignment::caCentre;
};

// Where an item's value comes from.
enum class ValueSource : uint8_t {
  vsFirstName,      // text: FirstName
  vsLastName,       // text: LastName
  vsPositionText,   // text: the PositionNames entry of Position (bare number past the table)
  vsAbilitiesText,  // text: AbilitiesText()
  vsEmptyText,      // text: always empty (the invisible shoe column)
  vsPlayerHandle,   // integer: SlotIndex, which identifies the player within its save
  vsField,          // integer: the int32_t field Field of the player
  vsAttribute,      // integer: GetAttribute(Attribute)
};

struct GridColumn {
  int Item = 0;                           // 0..68, the index FillGrid sets the value under
  std::string_view Name{};                // "FirstNameCol", "jerseyColumn", "Attr1Col", ...
  std::string_view Caption{};             // built-in caption; attribute columns are renamed from the attribute name file
  int Band = 0;
  int BandPos = 0;                        // place inside the band, from the left
  int Width = kDefaultWidth;              // pixels, or kDefaultWidth
  int MinWidth = kDefaultWidth;           // pixels, or kDefaultWidth
  bool Shown = true;                      // visible when the window opens
  bool Customizable = true;               // offered in the lists where the user shows and hides columns
  bool Centred = false;                   // cell and caption centred; otherwise the grid's default alignment
  bool Movable = true;                    // the user may drag the column to another place
  ValueSource Source = ValueSource::vsField;
  int32_t Player::*Field = nullptr;   // vsField only, else null
  int Attribute = 0;                      // vsAttribute: the attribute number 1..31, else 0
  // Those of the field's FieldPresentation where it has one; drNone: text
  // unchanged, integers in decimal.
  DisplayRule Rule = DisplayRule::drNone;
  NameTable Vocabulary{};                // drVocabulary only, else empty

  bool IsText() const noexcept {
    return Source != ValueSource::vsPlayerHandle && Source != ValueSource::vsField &&
           Source != ValueSource::vsAttribute;
  }
};

// The bands in band order and the items in item order: GridBands()[i].Index
// == i and GridColumns()[i].Item == i. The table lives for the whole program.
std::span<const GridBand> GridBands();
std::span<const GridColumn> GridColumns();

// The column of that name, or null.
const GridColumn* FindGridColumn(std::string_view name);

// The column of attribute number 1..31 (Attr<number>Col); raises
// std::out_of_range for any other number.
const GridColumn& AttributeColumn(int number);

// A cell's stored value: integers (codes, numbers, the player handle) or text.
using CellContent = std::variant<int64_t, std::string>;

// The value column holds for player.
CellContent CellValue(const GridColumn& column, const Player& player);

// The text the grid shows for value in column, which is also the text of
// that value in the column's filter list and in exports: text values as they
// are, integers through the column's rule.
std::string CellText(const GridColumn& column, const CellContent& value);

// CellText(column, CellValue(column, player)).
std::string CellText(const GridColumn& column, const Player& player);

}  // namespace qvl
