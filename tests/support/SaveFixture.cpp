/*
 * Builds a save file image for tests. FHead holds every byte before the names area and is filled
 * with noise, or zeros when noise is off. AddPlayer copies a slot's bytes out of FHead into
 * FRecords and writes name references into that copy. Bytes() overlays the marker and the records
 * on FHead, then appends the low names padded to 64 KiB, the decoy stretch, the high names and a
 * noise tail. Record must follow AddPlayer for the same slot; Bytes and Write may be called at any
 * point.
 */
#include "support/SaveFixture.h"

#include <cstring>
#include <fstream>
#include <stdexcept>

namespace qvl::test {

namespace {
// The names area follows the longer (franchise) table.
constexpr size_t kNamesStart = static_cast<size_t>(kFranchiseTableOffset) + size_t{kSlotCount} * kRecordSize;
// A stretch of bytes that no name can start with, long enough that every
// 24576 reading of a name stored for 32768 lands inside it.
constexpr size_t kDecoySize = 16384;
constexpr size_t kAdjustmentGap = kNameAdjustmentHigh - kNameAdjustmentLow;  // 8192
}  // namespace

SaveFixture::SaveFixture(SaveFileKind kind, uint64_t seed, bool noise)
    : FRng(seed), FNoise(noise), FTableOffset(TableOffsetOf(kind)),
      FMarker(kind == sfFranchise ? "FIXTURE.FXG" : "FIXTURE.ROS") {
  // The tail seed is drawn before any other use of FRng, so the tail depends only on seed and not
  // on how many players are added.
  FTailSeed = FRng();
  FHead.resize(kNamesStart);
  if (FNoise)
    for (auto& b : FHead) b = static_cast<uint8_t>(FRng());
  // Every slot starts out empty: Photo 0, the rest noise.
  for (int slot = 0; slot < kSlotCount; ++slot) {
    const size_t at = SlotOffset(FTableOffset, slot);
    // Bytes 10 and 11 of a record are cleared in every slot, even on top of noise, so untouched
    // slots read as empty.
    FHead[at + 10] = 0;
    FHead[at + 11] = 0;
  }
}

SaveFixture& SaveFixture::Marker(const std::string& text) {
  FMarker = text;
  return *this;
}

uint32_t SaveFixture::PutName(const std::string& text, bool high) {
  // Each character takes its byte plus a zero byte, and two zero bytes end the name: "Al" becomes
  // 41 00 6C 00 00 00, six bytes.
  std::vector<uint8_t>& area = high ? FHighNames : FLowNames;
  const size_t start = area.size();
  for (char c : text) {
    area.push_back(static_cast<uint8_t>(c));
    area.push_back(0);
  }
  area.push_back(0);
  area.push_back(0);
  // Read with 24576, a high name lands 8192 bytes before where it is stored. High names start
  // right after the 16384-byte decoy, so only the first 16384 - 8192 = 8192 bytes of the high area
  // map back into the decoy.
  if (high && area.size() > kDecoySize - kAdjustmentGap)
    throw std::length_error("fixture: too many names at the high adjustment");
  // File offset of the name.
  const size_t lowEnd = kNamesStart + 65536;  // the low area may hold 64 KiB
  if (!high && area.size() > 65536) throw std::length_error("fixture: too many names");
  // The first low name sits at kNamesStart and the first high name at kNamesStart + 65536 + 16384,
  // matching the layout Bytes() writes.
  return static_cast<uint32_t>(high ? lowEnd + kDecoySize + start : kNamesStart + start);
}

SaveFixture& SaveFixture::AddPlayer(int slot, const std::string& first, const std::string& last,
                                      bool highAdjustment) {
  // operator[] creates a zeroed array for a new slot, which the memcpy then overwrites. Adding the
  // same slot twice replaces its record but appends the names again.
  auto& rec = FRecords[slot];
  const size_t at = SlotOffset(FTableOffset, slot);
  std::memcpy(rec.data(), FHead.data() + at, kRecordSize);
  // The record shows as occupied only with a non-zero Photo. Byte 11 is forced into 1..255 when
  // both bytes came out zero, which is always the case with noise off.
  if (rec[10] == 0 && rec[11] == 0) rec[11] = static_cast<uint8_t>(1 + FRng() % 255);
  const int64_t adjustment = highAdjustment ? kNameAdjustmentHigh : kNameAdjustmentLow;
  const int64_t R = static_cast<int64_t>(at);
  // The last name is stored ahead of the first in the area.
  const int64_t lastAt = PutName(last, highAdjustment);
  const int64_t firstAt = PutName(first, highAdjustment);
  // A reference is the name's file offset minus the field's own position (record start plus 0 for
  // last, plus 4 for first) minus the adjustment. With a name at R + 24576 + 100 and the low
  // adjustment, the last name's reference is 100. Going through int32_t lets a negative difference
  // wrap into the stored 32 bits.
  const auto lastRef = static_cast<uint32_t>(static_cast<int32_t>(lastAt - (R + 0 + adjustment)));
  const auto firstRef = static_cast<uint32_t>(static_cast<int32_t>(firstAt - (R + 4 + adjustment)));
  for (int i = 0; i < 4; ++i) {
    // Most significant byte first: a reference of 0x1234 is stored as 00 00 12 34.
    rec[static_cast<size_t>(i)] = static_cast<uint8_t>(lastRef >> (24 - 8 * i));
    rec[static_cast<size_t>(4 + i)] = static_cast<uint8_t>(firstRef >> (24 - 8 * i));
  }
  return *this;
}

std::array<uint8_t, kRecordSize>& SaveFixture::Record(int slot) {
  auto it = FRecords.find(slot);
  // Asking for a slot that AddPlayer never filled throws instead of creating an empty record.
  if (it == FRecords.end()) throw std::out_of_range("fixture: slot has no player");
  return it->second;
}

std::vector<uint8_t> SaveFixture::Bytes() const {
  std::vector<uint8_t> file = FHead;
  // The marker is cut at kMarkerLength, and the zero byte is written only when there is room, so a
  // full-length marker has no terminator.
  for (size_t i = 0; i < FMarker.size() && i < kMarkerLength; ++i) file[kMarkerOffset + i] = static_cast<uint8_t>(FMarker[i]);
  if (FMarker.size() < kMarkerLength) file[kMarkerOffset + FMarker.size()] = 0;
  for (const auto& [slot, rec] : FRecords) std::memcpy(file.data() + SlotOffset(FTableOffset, slot), rec.data(), kRecordSize);

  // Low names, padding up to 64 KiB, the decoy stretch, then the high names.
  std::vector<uint8_t> low = FLowNames;
  // Padding to exactly 65536 bytes puts the decoy and the high names at the offsets PutName
  // returned.
  low.resize(65536, 0);
  file.insert(file.end(), low.begin(), low.end());
  std::vector<uint8_t> decoy(kDecoySize);
  // The letters cycle 'a' to 'z' across all 16384 bytes.
  for (size_t i = 0; i < decoy.size(); ++i) decoy[i] = static_cast<uint8_t>('a' + i % 26);  // lower case: implausible first letter
  file.insert(file.end(), decoy.begin(), decoy.end());
  file.insert(file.end(), FHighNames.begin(), FHighNames.end());
  // A tail of noise the editor must leave alone.
  std::mt19937_64 tailRng(FTailSeed);
  // A fresh generator from FTailSeed keeps Bytes() const and makes every call produce the same
  // tail.
  for (int i = 0; i < 4096; ++i) file.push_back(FNoise ? static_cast<uint8_t>(tailRng()) : 0);
  return file;
}

std::filesystem::path SaveFixture::Write(const std::filesystem::path& dir, const std::string& name) const {
  const auto path = dir / name;
  const auto bytes = Bytes();
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // A failure to open or to write both show in the stream state and end in an exception.
  if (!out) throw std::runtime_error("fixture: cannot write " + path.string());
  return path;
}

TempDir::TempDir() {
  // One generator seeded once serves every TempDir, so successive folders in a run get different
  // names.
  static std::mt19937_64 rng{std::random_device{}()};
  FPath = std::filesystem::temp_directory_path() / ("qvltest-" + std::to_string(rng()));
  std::filesystem::create_directories(FPath);
}

TempDir::~TempDir() {
  std::error_code ec;
  // Tests may make the folder read-only; give it back before removing it.
  std::filesystem::permissions(FPath, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
  std::filesystem::remove_all(FPath, ec);
  // When the first removal fails, every entry is made writable for the owner and removal is tried
  // once more.
  if (ec) {
    // Windows removes no file with the read-only attribute.
    for (std::filesystem::recursive_directory_iterator it(FPath, ec), end; !ec && it != end; it.increment(ec))
      std::filesystem::permissions(it->path(), std::filesystem::perms::owner_write,
                                   std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(FPath, ec);
  }
}

std::vector<uint8_t> ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  // A missing or unreadable file gives an empty vector, because the stream fails before yielding
  // any byte.
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace qvl::test
