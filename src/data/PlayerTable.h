// The player table that spreadsheets exchange with the editor: one caption
// line of column keys, then one line per player. qvl list --format csv
// writes it, the table import reads it back and the save comparison names
// its fields by the same keys, so the columns are described here once.
//
// The columns, left to right: SlotIndex, FirstName, LastName, the scalar
// fields in the order Player declares them (Jersey ... RightWrist,
// PlayerType included), Attribute1 to Attribute31, Ability0 to Ability73.
// Every column but SlotIndex, FirstName, LastName and PlayerType holds a
// field a user may assign under the column's key (see FieldAssignment.h);
// those four identify the player and are never written.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "data/PlayerList.h"
#include "data/RecordLayout.h"

namespace qvl {

enum class TableColumnKind : uint8_t { tcSlot, tcFirstName, tcLastName, tcField };

struct TableColumn {
  std::string_view Key;                 // the caption: "SlotIndex", "Jersey", "Attribute4", "Ability24"
  TableColumnKind Kind = TableColumnKind::tcField;
  const RecordField* Field = nullptr;   // tcField only, else null

  // Whether the column is written back by an import (false for the four
  // columns that identify a player).
  bool Assignable() const noexcept { return Kind == TableColumnKind::tcField && Field->Encoded; }
};

// The columns in table order; the table lives for the whole program.
std::span<const TableColumn> PlayerTableColumns();

// The column of that key (exact spelling), or null.
const TableColumn* FindTableColumn(std::string_view key);

// A cell: a number, or a name as the save holds it (Latin-1 bytes).
using TableValue = std::variant<int64_t, std::string>;

// The value column holds for player.
TableValue TableColumnValue(const TableColumn& column, const Player& player);

// The table of players (in that order) as CSV: UTF-8 after a byte-order
// mark, cells separated by commas, lines ended by LF, and a cell holding a
// comma, a double quote, CR or LF put in double quotes with every double
// quote inside doubled (RFC 4180). The byte-order mark is what makes Excel,
// which otherwise takes a text file for the system's legacy code page, read
// accented names as they are.
std::string PlayerTableCsv(std::span<const Player* const> players);

}  // namespace qvl
