/*
 * Serializes copied player records to and from the clipboard form, and reads a single exported
 * record from disk. Encoding writes a fixed ten-byte header and then the records back to back.
 * Decoding checks every header byte and the exact length before copying any record out, so a
 * rejected buffer yields nothing partial.
 */
#include "data/PlayerTransfer.h"

#include <algorithm>

#include "data/Errors.h"
#include "data/FileIO.h"

namespace qvl {

namespace {

constexpr uint8_t kMagic[4] = {'Q', 'V', 'L', 'P'};
constexpr uint8_t kVersion = 1;
// The header holds four magic bytes, the version byte, the kind byte and a four-byte count, 10
// bytes in all.
constexpr size_t kHeaderSize = sizeof kMagic + 2 + 4;

}  // namespace

std::vector<uint8_t> EncodeCopiedPlayers(const CopiedPlayers& players) {
  std::vector<uint8_t> bytes(std::begin(kMagic), std::end(kMagic));
  bytes.push_back(kVersion);
  bytes.push_back(static_cast<uint8_t>(players.Kind));
  const auto count = static_cast<uint32_t>(players.Records.size());
  // The most significant byte goes first, so a count of 3 is written as 00 00 00 03.
  for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back(static_cast<uint8_t>(count >> shift));
  bytes.reserve(bytes.size() + players.Records.size() * kRecordSize);
  for (const PlayerRecord& record : players.Records) bytes.insert(bytes.end(), record.begin(), record.end());
  return bytes;
}

std::optional<CopiedPlayers> DecodeCopiedPlayers(std::span<const uint8_t> bytes) {
  if (bytes.size() < kHeaderSize || !std::equal(std::begin(kMagic), std::end(kMagic), bytes.begin()) ||
      bytes[4] != kVersion || (bytes[5] != sfRoster && bytes[5] != sfFranchise))
    return std::nullopt;
  uint64_t count = 0;
  // Bytes 6 to 9 are gathered big-endian into 64 bits, so count * kRecordSize cannot overflow for
  // any 32-bit count.
  for (size_t i = 6; i < kHeaderSize; ++i) count = count << 8 | bytes[i];
  if (count == 0 || bytes.size() - kHeaderSize != count * kRecordSize) return std::nullopt;
  CopiedPlayers players;
  players.Kind = static_cast<SaveFileKind>(bytes[5]);
  players.Records.resize(static_cast<size_t>(count));
  const uint8_t* at = bytes.data() + kHeaderSize;
  for (PlayerRecord& record : players.Records) {
    std::copy_n(at, kRecordSize, record.begin());
    at += kRecordSize;
  }
  return players;
}

PlayerRecord ReadPlayerFile(const std::string& fileName) {
  const std::vector<uint8_t> bytes = ReadWholeFile(fileName);
  const auto refuse = [&fileName](const std::string& reason) {
    return FileError(fileName, reason, "Cannot import \"" + fileName + "\": " + reason + ".");
  };
  if (bytes.size() != kRecordSize)
    throw refuse("it has " + std::to_string(bytes.size()) + " bytes, and a player file is one " +
                 std::to_string(kRecordSize) + "-byte record");
  PlayerRecord record;
  // The size check above guarantees there are exactly kRecordSize bytes to copy.
  std::copy(bytes.begin(), bytes.end(), record.begin());
  if (FindRecordField("Photo")->Load(record) == 0) throw refuse("its Photo is 0, which marks an empty slot");
  return record;
}

}  // namespace qvl
