// One opened save file of the game: a roster or a franchise save.
//
// Constructing it reads the file once into memory, recognises its kind from
// the marker at 49152 and decodes every occupied slot of the player table;
// the file is not held open afterwards. Save writes the loaded players back
// into their slots of the file as it is on disk at that moment and leaves
// every other byte alone.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "data/Errors.h"
#include "data/PlayerList.h"

namespace qvl {

enum SaveFileKind : uint8_t { sfRoster = 0, sfFranchise = 1, sfUnsupported = 2 };

inline constexpr int32_t kMarkerOffset = 49152;  // 0xC000
inline constexpr int32_t kMarkerLength = 32;
inline constexpr int32_t kRosterTableOffset = 53584;     // 0xD150
inline constexpr int32_t kFranchiseTableOffset = 54432;  // 0xD4A0
inline constexpr int32_t kSlotCount = 1554;

// The kind named by the marker text: the bytes at 49152 that exist, up to 32
// and up to the first zero byte; ".ROS" (case-sensitive) wins over ".FXG".
SaveFileKind DetectFileKind(std::span<const uint8_t> file);

// The player table offset of a kind (0 for sfUnsupported).
int32_t TableOffsetOf(SaveFileKind kind);

class SaveFile {
 public:
  // Reads and decodes fileName. Raises FileError when it cannot be read and
  // UnsupportedFileType ("Unsupported File Type!") when it carries no
  // marker; no object results.
  explicit SaveFile(std::string fileName);

  // Decodes a file image already in memory; fileName is only remembered
  // (for Save and for messages).
  SaveFile(std::string fileName, std::vector<uint8_t> contents);

  SaveFile(const SaveFile&) = delete;
  SaveFile& operator=(const SaveFile&) = delete;

  // Writes the players this save changed (see ChangedSlots) into their
  // slots of the file as it is now and replaces the file atomically. Every
  // player is checked before anything is written: a field outside its bit
  // group (or Photo 0, which would empty the slot) raises RangeError.
  // Before writing, the file is read again and compared with the bytes it
  // was loaded from (or last saved as):
  // - a file of the other kind, or one now too short for the player table,
  //   raises FileError and nothing is written;
  // - any other difference raises FileChangedOnDisk, and nothing is
  //   written: the caller may ask the user and then call SaveOverChanges.
  // On every failure the file on disk is untouched and the players keep
  // their edited values.
  void Save();

  // Save for a file another program has changed since it was loaded: only
  // the players this save changed are written into the file's current
  // contents, so the other program's changes to every other player
  // survive. Afterwards this save holds the file as written: every player
  // it had not changed is read again from the file (a slot the other
  // program emptied loses its player, a slot it filled gains one), so the
  // caller must show Players anew. Raises as Save does, but never
  // FileChangedOnDisk.
  void SaveOverChanges();

  // Writes this save with its changes to newName, which from then on is the
  // file this save edits (FileName). The new file is the bytes this save
  // was loaded from (or last saved as) with the changed players written in,
  // whatever the original holds now and whether it still exists; the
  // original is not touched. An existing newName is replaced as Save
  // replaces a file. Raises as Save does, naming newName, but never
  // FileChangedOnDisk; on failure FileName stays as it was.
  void SaveAs(const std::string& newName);

  // The slots of the loaded players whose record, encoded now, differs from
  // the bytes the file was loaded from (or last saved as), in list order.
  // Raises RangeError for a field that does not fit.
  std::vector<int32_t> ChangedSlots() const;

  // The save's bytes: contents with every loaded player encoded into its
  // slot (the image Save writes for an unchanged file). Raises RangeError
  // like Save.
  void PatchPlayers(std::vector<uint8_t>& contents);

  // The bytes the file held when it was loaded, or when this save last
  // wrote it.
  const std::vector<uint8_t>& LoadedBytes() const { return FLoaded; }

  // Where the old contents of a file with several hard links are copied
  // before it is written in place; empty: DefaultBackupFolder().
  std::string BackupFolder;

  TeamList Teams{true};
  PlayerList Players{true};
  std::string FileName;
  int32_t PlayerTableOffset = 0;
  SaveFileKind FileKind = sfUnsupported;

 private:
  void Load(std::vector<uint8_t> contents);
  std::vector<uint8_t> ReadForSave() const;
  // A changed player's slot and its record as it will be written.
  struct ChangedRecord {
    int32_t Slot;
    std::array<uint8_t, kRecordSize> Bytes;
  };
  // Checks every player and encodes each; those whose record differs from
  // the loaded bytes, in list order.
  std::vector<ChangedRecord> EncodeChanged() const;
  // Writes contents with the changed records into target.
  void WriteChanged(std::vector<uint8_t> contents, const std::vector<ChangedRecord>& changed,
                    const std::string& target);
  void AdoptContents(const std::vector<ChangedRecord>& changed);

  std::vector<uint8_t> FLoaded;
};

}  // namespace qvl
