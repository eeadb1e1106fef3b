// A player's stored state as one value, for undoing and redoing edits, and
// the rule by which one player's values are carried onto another (a paste,
// an imported player file).
//
// The record is everything an edit can change. Every named value lives in
// it; the names are read from the file through the references in the
// record's first eight bytes, which no edit changes, and the slot and file
// position are the slot's. So a snapshot is the record encoded from the
// player's values at that moment, and restoring one is decoding it: the
// bytes the save then writes are exactly the snapshot's.
#pragma once

#include <array>
#include <cstdint>

#include "data/Player.h"
#include "data/RecordLayout.h"

namespace qvl {

using PlayerRecord = std::array<uint8_t, kRecordSize>;

// The record player would write now: its RawRecord with every field encoded
// into it. Raises RangeError as Player::Encode does for a field that does
// not fit; player is never changed.
PlayerRecord TakeSnapshot(const Player& player);

// Makes player hold record: RawRecord becomes record and every field is
// decoded from it. Names, slot and file position stay as they are.
void RestoreSnapshot(Player& player, const PlayerRecord& record);

// The number of named fields (RecordFields) whose values differ between the
// two records.
int ChangedValueCount(const PlayerRecord& a, const PlayerRecord& b);

// Whether a paste carries field from the copied player onto the target:
// every field the player editor changes (general data, appearance,
// equipment, attributes, abilities) but Photo and PBP, the person's picture
// and announcer's name, and fields the save never writes (PlayerType).
bool PastedField(const RecordField& field);

// target with every pasted field holding its bits from source; every other
// bit, the name references included, stays target's.
PlayerRecord PastedRecord(const PlayerRecord& target, const PlayerRecord& source);

}  // namespace qvl
