// One player of a save file, decoded from its 332-byte record.
//
// Every named value is a public field holding the plain value of its bit
// group (BirthYear holds year - kFirstBirthYear). Editors assign the fields directly;
// WriteTo carries them back into the record. Bits and bytes the editor does
// not interpret are never decoded into anything and so cannot be lost: the
// encoder patches only the named bit groups of RawRecord, which otherwise
// keeps the bytes as they were read.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "data/MemoryStream.h"

namespace qvl {

inline constexpr int kRecordSize = 332;
inline constexpr int kAttributeCount = 31;   // attribute numbers 1..31
inline constexpr int MaxAbilityIndex = 73;   // ability indexes 0..73
inline constexpr int kAbilityCount = MaxAbilityIndex + 1;

// The birth years a record can hold: BirthYear stores year - kFirstBirthYear
// in a group that the game reads up to kLastBirthYear.
inline constexpr int kFirstBirthYear = 1900;
inline constexpr int kLastBirthYear = 2027;

// The two name adjustments a name reference may need.
inline constexpr int32_t kNameAdjustmentLow = 24576;   // 0x6000
inline constexpr int32_t kNameAdjustmentHigh = 32768;  // 0x8000

// Names are read until three zero bytes in a row. A damaged reference can
// land in data that never has three zeros in a row, so the reading also stops
// after this many characters; real names are a few dozen at most.
inline constexpr size_t kMaxNameLength = 1024;

// A calendar date, or none (the record stores month or day 0).
using BirthDate = std::optional<std::chrono::year_month_day>;

class Player {
 public:
  // Decodes the record that starts at the stream's position: sets SlotIndex
  // and FilePosition, reads 332 bytes (bytes past the end of the stream read
  // as zero), reads both names through their references into the same
  // stream, and leaves the position at FilePosition + 332.
  Player(int32_t slotIndex, MemoryStream& stream);

  Player(const Player&) = delete;
  Player& operator=(const Player&) = delete;

  // Encodes the fields into RawRecord and writes its 332 bytes at the
  // stream's position. A field outside its bit group raises RangeError
  // naming the slot, the field and the value; then neither RawRecord nor the
  // stream has changed.
  void WriteTo(MemoryStream& stream);

  // The encoding step of WriteTo alone: validates every field, then patches
  // RawRecord. Raises RangeError (with RawRecord unchanged) like WriteTo.
  void Encode();

  // Raises RangeError for the first field that does not fit its bit group.
  void CheckFields() const;

  // FirstName, one space, LastName (also when either is empty).
  std::string FullName() const;

  // Attribute 1..31; any other number gives 0 / is ignored.
  int32_t GetAttribute(int number) const;
  void SetAttribute(int number, int32_t value);

  // Ability flag 0..73; any other index gives 0 / is ignored.
  int32_t GetAbility(int index) const;
  void SetAbility(int index, int32_t value);

  // The birth date; no date when BirthMonth or BirthDay is 0. A stored date
  // that is not a calendar date (month 13, 31 April) raises ConvertError
  // "Invalid argument to date encode".
  BirthDate GetBirthDate() const;

  // Stores year - kFirstBirthYear, month and day. Storing "no date" keeps a player that
  // has no birth date exactly as it is, and marks one that has a date as
  // having none (month and day 0). A year outside kFirstBirthYear..kLastBirthYear raises
  // RangeError: the record cannot hold it.
  void SetBirthDate(const BirthDate& date);

  // The names of the abilities the player has, in record order, joined by
  // ", "; empty when there are none.
  std::string AbilitiesText() const;

  // The record as read, patched by every Encode. (It and the two arrays
  // below are filled by the constructor alone; zeroing them first would
  // only cost time on every load.)
  std::array<uint8_t, kRecordSize> RawRecord;

  int32_t FirstNameOffset = 0;
  int32_t LastNameOffset = 0;
  int32_t FilePosition = 0;
  int32_t SlotIndex = 0;
  std::string FirstName;
  std::string LastName;

  // The named values below are declared in the order a reader thinks of a
  // player; qvl list --json writes them in this order (see
  // ScalarFieldsInDeclarationOrder), so moving one changes that output.
  int32_t Jersey = 0;
  int32_t Position = 0;
  int32_t PlayerType = 0;  // shown, never written
  int32_t Tier = 0;

  // Ability flags by ability index (0 or 1).
  std::array<int32_t, kAbilityCount> Abilities;

  int32_t Photo = 0;
  int32_t PBP = 0;

  // Attribute n is Attributes[n - 1]; use GetAttribute / SetAttribute.
  std::array<int32_t, kAttributeCount> Attributes;
  int32_t Height = 0;
  int32_t Weight = 0;

  uint16_t BirthYear = 0;
  uint16_t BirthMonth = 0;
  uint16_t BirthDay = 0;

  int32_t Hand = 0;
  int32_t SkinTone = 0;
  int32_t Face = 0;
  int32_t BodyType = 0;
  int32_t Muscle = 0;
  int32_t FaceMask = 0;
  int32_t FaceShield = 0;
  int32_t NasalStrip = 0;
  int32_t EyeBlack = 0;
  int32_t RightGloveColor = 0;
  int32_t LeftGlove = 0;
  int32_t RightGlove = 0;
  int32_t LeftGloveColor = 0;
  int32_t Turtleneck = 0;
  int32_t Sleeves = 0;
  int32_t LeftElbow = 0;
  int32_t NeckRoll = 0;
  int32_t RightElbow = 0;
  int32_t RightShoeTape = 0;
  int32_t LegPads = 0;
  int32_t LeftShoe = 0;
  int32_t LeftWrist = 0;
  int32_t LeftShoeTape = 0;
  int32_t RightShoe = 0;
  int32_t RightWrist = 0;

 private:
  friend class SaveFile;
  // The loader decides on Photo alone whether a slot is occupied, so it can
  // skip decoding the rest of an empty slot.
  static int32_t PeekPhoto(const MemoryStream& stream, size_t position);
  void Decode(const MemoryStream& stream);
};

// Reads a name at reference position P (file offset of the reference) with
// reference value V and adjustment A, as the game stores it: 16-bit
// characters ending in a zero character. An implausible first reading is
// retried once with the other adjustment when retry is allowed; the switched
// adjustment is left in A for the player's next name. Exposed for tests.
std::string ReadName(const std::vector<uint8_t>& file, int64_t P, int32_t V, int32_t& A, bool retry);

}  // namespace qvl
