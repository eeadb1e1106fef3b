// Writes compound files (the container of the old Office formats: a small
// file system of named streams inside one file) so that the Excel export
// can put its workbook stream where spreadsheet programs look for it.
//
// Only writing, and only what a new file needs: version 3 (512-byte
// sectors), streams directly in the root storage, no storages below it, no
// timestamps or class ids. Streams below 4096 bytes live in the mini stream
// (64-byte mini sectors), larger ones in regular sectors; the allocation
// table grows extension sectors for its sector list when it needs more than
// the header's 109 entries.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace qvl {

struct CompoundStream {
  // 1 to 31 UTF-16 units, none of '/', '\\', ':' and '!'; unique within the
  // file, ignoring the case of ASCII and Latin-1 letters.
  std::u16string Name;
  std::span<const uint8_t> Data;  // must stay valid during the call
};

// The whole file, streams in the given order. Raises std::invalid_argument
// for a name that breaks the rules above and std::length_error for a file
// that would pass the 4 GB the format's sector numbers can address.
std::vector<uint8_t> BuildCompoundFile(std::span<const CompoundStream> streams);

}  // namespace qvl
