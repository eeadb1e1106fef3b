#include "data/Player.h"

#include <algorithm>
#include <cstring>

#include "data/Vocabularies.h"
#include "data/Errors.h"
#include "data/RecordLayout.h"

namespace qvl {

namespace {

int32_t Load32Signed(const std::array<uint8_t, kRecordSize>& r, size_t offset) {
  const uint32_t v = (uint32_t{r[offset]} << 24) | (uint32_t{r[offset + 1]} << 16) |
                     (uint32_t{r[offset + 2]} << 8) | uint32_t{r[offset + 3]};
  return static_cast<int32_t>(v);
}

bool Implausible(uint8_t c, size_t i, int spaces) {
  if (c > 127 || spaces > 1) return true;
  if (i == 0) return c < 'A' || c > 'Z';
  return c >= 47 && c <= 57;  // "/" and the digits
}

}  // namespace

std::string ReadName(const std::vector<uint8_t>& file, int64_t P, int32_t V, int32_t& A, bool retry) {
  // A reference before the start of the file reads nothing, like one past
  // its end: the name is the text read up to there.
  const int64_t start = P + A + V;
  if (start < 0 || start >= static_cast<int64_t>(file.size())) return {};
  const uint8_t* at = file.data() + start;
  const uint8_t* const end = file.data() + file.size();

  // Characters gather in a small buffer first: names are short, and this
  // runs for two names of every player on every load.
  char buffer[64];
  size_t used = 0;
  std::string text;
  int zeroRun = 0;
  int spaces = 0;
  size_t i = 0;
  while (zeroRun < 3 && at < end && text.size() + used < kMaxNameLength) {
    // The usual case, a plausible character followed by its zero high
    // byte, is taken a pair at a time; anything else goes the long way
    // below, which gives the same result byte by byte.
    while (i > 0 && at + 1 < end && at[1] == 0 && used < sizeof buffer) {
      const uint8_t p = at[0];
      if (p == 0 || p > 127 || (p >= 47 && p <= 57) || (p == ' ' && spaces > 0)) break;
      if (text.size() + used >= kMaxNameLength) break;
      spaces += (p == ' ');
      buffer[used++] = static_cast<char>(p);
      zeroRun = 1;
      i += 2;
      at += 2;
    }
    if (at >= end || text.size() + used >= kMaxNameLength) break;
    const uint8_t c = *at++;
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
      if (c != 0) {
        if (used == sizeof buffer) {
          text.append(buffer, used);
          used = 0;
        }
        buffer[used++] = static_cast<char>(c);
      }
    }
    ++i;
  }
  text.append(buffer, used);
  return text;
}

int32_t Player::PeekPhoto(const MemoryStream& stream, size_t position) {
  const auto& bytes = stream.Bytes();
  auto at = [&](size_t k) -> uint32_t { return position + k < bytes.size() ? bytes[position + k] : 0; };
  return static_cast<int32_t>((at(10) << 8) | at(11));
}

Player::Player(int32_t slotIndex, MemoryStream& stream) : SlotIndex(slotIndex) {
  FilePosition = static_cast<int32_t>(stream.Position());
  // Bytes past the end of the file read as zero. A whole record is copied
  // with a constant size, which the compiler turns into a few vector moves.
  const std::vector<uint8_t>& bytes = stream.Bytes();
  const size_t position = stream.Position();
  if (position + kRecordSize <= bytes.size()) {
    std::memcpy(RawRecord.data(), bytes.data() + position, kRecordSize);
  } else {
    const size_t read = stream.Read(RawRecord);
    std::fill(RawRecord.begin() + static_cast<std::ptrdiff_t>(read), RawRecord.end(), uint8_t{0});
  }
  Decode(stream);
  stream.Seek(static_cast<size_t>(FilePosition) + kRecordSize);
}

void Player::Decode(const MemoryStream& stream) {
  DecodeFields(RawRecord, *this);

  // Both names of a player share the adjustment: once the last name needed
  // the other one, the first name starts with it too.
  int32_t adjustment = kNameAdjustmentLow;
  LastNameOffset = Load32Signed(RawRecord, 0);
  LastName = ReadName(stream.Bytes(), int64_t{FilePosition}, LastNameOffset, adjustment, true);
  FirstNameOffset = Load32Signed(RawRecord, 4);
  FirstName = ReadName(stream.Bytes(), int64_t{FilePosition} + 4, FirstNameOffset, adjustment, true);
}

void Player::CheckFields() const {
  if (const RecordField* f = FirstMisfit(*this)) {
    throw RangeError("Player in slot " + std::to_string(SlotIndex) + ": " + std::string(f->Name) + " value " +
                      std::to_string(f->Get(*this)) + " does not fit (0.." + std::to_string(f->MaxValue()) + ")");
  }
}

void Player::Encode() {
  CheckFields();
  EncodeFields(*this, RawRecord);
}

void Player::WriteTo(MemoryStream& stream) {
  Encode();
  stream.Write(RawRecord);
}

std::string Player::FullName() const { return FirstName + " " + LastName; }

int32_t Player::GetAttribute(int number) const {
  if (number < 1 || number > kAttributeCount) return 0;
  return Attributes[static_cast<size_t>(number - 1)];
}

void Player::SetAttribute(int number, int32_t value) {
  if (number < 1 || number > kAttributeCount) return;
  Attributes[static_cast<size_t>(number - 1)] = value;
}

int32_t Player::GetAbility(int index) const {
  if (index < 0 || index > MaxAbilityIndex) return 0;
  return Abilities[static_cast<size_t>(index)];
}

void Player::SetAbility(int index, int32_t value) {
  if (index < 0 || index > MaxAbilityIndex) return;
  Abilities[static_cast<size_t>(index)] = value;
}

BirthDate Player::GetBirthDate() const {
  if (BirthMonth == 0 || BirthDay == 0) return std::nullopt;
  using namespace std::chrono;
  const year_month_day date{year{kFirstBirthYear + int{BirthYear}}, month{BirthMonth}, day{BirthDay}};
  if (!date.ok()) throw ConvertError("Invalid argument to date encode");
  return date;
}

void Player::SetBirthDate(const BirthDate& date) {
  if (!date) {
    if (BirthMonth != 0 && BirthDay != 0) {
      BirthMonth = 0;
      BirthDay = 0;
    }
    return;
  }
  const int y = int{date->year()};
  if (!date->ok() || y < kFirstBirthYear || y > kLastBirthYear)
    throw RangeError("Player in slot " + std::to_string(SlotIndex) + ": birth year " + std::to_string(y) +
                      " is outside " + std::to_string(kFirstBirthYear) + ".." + std::to_string(kLastBirthYear));
  BirthYear = static_cast<uint16_t>(y - kFirstBirthYear);
  BirthMonth = static_cast<uint16_t>(unsigned{date->month()});
  BirthDay = static_cast<uint16_t>(unsigned{date->day()});
}

std::string Player::AbilitiesText() const {
  std::string text;
  for (const AbilityBit& a : AbilityBitsInRecordOrder()) {
    if (Abilities[a.Index] != 1) continue;
    if (!text.empty()) text += ", ";
    text += AbilityCaption(a.Index);
  }
  return text;
}

}  // namespace qvl
