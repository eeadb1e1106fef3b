// One opened save file of the game: a roster or a franchise save.
//
// Constructing it reads the file once into memory, recognises its kind from
// the marker at 49152 and decodes every occupied slot of the player table;
// the file is not held open afterwards. Save writes the loaded players back
// into their slots of the file as it is on disk at that moment and leaves
// every other byte alone.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "data/QVLTeam.h"

namespace qvl {

enum TSaveFileKind : uint8_t { sfRoster = 0, sfFranchise = 1, sfUnsupported = 2 };

inline constexpr int32_t kMarkerOffset = 49152;  // 0xC000
inline constexpr int32_t kMarkerLength = 32;
inline constexpr int32_t kRosterTableOffset = 53584;     // 0xD150
inline constexpr int32_t kFranchiseTableOffset = 54432;  // 0xD4A0
inline constexpr int32_t kSlotCount = 1554;

// The kind named by the marker text: the bytes at 49152 that exist, up to 32
// and up to the first zero byte; ".ROS" (case-sensitive) wins over ".FXG".
TSaveFileKind DetectFileKind(std::span<const uint8_t> file);

// The player table offset of a kind (0 for sfUnsupported).
int32_t TableOffsetOf(TSaveFileKind kind);

class TQuorvaleGameSave {
 public:
  // Reads and decodes fileName. Raises EFileError when it cannot be read and
  // EUnsupportedFileType ("Unsupported File Type!") when it carries no
  // marker; no object results.
  explicit TQuorvaleGameSave(std::string fileName);

  // Decodes a file image already in memory; fileName is only remembered
  // (for Save and for messages).
  TQuorvaleGameSave(std::string fileName, std::vector<uint8_t> contents);

  TQuorvaleGameSave(const TQuorvaleGameSave&) = delete;
  TQuorvaleGameSave& operator=(const TQuorvaleGameSave&) = delete;

  // Reads FileName as it is now, puts every loaded player into its slot and
  // replaces the file atomically. Every player is checked before anything is
  // written: a field outside its bit group raises ERangeError, a file that
  // cannot be read or replaced EFileError; either way the file on disk is
  // untouched and the players keep their edited values.
  void Save();

  // The save's bytes: contents with every loaded player encoded into its
  // slot (the image Save writes). Raises ERangeError like Save.
  void PatchPlayers(std::vector<uint8_t>& contents);

  TTeamList Teams{true};
  TPlayerList Players{true};
  std::string FileName;
  int32_t PlayerTableOffset = 0;
  TSaveFileKind FileKind = sfUnsupported;

 private:
  void Load(std::vector<uint8_t> contents);
};

}  // namespace qvl
