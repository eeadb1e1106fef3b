// libFuzzer target for loading a save file.
//
// Checked on every input that loads:
//   - re-encoding the unedited players (PatchPlayers) gives back exactly the
//     file image that was loaded, byte for byte (apart from the zeros that
//     complete a last record cut short by the end of the file);
//   - every player's birth date is either a date, no date, or ConvertError;
//   - the texts built from a player (full name, abilities) can be built.
// Inputs that do not load must fail with an QvlError; anything else that
// escapes is a crash.
//
// Input format. A save file only means something from 49152 on (the kind
// marker) and a real one is over half a megabyte, far beyond what a fuzzer
// mutates well. So an input of 60000 bytes or more is taken as a whole file,
// and a shorter one as a recipe that edits a demo save:
//
//   byte 0        control bits
//                   bit 0     base: 0 roster demo, 1 franchise demo
//                   bits 1-2  marker: 0 as made, 1 the other kind's marker
//                             (the table is then read at the wrong offset),
//                             2 marker erased, 3 both markers in one text
//                   bit 3     cut the file short at the end offset below
//                   bits 4-7  all set: the full table; otherwise only
//                             every 32nd slot stays occupied, which keeps
//                             runs fast
//   bytes 1-3     end offset (24-bit big-endian) for bit 3
//   then edits    [offset: 24-bit big-endian][length: 1 byte][bytes...]
//                 overwriting the image; a truncated last edit writes what
//                 it has
//
// Offsets count from the marker (49152) and wrap at the image's end, so every
// offset the fuzzer picks lands on the marker, a player record or a name.
// From the marker, slot s of a roster record starts at 4432 + 332 * s
// (franchise: 5280 + 332 * s) and the names at 524288.
//
// Seeds: run the binary with QVL_FUZZ_WRITE_SEEDS=<folder> and it writes a
// small seed corpus of recipes into the folder and exits.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>
#include <vector>

#include "data/DemoSave.h"
#include "data/Errors.h"
#include "data/SaveFile.h"
#include "data/Player.h"
#include "data/RecordLayout.h"

