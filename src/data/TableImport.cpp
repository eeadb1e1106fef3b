#include "data/TableImport.h"

#include <algorithm>
#include <stdexcept>

#include "data/Encoding.h"
#include "data/Errors.h"
#include "data/FieldAssignment.h"
#include "data/FileIO.h"
#include "data/SaveFile.h"

namespace qvl {

namespace {

// The loaded players by slot (null where a slot holds none).
std::vector<Player*> PlayersBySlot(const PlayerList& players) {
  std::vector<Player*> bySlot(kSlotCount, nullptr);
  for (Player* player : players)
    if (player->SlotIndex >= 0 && player->SlotIndex < kSlotCount) bySlot[static_cast<size_t>(player->SlotIndex)] = player;
  return bySlot;
}

std::string Quoted(std::string_view text) {
  // Built by appending: GCC 12 at -O3 warns falsely about the overlap of
  // "\"" + std::string(...) and fails a build with warnings as errors.
  std::string quoted;
  quoted.reserve(text.size() + 2);
  quoted += '"';
  quoted += text;
  quoted += '"';
  return quoted;
}

// Checks one table against the players; the plan collects what it finds.
class Planner {
 public:
  Planner(const CsvTable& table, const PlayerList& players, ImportPlan& plan)
      : FTable(table), FBySlot(PlayersBySlot(players)), FPlan(plan) {}

  void Run() {
    FPlan.Problems = FTable.Problems;
    if (FTable.CaptionLine == 0) {
      Problem(1, "the table is empty: its first line must name the columns, SlotIndex among them");
      return;
    }
    if (!ReadCaptions()) return;
    std::vector<int> lineOfSlot(kSlotCount, 0);
    for (const TableRecord& row : FTable.Rows) CheckRow(row, lineOfSlot);
    std::ranges::sort(FPlan.Players, {}, &PlayerChange::Slot);
    std::ranges::stable_sort(FPlan.Problems, {}, &TableProblem::Line);
  }

 private:
  // Finds the column of every caption; false when the rows cannot be read
  // at all (no SlotIndex column).
  bool ReadCaptions() {
    const int line = FTable.CaptionLine;
    FColumns.assign(FTable.Captions.size(), nullptr);
    for (size_t i = 0; i < FTable.Captions.size(); ++i) {
      const std::string& caption = FTable.Captions[i];
      if (caption.empty()) continue;  // a column a spreadsheet added; only its cells are looked at
      const TableColumn* column = FindTableColumn(caption);
      if (!column) {
        Problem(line, "unknown column " + Quoted(caption));
      } else if (std::ranges::find(FColumns, column) != FColumns.end()) {
        Problem(line, "column " + caption + " is named twice");
      } else {
        FColumns[i] = column;
        if (column->Kind == TableColumnKind::tcSlot) FSlotColumn = i;
      }
    }
    if (FSlotColumn == kNoColumn) {
      Problem(line, "no SlotIndex column: every row must name its player by slot");
      return false;
    }
    return true;
  }

  void CheckRow(const TableRecord& row, std::vector<int>& lineOfSlot) {
    const int line = row.Line;
    const auto cell = [&row](size_t i) -> const std::string& {
      static const std::string kEmpty;
      return i < row.Cells.size() ? row.Cells[i] : kEmpty;
    };
    for (size_t i = FColumns.size(); i < row.Cells.size(); ++i) {
      if (!row.Cells[i].empty()) {
        Problem(line, "the row has " + std::to_string(row.Cells.size()) + " cells, the caption line only " +
                          std::to_string(FColumns.size()));
        break;
      }
    }
    Player* player = RowPlayer(line, cell(FSlotColumn), lineOfSlot);
    if (!player) return;

    PlayerChange change{player->SlotIndex, player->FirstName, player->LastName, {}};
    for (size_t i = 0; i < FColumns.size(); ++i) {
      const std::string& text = cell(i);
      const TableColumn* column = FColumns[i];
      if (text.empty() || i == FSlotColumn) continue;
      if (!column) {
        if (FTable.Captions[i].empty()) Problem(line, "a cell without a column caption holds " + Quoted(text));
        continue;
      }
      CheckCell(line, *column, text, *player, change);
    }
    if (change.Changes.empty()) return;
    std::ranges::sort(change.Changes, {}, &FieldChange::Column);  // the columns lie in table order
    FPlan.Players.push_back(std::move(change));
  }

