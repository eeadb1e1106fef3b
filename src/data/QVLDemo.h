// A complete demo save file made from nothing: what a newcomer opens without
// a game file, and what the benchmarks and examples run on.
#pragma once

#include <cstdint>
#include <vector>

#include "data/QVLGameSave.h"

namespace qvl {

// The bytes of a deterministic demo save of the given kind (sfRoster or
// sfFranchise): the kind marker, the full 1554-slot player table with about
// 1,500 fictional players (a few slots empty) and their names stored as the
// game stores them, using both name adjustments. The same kind always gives
// the same bytes.
std::vector<uint8_t> MakeDemoSave(TSaveFileKind kind);

}  // namespace qvl
