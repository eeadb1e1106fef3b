// The player record described once, as data: where every named value of
// Player lives in the 332-byte record. Decoding, encoding, the range
// checks, the demo writer and qvl's field names all read this one table.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "data/Player.h"

namespace qvl {

enum class FieldKind : uint8_t {
  fkInt32,      // an int32_t member of Player
  fkUInt16,     // a uint16_t member (the birth date parts)
  fkAbility,    // ability flag by index
  fkAttribute,  // attribute by number 1..31
};

struct RecordField {
  std::string_view Name;   // the field's name: "Jersey", "Ability12", "Attribute5"
  uint16_t WordOffset;     // record offset of the big-endian word holding it
  uint8_t WordBytes;       // 1, 2 or 4
  uint8_t Bit;             // lowest bit inside that word
  uint8_t Width;           // number of bits
  bool Encoded;            // false: read but never written (PlayerType)
  FieldKind Kind;
  int32_t Player::*Int32Member;
  uint16_t Player::*UInt16Member;
  int Index;               // ability index or attribute number

  uint32_t MaxValue() const { return Width >= 32 ? 0xFFFFFFFFu : ((1u << Width) - 1u); }

  // The field's value in a player and in a record.
  int64_t Get(const Player& player) const;
  void Set(Player& player, int64_t value) const;
  uint32_t Load(std::span<const uint8_t, kRecordSize> record) const;
  // Stores value (which must fit, 0..MaxValue) without touching other bits.
  void Store(std::span<uint8_t, kRecordSize> record, uint32_t value) const;
};

// Every named field: the scalar fields, then the abilities in record order,
// then attributes 1..31.
std::span<const RecordField> RecordFields();

// The scalar fields (all but the abilities and the attributes) in the order
// Player declares them.
std::span<const RecordField* const> ScalarFieldsInDeclarationOrder();

// The field of that name, or null.
const RecordField* FindRecordField(std::string_view name);

// The codec over the whole table, as the player uses it on every load and
// save. The table is compiled once into homogeneous steps per kind of
// target, so the per-field work is a load, a shift and a mask.
//
// DecodeFields sets every field of player from record. CheckFields returns
// the first encoded field whose value does not fit its bit group, or null.
// EncodeFields stores every encoded field into record, leaving every other
// bit as it is; the values must fit (check first).
void DecodeFields(std::span<const uint8_t, kRecordSize> record, Player& player);
const RecordField* FirstMisfit(const Player& player);
void EncodeFields(const Player& player, std::span<uint8_t, kRecordSize> record);

// Record byte and bit of every ability, in record order (byte ascending, bit
// ascending): the order of the abilities text.
struct AbilityBit {
  uint8_t Byte;
  uint8_t Bit;
  uint8_t Index;
};
std::span<const AbilityBit> AbilityBitsInRecordOrder();

}  // namespace qvl
