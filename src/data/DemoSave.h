// A complete demo save file made from nothing: what a newcomer opens without
// a game file, and what the benchmarks and examples run on.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "data/SaveFile.h"

namespace qvl {

// The bytes of a deterministic demo save of the given kind (sfRoster or
// sfFranchise): the kind marker, the full 1554-slot player table with about
// 1,500 fictional players (a few slots empty) and their names stored as the
// game stores them, using both name adjustments. The same kind always gives
// the same bytes.
// Raises std::invalid_argument for sfUnsupported.
std::vector<uint8_t> MakeDemoSave(SaveFileKind kind);

// One player of the demo as it was written: its slot, its names, and the
// adjustment (24576 or 32768) that each name reference needs.
struct DemoPlayer {
  int32_t SlotIndex = 0;
  std::string FirstName;
  std::string LastName;
  int32_t LastNameAdjustment = 0;
  int32_t FirstNameAdjustment = 0;
};

// The players MakeDemoSave writes, in slot order; the same for both kinds.
std::vector<DemoPlayer> DemoPlayers();

}  // namespace qvl
