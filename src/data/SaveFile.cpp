#include "data/SaveFile.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>

#include "data/Errors.h"
#include "data/FileIO.h"
#include "data/RecordLayout.h"

namespace qvl {

SaveFileKind DetectFileKind(std::span<const uint8_t> file) {
  std::string marker;
  for (int32_t i = 0; i < kMarkerLength; ++i) {
    const size_t at = static_cast<size_t>(kMarkerOffset + i);
    if (at >= file.size() || file[at] == 0) break;
    marker.push_back(static_cast<char>(file[at]));
  }
  if (marker.find(".ROS") != std::string::npos) return sfRoster;
  if (marker.find(".FXG") != std::string::npos) return sfFranchise;
  return sfUnsupported;
}

int32_t TableOffsetOf(SaveFileKind kind) {
  switch (kind) {
    case sfRoster: return kRosterTableOffset;
    case sfFranchise: return kFranchiseTableOffset;
    default: return 0;
  }
}

SaveFile::SaveFile(std::string fileName) : FileName(std::move(fileName)) {
  Load(ReadWholeFile(FileName));
}

SaveFile::SaveFile(std::string fileName, std::vector<uint8_t> contents)
    : FileName(std::move(fileName)) {
  Load(std::move(contents));
}

void SaveFile::Load(std::vector<uint8_t> contents) {
  FileKind = DetectFileKind(contents);
  if (FileKind == sfUnsupported) throw UnsupportedFileType(FileName);
  PlayerTableOffset = TableOffsetOf(FileKind);

  MemoryStream stream(std::move(contents));
  Players.Reserve(kSlotCount);
  for (int32_t slot = 0; slot < kSlotCount; ++slot) {
    const size_t position = static_cast<size_t>(PlayerTableOffset) + static_cast<size_t>(slot) * kRecordSize;
    // An empty slot (Photo 0) would be decoded only to be dropped again.
    if (Player::PeekPhoto(stream, position) <= 0) continue;
    stream.Seek(position);
    Players.Add(std::make_unique<Player>(slot, stream));
  }
  // Kept to tell, at save time, whether another program changed the file
  // and which players this save changed.
  FLoaded = std::move(stream.Bytes());
}

void SaveFile::PatchPlayers(std::vector<uint8_t>& contents) {
  for (Player* player : Players) player->CheckFields();
  MemoryStream stream(std::move(contents));
  for (Player* player : Players) {
    stream.Seek(static_cast<size_t>(PlayerTableOffset) + static_cast<size_t>(player->SlotIndex) * kRecordSize);
    player->WriteTo(stream);
  }
  contents = std::move(stream.Bytes());
}

namespace {

// What a save refuses to write: a field outside its bit group, and Photo 0,
// which the loader takes for an empty slot, so that the player would vanish
// from the file with the next load.
void CheckPlayerForSave(const Player& player) {
  player.CheckFields();
  if (player.Photo == 0)
    throw RangeError("Player in slot " + std::to_string(player.SlotIndex) +
                      ": Photo 0 marks an empty slot; the player would vanish from the file");
}

}  // namespace

std::vector<SaveFile::ChangedRecord> SaveFile::EncodeChanged() const {
  for (const Player* player : Players) CheckPlayerForSave(*player);
  std::vector<ChangedRecord> changed;
  std::array<uint8_t, kRecordSize> loaded{};
  ChangedRecord now{};
  for (const Player* player : Players) {
    // Bytes past the end of the loaded file read as zero, as at load.
    const size_t position = static_cast<size_t>(PlayerTableOffset) + static_cast<size_t>(player->SlotIndex) * kRecordSize;
    loaded.fill(0);
    if (position < FLoaded.size())
      std::memcpy(loaded.data(), FLoaded.data() + position, std::min<size_t>(kRecordSize, FLoaded.size() - position));
    now.Slot = player->SlotIndex;
    now.Bytes = player->RawRecord;
    EncodeFields(*player, now.Bytes);
    if (now.Bytes != loaded) changed.push_back(now);
  }
  return changed;
}

std::vector<int32_t> SaveFile::ChangedSlots() const {
  std::vector<int32_t> slots;
  for (const ChangedRecord& record : EncodeChanged()) slots.push_back(record.Slot);
  return slots;
}

std::vector<uint8_t> SaveFile::ReadForSave() const {
  std::vector<uint8_t> current = ReadWholeFile(FileName);
  const auto refuse = [this](const std::string& reason) {
    throw FileError(FileName, reason, "Cannot save file \"" + FileName + "\". " + reason);
  };
  // Records written at this kind's table offset would land in the middle of
  // the other kind's data.
  if (DetectFileKind(current) != FileKind)
    refuse("It has been replaced by a file of another kind since it was opened; nothing was written");
  const size_t tableEnd = static_cast<size_t>(PlayerTableOffset) + static_cast<size_t>(kSlotCount) * kRecordSize;
  if (current.size() < std::min(FLoaded.size(), tableEnd))
    refuse("It has become too short for its player table since it was opened; nothing was written");
  return current;
}

void SaveFile::WriteChanged(std::vector<uint8_t> contents, const std::vector<ChangedRecord>& changed,
                            const std::string& target) {
  MemoryStream stream(std::move(contents));
  for (const ChangedRecord& record : changed) {
    stream.Seek(static_cast<size_t>(PlayerTableOffset) + static_cast<size_t>(record.Slot) * kRecordSize);
    stream.Write(record.Bytes);
  }
  WriteFileAtomically(target, stream.Bytes(), BackupFolder);
  FLoaded = std::move(stream.Bytes());
  // The players hold what the file now holds; both lists are in list order.
  size_t next = 0;
  for (Player* player : Players) {
    if (next == changed.size()) break;
    if (changed[next].Slot == player->SlotIndex) player->RawRecord = changed[next++].Bytes;
  }
}

void SaveFile::Save() {
  // The players are checked before the file is even read, so a value that
  // does not fit is reported before any question about the file.
  const std::vector<ChangedRecord> changed = EncodeChanged();
  std::vector<uint8_t> current = ReadForSave();
  if (current != FLoaded) throw FileChangedOnDisk(FileName);
  WriteChanged(std::move(current), changed, FileName);
}

void SaveFile::SaveOverChanges() {
  const std::vector<ChangedRecord> changed = EncodeChanged();
  WriteChanged(ReadForSave(), changed, FileName);
  AdoptContents(changed);
}

void SaveFile::SaveAs(const std::string& newName) {
  const std::vector<ChangedRecord> changed = EncodeChanged();
  // FLoaded is moved into the write only once it has succeeded.
  WriteChanged(FLoaded, changed, newName);
  FileName = newName;
}

void SaveFile::AdoptContents(const std::vector<ChangedRecord>& changed) {
  // Players this save changed keep their objects; every other slot is read
  // again from what the file now holds.
  std::vector<bool> isChanged(kSlotCount, false);
  for (const ChangedRecord& record : changed) isChanged[static_cast<size_t>(record.Slot)] = true;
  std::vector<Player*> kept(kSlotCount, nullptr);
  for (Player* player : Players)
    if (isChanged[static_cast<size_t>(player->SlotIndex)]) kept[static_cast<size_t>(player->SlotIndex)] = player;

  MemoryStream stream(std::move(FLoaded));
  std::vector<std::unique_ptr<Player>> fresh;
  std::vector<Player*> order;
  for (int32_t slot = 0; slot < kSlotCount; ++slot) {
    if (Player* player = kept[static_cast<size_t>(slot)]) {
      order.push_back(player);
      continue;
    }
    const size_t position = static_cast<size_t>(PlayerTableOffset) + static_cast<size_t>(slot) * kRecordSize;
    if (Player::PeekPhoto(stream, position) <= 0) continue;
    stream.Seek(position);
    fresh.push_back(std::make_unique<Player>(slot, stream));
    order.push_back(fresh.back().get());
  }
  FLoaded = std::move(stream.Bytes());
  Players.Replace(order);
  for (auto& player : fresh) player.release();
}

}  // namespace qvl
