/*
 * Decodes one player record from a save image, writes it back, and reads the two names the record
 * points to. The constructor copies the record, sets every table field from it, then follows the
 * 32-bit offsets at record bytes 0 and 4 to the last and first name. WriteTo checks every encoded
 * field and stores it into the kept raw record. The record's other bits are written back as they
 * were read. The accessors ignore out-of-range indexes and convert the stored birth date parts.
 */
#include "data/QVLPlayer.h"

#include "data/QVLConst.h"
#include "data/QVLErrors.h"
#include "data/QVLRecordLayout.h"

namespace qvl {

namespace {

// Big-endian, like every word of the record.
int32_t Load32Signed(const std::array<uint8_t, kRecordSize>& r, size_t offset) {
  const uint32_t v = (uint32_t{r[offset]} << 24) | (uint32_t{r[offset + 1]} << 16) |
                     (uint32_t{r[offset + 2]} << 8) | uint32_t{r[offset + 3]};
  return static_cast<int32_t>(v);
}

// Implausible means non-ASCII, a second space, a first character that is not an uppercase letter,
// or a later "/" or digit.
bool Implausible(uint8_t c, size_t i, int spaces) {
  if (c > 127 || spaces > 1) return true;
  if (i == 0) return c < 'A' || c > 'Z';
  return c >= 47 && c <= 57;  // "/" and the digits
}

}  // namespace

// Reads from P + A + V until three zero bytes in a row or kMaxNameLength characters. With retry,
// the first implausible byte switches A and rereads once without retry. A is by reference, so the
// caller keeps the adjustment that was used.
std::string ReadName(const std::vector<uint8_t>& file, int64_t P, int32_t V, int32_t& A, bool retry) {
  std::string text;
  int zeroRun = 0;
  int spaces = 0;
  size_t i = 0;
  // A reference before the start of the file reads nothing, like one past
  // its end: the name is the text read up to there.
  int64_t offset = P + A + V;
  while (zeroRun < 3 && text.size() < kMaxNameLength) {
    if (offset < 0 || offset >= static_cast<int64_t>(file.size())) break;
    const uint8_t c = file[static_cast<size_t>(offset++)];
    // A zero as the first byte takes the other branch, where it fails the uppercase test and so,
    // with retry, switches the adjustment.
    if (c == 0 && i > 0) {
      ++zeroRun;
    } else {
      if (c == ' ') ++spaces;
      if (retry && Implausible(c, i, spaces)) {
        A = (A == kNameAdjustmentHigh) ? kNameAdjustmentLow : kNameAdjustmentHigh;
        return ReadName(file, P, V, A, false);
      }
      zeroRun = 0;
      // Only non-zero bytes are characters; a zero as the very first byte
      // is counted but adds nothing.
      if (c != 0) text.push_back(static_cast<char>(c));
    }
    ++i;
  }
  return text;
}

int32_t TQVLPlayer::PeekPhoto(const TMemoryStream& stream, size_t position) {
  const auto& bytes = stream.Bytes();
  // Bytes past the end count as zero, so a truncated slot reads as photo 0 and is skipped.
  auto at = [&](size_t k) -> uint32_t { return position + k < bytes.size() ? bytes[position + k] : 0; };
  return static_cast<int32_t>((at(10) << 8) | at(11));
}

TQVLPlayer::TQVLPlayer(int32_t slotIndex, TMemoryStream& stream) : SlotIndex(slotIndex) {
  FilePosition = static_cast<int32_t>(stream.Position());
  stream.Read(RawRecord);  // a short read leaves the zeros of RawRecord
  Decode(stream);
  // Leaves the stream exactly one record past the start, even after a short read.
  stream.Seek(static_cast<size_t>(FilePosition) + kRecordSize);
}

void TQVLPlayer::Decode(const TMemoryStream& stream) {
  for (const TRecordField& f : RecordFields()) f.Set(*this, f.Load(RawRecord));

  // Both names of a player share the adjustment: once the last name needed
  // the other one, the first name starts with it too.
  int32_t adjustment = kNameAdjustmentLow;
  LastNameOffset = Load32Signed(RawRecord, 0);
  LastName = ReadName(stream.Bytes(), int64_t{FilePosition}, LastNameOffset, adjustment, true);
  FirstNameOffset = Load32Signed(RawRecord, 4);
  // The base is 4 bytes further on, where the first name's offset word lies, just as the last
  // name's offset counts from its word at 0.
  FirstName = ReadName(stream.Bytes(), int64_t{FilePosition} + 4, FirstNameOffset, adjustment, true);
}

void TQVLPlayer::CheckFields() const {
  for (const TRecordField& f : RecordFields()) {
    if (!f.Encoded) continue;
    const int64_t v = f.Get(*this);
    // Only encoded fields are checked; a negative value or one above its bit group, such as 8 in a
    // 3-bit field, is refused.
    if (v < 0 || v > static_cast<int64_t>(f.MaxValue())) {
      throw ERangeError("Player in slot " + std::to_string(SlotIndex) + ": " + std::string(f.Name) +
                        " value " + std::to_string(v) + " does not fit (0.." + std::to_string(f.MaxValue()) +
                        ")");
    }
  }
}

void TQVLPlayer::Encode() {
  CheckFields();
  for (const TRecordField& f : RecordFields())
    if (f.Encoded) f.Store(RawRecord, static_cast<uint32_t>(f.Get(*this)));
}

void TQVLPlayer::WriteTo(TMemoryStream& stream) {
  Encode();
  stream.Write(RawRecord);
}

std::string TQVLPlayer::FullName() const { return FirstName + " " + LastName; }

int32_t TQVLPlayer::GetAttribute(int number) const {
  // Attributes are numbered from 1; an out-of-range number reads 0 and is ignored when set.
  if (number < 1 || number > kAttributeCount) return 0;
  return Attributes[static_cast<size_t>(number - 1)];
}

void TQVLPlayer::SetAttribute(int number, int32_t value) {
  if (number < 1 || number > kAttributeCount) return;
  Attributes[static_cast<size_t>(number - 1)] = value;
}

int32_t TQVLPlayer::GetAbility(int index) const {
  if (index < 0 || index > MaxAbilityIndex) return 0;
  return Abilities[static_cast<size_t>(index)];
}

void TQVLPlayer::SetAbility(int index, int32_t value) {
  if (index < 0 || index > MaxAbilityIndex) return;
  Abilities[static_cast<size_t>(index)] = value;
}

TBirthDate TQVLPlayer::GetBirthDate() const {
  // A zero month or day means no date; BirthYear counts from 1900, so a stored 95 is 1995.
  if (BirthMonth == 0 || BirthDay == 0) return std::nullopt;
  using namespace std::chrono;
  const year_month_day date{year{1900 + int{BirthYear}}, month{BirthMonth}, day{BirthDay}};
  if (!date.ok()) throw EConvertError("Invalid argument to date encode");
  return date;
}

void TQVLPlayer::SetBirthDate(const TBirthDate& date) {
  if (!date) {
    // When month or day is already zero there is nothing to clear; BirthYear is kept either way.
    if (BirthMonth != 0 && BirthDay != 0) {
      BirthMonth = 0;
      BirthDay = 0;
    }
    return;
  }
  const int y = int{date->year()};
  // The range keeps BirthYear at 0..127, the largest value its 7-bit group holds.
  if (!date->ok() || y < 1900 || y > 2027)
    throw ERangeError("Player in slot " + std::to_string(SlotIndex) + ": birth year " + std::to_string(y) +
                      " is outside 1900..2027");
  BirthYear = static_cast<uint16_t>(y - 1900);
  BirthMonth = static_cast<uint16_t>(unsigned{date->month()});
  BirthDay = static_cast<uint16_t>(unsigned{date->day()});
}

std::string TQVLPlayer::AbilitiesText() const {
  std::string text;
  // Abilities set to exactly 1, in record byte and bit order, joined by commas.
  for (const TAbilityBit& a : AbilityBitsInRecordOrder()) {
    if (Abilities[a.Index] != 1) continue;
    if (!text.empty()) text += ", ";
    text += AbilityTextName(a.Index);
  }
  return text;
}

}  // namespace qvl