namespace {

constexpr size_t kWholeFileSize = 60000;

std::vector<uint8_t> MakeBase(qvl::SaveFileKind kind, bool fullTable) {
  std::vector<uint8_t> image = qvl::MakeDemoSave(kind);
  if (!fullTable) {
    const qvl::RecordField* photo = qvl::FindRecordField("Photo");
    const size_t table = static_cast<size_t>(qvl::TableOffsetOf(kind));
    for (size_t slot = 0; slot < qvl::kSlotCount; ++slot) {
      if (slot % 32 == 0) continue;
      std::span<uint8_t, qvl::kRecordSize> record(image.data() + table + slot * qvl::kRecordSize,
                                                  qvl::kRecordSize);
      photo->Store(record, 0);
    }
  }
  return image;
}

const std::vector<uint8_t>& Base(unsigned control) {
  static const std::vector<uint8_t> bases[4] = {MakeBase(qvl::sfRoster, false), MakeBase(qvl::sfFranchise, false),
                                                MakeBase(qvl::sfRoster, true), MakeBase(qvl::sfFranchise, true)};
  const bool fullTable = (control >> 4) == 0xF;
  return bases[(control & 1) | (fullTable ? 2u : 0u)];
}

void WriteMarker(std::vector<uint8_t>& image, const std::string& text) {
  std::memset(image.data() + qvl::kMarkerOffset, 0, qvl::kMarkerLength);
  std::memcpy(image.data() + qvl::kMarkerOffset, text.data(), text.size());
}

std::vector<uint8_t> ImageFromRecipe(const uint8_t* data, size_t size) {
  const unsigned control = size > 0 ? data[0] : 0;
  std::vector<uint8_t> image = Base(control);
  const bool franchise = control & 1;
  switch (control >> 1 & 3) {
    case 1: WriteMarker(image, franchise ? "QVLDEMO.ROS" : "QVLDEMO.FXG"); break;
    case 2: WriteMarker(image, ""); break;
    case 3: WriteMarker(image, "QVLDEMO.FXG.ROS"); break;
    default: break;
  }

  const size_t span = image.size() - qvl::kMarkerOffset;
  auto offsetAt = [&](size_t i) {
    const size_t v = size_t{data[i]} << 16 | size_t{data[i + 1]} << 8 | data[i + 2];
    return qvl::kMarkerOffset + v % span;
  };
  size_t end = image.size();
  if ((control & 8) && size >= 4) end = offsetAt(1);

  for (size_t i = 4; i + 4 <= size;) {
    const size_t at = offsetAt(i);
    const size_t length = std::min<size_t>(data[i + 3], size - (i + 4));
    for (size_t k = 0; k < length && at + k < image.size(); ++k) image[at + k] = data[i + 4 + k];
    i += 4 + length;
  }
  image.resize(end);
  return image;
}

void CheckLoaded(qvl::SaveFile& save, const std::vector<uint8_t>& image) {
  std::vector<uint8_t> patched = image;
  save.PatchPlayers(patched);
  // A record cut short by the end of the file but with its Photo inside is
  // loaded with zeros for the missing bytes, and writing it back appends
  // those zeros: the only way the image may change.
  // memcmp rather than a loop: the fuzzer traces every comparison in a loop,
  // which over half a megabyte would dominate each run.
  if (patched.size() < image.size() || std::memcmp(patched.data(), image.data(), image.size()) != 0) std::abort();
  if (patched.size() > image.size()) {
    const qvl::Player* last = save.Players.Items(save.Players.Count() - 1);
    if (static_cast<size_t>(last->FilePosition) + qvl::kRecordSize != patched.size()) std::abort();
    const std::vector<uint8_t> zeros(patched.size() - image.size(), 0);
    if (std::memcmp(patched.data() + image.size(), zeros.data(), zeros.size()) != 0) std::abort();
  }

  for (const qvl::Player* p : save.Players) {
    try {
      (void)p->GetBirthDate();
    } catch (const qvl::ConvertError&) {
    }
    if (p->FullName().size() != p->FirstName.size() + 1 + p->LastName.size()) std::abort();
    (void)p->AbilitiesText();
  }
}

void WriteSeed(const std::filesystem::path& dir, const std::string& name, const std::vector<uint8_t>& bytes) {
  std::ofstream out(dir / name, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Recipes that each reach a different part of the loader.
void WriteSeeds(const std::filesystem::path& dir) {
  std::filesystem::create_directories(dir);
  auto edit = [](std::vector<uint8_t> recipe, uint32_t offset, std::vector<uint8_t> bytes) {
    recipe.insert(recipe.end(), {static_cast<uint8_t>(offset >> 16), static_cast<uint8_t>(offset >> 8),
                                 static_cast<uint8_t>(offset), static_cast<uint8_t>(bytes.size())});
    recipe.insert(recipe.end(), bytes.begin(), bytes.end());
    return recipe;
  };
  const uint32_t rosterSlot0 = qvl::kRosterTableOffset - qvl::kMarkerOffset;
  const uint32_t names = 0x8C000 - qvl::kMarkerOffset;
  WriteSeed(dir, "roster", {0, 0, 0, 0});
  WriteSeed(dir, "franchise", {1, 0, 0, 0});
  WriteSeed(dir, "roster-full", {0xF0, 0, 0, 0});
  WriteSeed(dir, "wrong-marker", {2, 0, 0, 0});
  WriteSeed(dir, "no-marker", {4, 0, 0, 0});
  WriteSeed(dir, "both-markers", {7, 0, 0, 0});
  // Cut inside the table, and inside the marker.
  WriteSeed(dir, "cut-table", {8, 0, 0x40, 0});
  WriteSeed(dir, "cut-marker", {8, 0, 0, 6});
  // Slot 0's name references pointing far away and backwards.
  WriteSeed(dir, "references", edit({0, 0, 0, 0}, rosterSlot0, {0x7F, 0xFF, 0xFF, 0xF0, 0x80, 0, 0, 0}));
  // A name with two spaces and a digit, forcing the retry.
  WriteSeed(dir, "names", edit({0, 0, 0, 0}, names, {'A', 0, ' ', 0, 'b', 0, ' ', 0, '7', 0, 0, 0}));
  // Packed words and the birth date word of slot 32 all ones: month 15.
  WriteSeed(dir, "packed", edit({0, 0, 0, 0}, rosterSlot0 + 32 * qvl::kRecordSize + 12,
                                std::vector<uint8_t>(14, 0xFF)));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  if (const char* dir = std::getenv("QVL_FUZZ_WRITE_SEEDS")) {
    WriteSeeds(dir);
    std::exit(0);
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<uint8_t> image =
      size >= kWholeFileSize ? std::vector<uint8_t>(data, data + size) : ImageFromRecipe(data, size);
  try {
    qvl::SaveFile save("fuzz", image);
    CheckLoaded(save, image);
  } catch (const qvl::UnsupportedFileType&) {
    // No marker: the only way a loaded image may be refused.
  }
  return 0;
}
