/*
 * Loads a save image into a list of decoded players and writes them back into the same file. Both
 * constructors pass the image to Load, which picks the kind from the marker and takes that kind's
 * table offset. It then decodes each slot whose photo value is positive. Save rereads the file,
 * and PatchPlayers overwrites each loaded player's slot. Load and PatchPlayers place slot N at the
 * table offset plus N record sizes.
 */
#include "data/QVLGameSave.h"

#include <algorithm>

#include "data/QVLErrors.h"
#include "data/QVLFileIO.h"

namespace qvl {

TSaveFileKind DetectFileKind(std::span<const uint8_t> file) {
  std::string marker;
  // Takes at most kMarkerLength bytes, stopping early at a zero byte or the end of the file; a
  // short file gives a shorter or empty marker and so sfUnsupported.
  for (int32_t i = 0; i < kMarkerLength; ++i) {
    const size_t at = static_cast<size_t>(kMarkerOffset + i);
    if (at >= file.size() || file[at] == 0) break;
    marker.push_back(static_cast<char>(file[at]));
  }
  // ".ROS" is tested first, so a marker holding both is a roster.
  if (marker.find(".ROS") != std::string::npos) return sfRoster;
  if (marker.find(".FXG") != std::string::npos) return sfFranchise;
  return sfUnsupported;
}

int32_t TableOffsetOf(TSaveFileKind kind) {
  switch (kind) {
    case sfRoster: return kRosterTableOffset;
    case sfFranchise: return kFranchiseTableOffset;
    default: return 0;
  }
}

TQuorvaleGameSave::TQuorvaleGameSave(std::string fileName) : FileName(std::move(fileName)) {
  Load(ReadWholeFile(FileName));
}

TQuorvaleGameSave::TQuorvaleGameSave(std::string fileName, std::vector<uint8_t> contents)
    : FileName(std::move(fileName)) {
  Load(std::move(contents));
}

void TQuorvaleGameSave::Load(std::vector<uint8_t> contents) {
  FileKind = DetectFileKind(contents);
  if (FileKind == sfUnsupported) throw EUnsupportedFileType(FileName);
  PlayerTableOffset = TableOffsetOf(FileKind);

  TMemoryStream stream(std::move(contents));
  Players.Reserve(kSlotCount);
  for (int32_t slot = 0; slot < kSlotCount; ++slot) {
    const size_t position = static_cast<size_t>(PlayerTableOffset) + static_cast<size_t>(slot) * kRecordSize;
    // An empty slot (Photo 0) would be decoded only to be dropped again.
    if (TQVLPlayer::PeekPhoto(stream, position) <= 0) continue;
    stream.Seek(position);
    Players.Add(std::make_unique<TQVLPlayer>(slot, stream));
  }
}

void TQuorvaleGameSave::PatchPlayers(std::vector<uint8_t>& contents) {
  // Every check runs before the stream takes contents, so an ERangeError leaves the caller's image
  // as it was.
  for (TQVLPlayer* player : Players) player->CheckFields();
  TMemoryStream stream(std::move(contents));
  for (TQVLPlayer* player : Players) {
    stream.Seek(static_cast<size_t>(PlayerTableOffset) + static_cast<size_t>(player->SlotIndex) * kRecordSize);
    player->WriteTo(stream);
  }
  contents = std::move(stream.Bytes());
}

void TQuorvaleGameSave::Save() {
  // Rereads instead of keeping the loaded image, so bytes outside the player slots are the disk's
  // current ones.
  std::vector<uint8_t> contents = ReadWholeFile(FileName);
  PatchPlayers(contents);
  WriteFileAtomically(FileName, contents);
}

}  // namespace qvl
