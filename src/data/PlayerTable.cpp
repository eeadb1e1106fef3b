/*
 * Builds the player table's column list once and turns players into CSV rows through it.
 * MakeColumns fixes the order: slot and the two names, the scalar fields, then attributes and
 * abilities looked up by key. PlayerTableColumns keeps that vector in a function-local static, so
 * every span, column pointer and Key view handed out stays valid for the rest of the program.
 * TableColumnValue picks a cell by column kind, and PlayerTableCsv writes captions and rows in
 * that same order.
 */
#include "data/PlayerTable.h"

#include <algorithm>
#include <vector>

#include "data/Encoding.h"
#include "data/TableReader.h"

namespace qvl {

namespace {

std::vector<TableColumn> MakeColumns() {
  std::vector<TableColumn> columns{{"SlotIndex", TableColumnKind::tcSlot, nullptr},
                                   {"FirstName", TableColumnKind::tcFirstName, nullptr},
                                   {"LastName", TableColumnKind::tcLastName, nullptr}};
  for (const RecordField* field : ScalarFieldsInDeclarationOrder())
    columns.push_back({field->Name, TableColumnKind::tcField, field});
  // The record lists abilities in record order; a reader counts them.
  for (int n = 1; n <= kAttributeCount; ++n) {
    // Each key is built from its number; for example, n = 4 gives "Attribute4".
    const RecordField* field = FindRecordField("Attribute" + std::to_string(n));
    columns.push_back({field->Name, TableColumnKind::tcField, field});
  }
  for (int k = 0; k <= MaxAbilityIndex; ++k) {
    const RecordField* field = FindRecordField("Ability" + std::to_string(k));
    columns.push_back({field->Name, TableColumnKind::tcField, field});
  }
  return columns;
}

}  // namespace

std::span<const TableColumn> PlayerTableColumns() {
  static const std::vector<TableColumn> columns = MakeColumns();
  return columns;
}

const TableColumn* FindTableColumn(std::string_view key) {
  const auto columns = PlayerTableColumns();
  const auto found = std::ranges::find(columns, key, &TableColumn::Key);
  return found == columns.end() ? nullptr : &*found;
}

TableValue TableColumnValue(const TableColumn& column, const Player& player) {
  switch (column.Kind) {
    case TableColumnKind::tcSlot: return int64_t{player.SlotIndex};
    case TableColumnKind::tcFirstName: return player.FirstName;
    case TableColumnKind::tcLastName: return player.LastName;
    case TableColumnKind::tcField: break;
  }
  // Only tcField columns get here, because the three other kinds return inside the switch.
  return column.Field->Get(player);
}

std::string PlayerTableCsv(std::span<const Player* const> players) {
  const auto columns = PlayerTableColumns();
  std::string out = "\xEF\xBB\xBF";
  // The reservation allows about 320 bytes per row plus room for the caption line; the string
  // still grows past it when needed.
  out.reserve(players.size() * 320 + 1200);
  for (size_t c = 0; c < columns.size(); ++c) {
    if (c > 0) out += ',';
    out += columns[c].Key;
  }
  out += '\n';
  for (const Player* player : players) {
    for (size_t c = 0; c < columns.size(); ++c) {
      if (c > 0) out += ',';
      const TableValue value = TableColumnValue(columns[c], *player);
      if (const auto* number = std::get_if<int64_t>(&value)) {
        out += std::to_string(*number);
      } else {
        // Names are held as the save's Latin-1 bytes and are converted to UTF-8 only at this
        // point.
        AppendDelimitedCell(out, Latin1ToUtf8(std::get<std::string>(value)), ',');
      }
    }
    out += '\n';
  }
  return out;
}

}  // namespace qvl
