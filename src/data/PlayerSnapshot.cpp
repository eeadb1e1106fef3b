/*
 * Converts between a Player and its fixed-size record, counts the named fields that differ between
 * two records, and builds pasted records; each step walks the RecordFields table and reads or
 * writes a field's bits through its Load and Store.
 */
#include "data/PlayerSnapshot.h"

#include <span>

namespace qvl {

PlayerRecord TakeSnapshot(const Player& player) {
  player.CheckFields();
  PlayerRecord record = player.RawRecord;
  EncodeFields(player, record);
  return record;
}

void RestoreSnapshot(Player& player, const PlayerRecord& record) {
  player.RawRecord = record;
  DecodeFields(player.RawRecord, player);
}

int ChangedValueCount(const PlayerRecord& a, const PlayerRecord& b) {
  // Equal records skip the per-field walk with a single array comparison.
  if (a == b) return 0;
  int count = 0;
  for (const RecordField& field : RecordFields())
    if (field.Load(a) != field.Load(b)) ++count;
  return count;
}

bool PastedField(const RecordField& field) {
  if (!field.Encoded) return false;
  if (field.Kind != FieldKind::fkInt32) return true;
  return field.Int32Member != &Player::Photo && field.Int32Member != &Player::PBP;
}

PlayerRecord PastedRecord(const PlayerRecord& target, const PlayerRecord& source) {
  PlayerRecord result = target;
  for (const RecordField& field : RecordFields())
    if (PastedField(field)) field.Store(result, field.Load(source));
  return result;
}

}  // namespace qvl
