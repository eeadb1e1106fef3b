// Changes read from a player table (see PlayerTable.h) into the players of
// a save, in two steps so that a front can show what would happen before
// anything does: PlanTableImport checks the whole table against the
// players and lists every change and every problem; ApplyTableImport then
// makes the changes of a plan without problems.
//
// A table's caption line names SlotIndex and any of the other columns, in
// any order. Each row names its player by SlotIndex. A cell that is empty
// or equal to the stored value changes nothing; any other cell assigns its
// field by the rules of FieldAssignment.h. FirstName, LastName and
// PlayerType only identify the player: a cell that differs from the stored
// value is a problem, never a change.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "data/PlayerList.h"
#include "data/PlayerTable.h"
#include "data/TableReader.h"

namespace qvl {

struct FieldChange {
  const TableColumn* Column = nullptr;  // an assignable column
  int64_t Old = 0;                      // the stored value
  int64_t New = 0;
};

struct PlayerChange {
  int32_t Slot = 0;
  std::string FirstName;  // as the save holds them (Latin-1)
  std::string LastName;
  std::vector<FieldChange> Changes;  // in table column order (PlayerTableColumns), never empty
};

struct ImportPlan {
  std::vector<PlayerChange> Players;   // in slot order
  std::vector<TableProblem> Problems;  // in line order; the plan may be applied only when empty

  size_t ValueCount() const;
};

// Checks every row and cell of the table text against players. The
// problems: no caption line, no SlotIndex column, an unknown or repeated
// column, broken quoting, a row with more cells than captions, a slot that
// is not a whole number, holds no player or is named twice, a cell that is
// not a whole number or does not fit its field (or is Photo 0), and a
// changed FirstName, LastName or PlayerType.
ImportPlan PlanTableImport(std::string_view tableBytes, const PlayerList& players);

// Sets the planned values in the players of those slots. Raises
// std::invalid_argument, before changing anything, for a plan with problems
// or one that names a slot players does not hold.
void ApplyTableImport(const ImportPlan& plan, const PlayerList& players);

// "slot 12 (Kwame Dunmore): Jersey 15 -> 7", one line per change (UTF-8,
// no line ends), as qvl import --dry-run and a preview list them.
std::vector<std::string> DescribeChanges(const PlayerChange& change);

// The table file's bytes. A workbook (.xlsx, .xls, .ods) or a UTF-16 text
// is refused with FileError saying to save the sheet as CSV; otherwise
// raises as ReadWholeFile does.
std::string ReadTableFile(const std::string& path);

}  // namespace qvl
