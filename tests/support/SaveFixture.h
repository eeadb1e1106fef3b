// Builds synthetic save files for the tests: noise in every byte, a kind
// marker, a player table whose slots are empty unless a player is added,
// and the added players' names stored the way the game stores them, at
// either name adjustment.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "data/SaveFile.h"

namespace qvl::test {

class SaveFixture {
 public:
  // kind: sfRoster or sfFranchise. With noise off every byte the builder
  // does not set is zero.
  explicit SaveFixture(SaveFileKind kind = sfRoster, uint64_t seed = 1, bool noise = true);

  // Occupies slot with a player: its record is noise with a non-zero Photo
  // and name references to first and last. highAdjustment stores both names
  // where only the 32768 adjustment finds them (the 24576 reading lands on
  // bytes that force the retry).
  SaveFixture& AddPlayer(int slot, const std::string& first, const std::string& last,
                          bool highAdjustment = false);

  // The record of a slot, to set fields by hand after AddPlayer.
  std::array<uint8_t, kRecordSize>& Record(int slot);

  // Replaces the marker text (written at 49152, followed by a zero byte).
  SaveFixture& Marker(const std::string& text);

  // The file image, and the same written to a file in dir.
  std::vector<uint8_t> Bytes() const;
  std::filesystem::path Write(const std::filesystem::path& dir, const std::string& name) const;

  int32_t TableOffset() const { return FTableOffset; }
  static size_t SlotOffset(int32_t tableOffset, int slot) {
    return static_cast<size_t>(tableOffset) + static_cast<size_t>(slot) * kRecordSize;
  }

 private:
  uint32_t PutName(const std::string& text, bool high);

  std::mt19937_64 FRng;
  bool FNoise;
  uint64_t FTailSeed = 0;
  int32_t FTableOffset;
  std::string FMarker;
  std::vector<uint8_t> FHead;  // everything before the names area
  std::map<int, std::array<uint8_t, kRecordSize>> FRecords;
  std::vector<uint8_t> FLowNames;   // names found with 24576
  std::vector<uint8_t> FHighNames;  // names found with 32768
};

// A fresh, empty temporary folder for one test, removed with the object.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& Path() const { return FPath; }
  std::filesystem::path operator/(const std::string& name) const { return FPath / name; }

 private:
  std::filesystem::path FPath;
};

std::vector<uint8_t> ReadBytes(const std::filesystem::path& path);

}  // namespace qvl::test