  // The player the row names, or null after a problem.
  Player* RowPlayer(int line, const std::string& text, std::vector<int>& lineOfSlot) {
    if (text.empty()) {
      Problem(line, "SlotIndex is empty: every row must name its player by slot");
      return nullptr;
    }
    std::string_view trimmed = text;
    while (!trimmed.empty() && (trimmed.front() == ' ' || trimmed.front() == '\t')) trimmed.remove_prefix(1);
    while (!trimmed.empty() && (trimmed.back() == ' ' || trimmed.back() == '\t')) trimmed.remove_suffix(1);
    const auto slot = ParseWholeNumber(trimmed);
    if (!slot) {
      Problem(line, "SlotIndex: " + Quoted(text) + " is not a whole number");
      return nullptr;
    }
    const bool inRange = *slot >= 0 && *slot < kSlotCount;
    if (!inRange || !FBySlot[static_cast<size_t>(*slot)]) {
      Problem(line, "slot " + std::to_string(*slot) + " holds no player" +
                        (inRange ? "" : " (slots are 0.." + std::to_string(kSlotCount - 1) + ")"));
      return nullptr;
    }
    int& first = lineOfSlot[static_cast<size_t>(*slot)];
    if (first != 0) {
      Problem(line, "slot " + std::to_string(*slot) + " is given twice (first on line " + std::to_string(first) + ")");
      return nullptr;
    }
    first = line;
    return FBySlot[static_cast<size_t>(*slot)];
  }

  void CheckCell(int line, const TableColumn& column, const std::string& text, const Player& player,
                 PlayerChange& change) {
    if (column.Kind != TableColumnKind::tcField) {
      const std::string stored =
          Latin1ToUtf8(column.Kind == TableColumnKind::tcFirstName ? player.FirstName : player.LastName);
      if (text != stored)
        Problem(line, std::string(column.Key) + " " + Quoted(text) + " differs from the stored " + Quoted(stored) +
                          ": names identify the player and cannot be changed by a table");
      return;
    }
    std::string problem;
    const auto value = AssignedValue(*column.Field, text, problem);
    if (!value) {
      Problem(line, problem);
      return;
    }
    const int64_t stored = column.Field->Get(player);
    if (*value == stored) return;
    if (!column.Assignable()) {
      Problem(line, std::string(column.Key) + " " + std::to_string(*value) + " differs from the stored " +
                        std::to_string(stored) + ": it identifies the player, and the save never writes it");
      return;
    }
    change.Changes.push_back({&column, stored, *value});
  }

  void Problem(int line, std::string text) { FPlan.Problems.push_back({line, std::move(text)}); }

  static constexpr size_t kNoColumn = static_cast<size_t>(-1);

  const CsvTable& FTable;
  std::vector<Player*> FBySlot;
  ImportPlan& FPlan;
  std::vector<const TableColumn*> FColumns;  // by table column; null for unknown and blank captions
  size_t FSlotColumn = kNoColumn;
};

}  // namespace

size_t ImportPlan::ValueCount() const {
  size_t values = 0;
  for (const PlayerChange& player : Players) values += player.Changes.size();
  return values;
}

ImportPlan PlanTableImport(std::string_view tableBytes, const PlayerList& players) {
  const CsvTable table = ReadCsvTable(tableBytes);
  ImportPlan plan;
  Planner(table, players, plan).Run();
  return plan;
}

void ApplyTableImport(const ImportPlan& plan, const PlayerList& players) {
  if (!plan.Problems.empty()) throw std::invalid_argument("A table with problems cannot be imported.");
  const std::vector<Player*> bySlot = PlayersBySlot(players);
  for (const PlayerChange& change : plan.Players)
    if (change.Slot < 0 || change.Slot >= kSlotCount || !bySlot[static_cast<size_t>(change.Slot)])
      throw std::invalid_argument("Slot " + std::to_string(change.Slot) + " holds no player any more.");
  for (const PlayerChange& change : plan.Players) {
    Player& player = *bySlot[static_cast<size_t>(change.Slot)];
    for (const FieldChange& field : change.Changes) field.Column->Field->Set(player, field.New);
  }
}

std::vector<std::string> DescribeChanges(const PlayerChange& change) {
  const std::string head =
      "slot " + std::to_string(change.Slot) + " (" + Latin1ToUtf8(change.FirstName + " " + change.LastName) + "): ";
  std::vector<std::string> lines;
  lines.reserve(change.Changes.size());
  for (const FieldChange& field : change.Changes)
    lines.push_back(head + std::string(field.Column->Key) + " " + std::to_string(field.Old) + " -> " +
                    std::to_string(field.New));
  return lines;
}

std::string ReadTableFile(const std::string& path) {
  const std::vector<uint8_t> bytes = ReadWholeFile(path);
  const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  std::string reason;
  if (text.starts_with("PK\x03\x04") || text.starts_with("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1")) {
    reason = "it is a spreadsheet workbook, not a CSV table: save the sheet as CSV (comma- or semicolon-separated, "
             "UTF-8) and import that";
  } else if (text.starts_with("\xFF\xFE") || text.starts_with("\xFE\xFF")) {
    reason = "it is UTF-16 text: save the sheet as CSV (comma- or semicolon-separated, UTF-8) and import that";
  }
  if (!reason.empty()) throw FileError(path, reason, "Cannot import \"" + path + "\": " + reason + ".");
  return std::string(text);
}

}  // namespace qvl
