// Players carried out of one save and into another: the records a copy puts
// on the clipboard, and the 332-byte player file that Export Player writes
// and Import Player reads.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "data/PlayerSnapshot.h"
#include "data/SaveFile.h"

namespace qvl {

// The players of one copy: their whole records, in the order they were
// copied, and the kind of the save they came from.
struct CopiedPlayers {
  SaveFileKind Kind = sfRoster;
  std::vector<PlayerRecord> Records;
};

// The clipboard form of a copy: "QVLP", a format version byte (1), the kind
// byte, the number of records as a big-endian 32-bit number, then the
// records one after another.
std::vector<uint8_t> EncodeCopiedPlayers(const CopiedPlayers& players);

// The copy in bytes, or none when they are not exactly such a form (another
// version, a kind other than roster or franchise, no records, a length that
// does not match the count). Clipboard contents come from any program, so
// nothing is assumed.
std::optional<CopiedPlayers> DecodeCopiedPlayers(std::span<const uint8_t> bytes);

// The record of the player file fileName. Raises FileError naming the file
// when it cannot be read, when it is not 332 bytes long, or when its Photo
// is 0 (the mark of an empty slot, which no player may take).
PlayerRecord ReadPlayerFile(const std::string& fileName);

}  // namespace qvl
