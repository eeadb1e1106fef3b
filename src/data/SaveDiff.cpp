#include "data/SaveDiff.h"

#include <algorithm>

namespace qvl {

namespace {

std::vector<const Player*> BySlot(const SaveFile& save) {
  std::vector<const Player*> players(kSlotCount, nullptr);
  for (const Player* player : save.Players)
    if (player->SlotIndex >= 0 && player->SlotIndex < kSlotCount) players[static_cast<size_t>(player->SlotIndex)] = player;
  return players;
}

// Marks the bytes of the records of the slots that hold a player.
void MaskRecords(const SaveFile& save, const std::vector<bool>& occupied, std::vector<bool>& mask) {
  for (size_t slot = 0; slot < occupied.size(); ++slot) {
    if (!occupied[slot]) continue;
    const size_t first = static_cast<size_t>(save.PlayerTableOffset) + slot * kRecordSize;
    const size_t last = std::min(first + kRecordSize, mask.size());
    for (size_t i = first; i < last; ++i) mask[i] = true;
  }
}

bool OtherBytesDiffer(const SaveFile& oldSave, const SaveFile& newSave, const std::vector<bool>& occupied) {
  const std::vector<uint8_t>& a = oldSave.LoadedBytes();
  const std::vector<uint8_t>& b = newSave.LoadedBytes();
  if (a.size() != b.size() || oldSave.PlayerTableOffset != newSave.PlayerTableOffset) return true;
  std::vector<bool> mask(a.size(), false);
  MaskRecords(oldSave, occupied, mask);
  for (size_t i = 0; i < a.size(); ++i)
    if (!mask[i] && a[i] != b[i]) return true;
  return false;
}

}  // namespace

size_t SaveDifference::ValueCount() const {
  size_t values = 0;
  for (const PlayerDifference& player : Changed) values += player.Values.size();
  return values;
}

SaveDifference CompareSaves(const SaveFile& oldSave, const SaveFile& newSave) {
  const std::vector<const Player*> olds = BySlot(oldSave);
  const std::vector<const Player*> news = BySlot(newSave);
  const auto columns = PlayerTableColumns();
  SaveDifference difference;
  std::vector<bool> occupied(kSlotCount, false);
  for (size_t slot = 0; slot < olds.size(); ++slot) {
    const Player* was = olds[slot];
    const Player* is = news[slot];
    occupied[slot] = was || is;
    if (!was && !is) continue;
    if (!is) {
      difference.OnlyInOld.push_back({was->SlotIndex, was->FirstName, was->LastName});
      continue;
    }
    if (!was) {
      difference.OnlyInNew.push_back({is->SlotIndex, is->FirstName, is->LastName});
      continue;
    }
    PlayerDifference player{was->SlotIndex, was->FirstName, was->LastName, {}};
    for (const TableColumn& column : columns) {
      if (column.Kind == TableColumnKind::tcSlot) continue;
      TableValue before = TableColumnValue(column, *was);
      TableValue after = TableColumnValue(column, *is);
      if (before != after) player.Values.push_back({&column, std::move(before), std::move(after)});
    }
    if (!player.Values.empty()) difference.Changed.push_back(std::move(player));
  }
  difference.OtherBytesDiffer = OtherBytesDiffer(oldSave, newSave, occupied);
  return difference;
}

}  // namespace qvl
