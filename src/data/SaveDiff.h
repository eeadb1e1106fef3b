// Two saves compared slot by slot, over every column of the player table
// (PlayerTable.h) but SlotIndex. The comparison is a plain structure; qvl
// diff renders it as text or JSON, and any other front may show it as it
// likes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "data/PlayerTable.h"
#include "data/SaveFile.h"

namespace qvl {

struct ValueDifference {
  const TableColumn* Column = nullptr;
  TableValue Old;  // numbers, or names as the saves hold them (Latin-1)
  TableValue New;
};

struct PlayerDifference {
  int32_t Slot = 0;
  std::string FirstName;  // the player's names in the old save (Latin-1)
  std::string LastName;
  std::vector<ValueDifference> Values;  // in table column order, never empty
};

// A slot that holds a player in one of the saves only.
struct LonePlayer {
  int32_t Slot = 0;
  std::string FirstName;  // Latin-1
  std::string LastName;
};

struct SaveDifference {
  std::vector<PlayerDifference> Changed;  // in slot order
  std::vector<LonePlayer> OnlyInOld;      // in slot order
  std::vector<LonePlayer> OnlyInNew;
  // Whether the files differ anywhere outside the records of the slots that
  // hold a player in either save (also when their sizes or kinds differ).
  // Names live outside the records, so a changed name makes this true too.
  bool OtherBytesDiffer = false;

  size_t ValueCount() const;
};

// Compares the players both saves hold as loaded (their fields as they are
// now, which for a save just opened is the file) and the bytes each was
// loaded from. The saves may be of different kinds.
SaveDifference CompareSaves(const SaveFile& oldSave, const SaveFile& newSave);

}  // namespace qvl
