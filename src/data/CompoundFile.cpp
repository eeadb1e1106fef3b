#include "data/CompoundFile.h"

#include <algorithm>
#include <stdexcept>

namespace qvl {

namespace {

constexpr uint32_t kSectorSize = 512;
constexpr uint32_t kMiniSectorSize = 64;
constexpr uint32_t kMiniStreamCutoff = 4096;
constexpr uint32_t kEntriesPerSector = kSectorSize / 4;  // 128 sector numbers
constexpr uint32_t kHeaderDifatEntries = 109;
constexpr uint32_t kDirEntrySize = 128;

// Special sector numbers.
constexpr uint32_t kDifSect = 0xFFFFFFFC;
constexpr uint32_t kFatSect = 0xFFFFFFFD;
constexpr uint32_t kEndOfChain = 0xFFFFFFFE;
constexpr uint32_t kFreeSect = 0xFFFFFFFF;
constexpr uint32_t kNoStream = 0xFFFFFFFF;

constexpr uint8_t kTypeStream = 2;
constexpr uint8_t kTypeRoot = 5;
constexpr uint8_t kBlack = 1;

uint32_t CeilDiv(uint64_t n, uint64_t d) { return static_cast<uint32_t>((n + d - 1) / d); }

void Put16(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  b[at] = static_cast<uint8_t>(v);
  b[at + 1] = static_cast<uint8_t>(v >> 8);
}
void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
}

char16_t UpperCase(char16_t c) {
  if ((c >= u'a' && c <= u'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7)) return static_cast<char16_t>(c - 0x20);
  return c;
}

// The order of siblings in a directory tree: shorter names first, names of
// equal length by their upper-case code units.
bool NameLess(const std::u16string& a, const std::u16string& b) {
  if (a.size() != b.size()) return a.size() < b.size();
  for (size_t i = 0; i < a.size(); ++i) {
    const char16_t x = UpperCase(a[i]), y = UpperCase(b[i]);
    if (x != y) return x < y;
  }
  return false;
}

void CheckNames(std::span<const CompoundStream> streams) {
  for (size_t i = 0; i < streams.size(); ++i) {
    const std::u16string& name = streams[i].Name;
    if (name.empty() || name.size() > 31)
      throw std::invalid_argument("A compound file stream name must have 1 to 31 characters");
    if (name.find_first_of(u"/\\:!") != std::u16string::npos)
      throw std::invalid_argument("A compound file stream name must not contain / \\ : or !");
    for (size_t k = 0; k < i; ++k)
      if (!NameLess(name, streams[k].Name) && !NameLess(streams[k].Name, name))
        throw std::invalid_argument("Two compound file streams have the same name");
  }
}

// Links the directory entries sorted[lo, hi) into a balanced binary tree and
// returns the entry id of its root. Every node is black, which the format
// accepts for a tree used as a plain binary search tree.
uint32_t LinkTree(const std::vector<uint32_t>& sorted, size_t lo, size_t hi, std::vector<uint32_t>& left,
                  std::vector<uint32_t>& right) {
  if (lo >= hi) return kNoStream;
  const size_t mid = lo + (hi - lo) / 2;
  const uint32_t id = sorted[mid];
  left[id] = LinkTree(sorted, lo, mid, left, right);
  right[id] = LinkTree(sorted, mid + 1, hi, left, right);
  return id;
}

}  // namespace

std::vector<uint8_t> BuildCompoundFile(std::span<const CompoundStream> streams) {
  CheckNames(streams);
  const size_t count = streams.size();

  // Where each stream goes: its first (mini) sector and its number of
  // (mini) sectors.
  std::vector<uint32_t> start(count, kEndOfChain), sectors(count, 0);
  std::vector<bool> mini(count, false);
  uint64_t miniSectors = 0, bigSectors = 0;
  for (size_t i = 0; i < count; ++i) {
    const uint64_t size = streams[i].Data.size();
    if (size >= (uint64_t{1} << 32)) throw std::length_error("A compound file stream must stay below 4 GB");
    mini[i] = size < kMiniStreamCutoff;
    sectors[i] = CeilDiv(size, mini[i] ? kMiniSectorSize : kSectorSize);
    (mini[i] ? miniSectors : bigSectors) += sectors[i];
  }
  const uint32_t miniStreamSectors = CeilDiv(miniSectors * kMiniSectorSize, kSectorSize);
  const uint32_t miniFatSectors = CeilDiv(miniSectors * 4, kSectorSize);
  const uint32_t dirSectors = CeilDiv((count + 1) * kDirEntrySize, kSectorSize);
  const uint64_t contentSectors = uint64_t{dirSectors} + miniFatSectors + miniStreamSectors + bigSectors;

  // The allocation table must describe its own sectors and those of the
  // sector list's extension, so their counts depend on each other; both only
  // grow, so this settles after a step or two.
  uint32_t fatSectors = 0, difatSectors = 0;
  for (;;) {
    const uint64_t total = contentSectors + fatSectors + difatSectors;
    const uint32_t needFat = CeilDiv(total, kEntriesPerSector);
    const uint32_t needDifat =
        needFat > kHeaderDifatEntries ? CeilDiv(needFat - kHeaderDifatEntries, kEntriesPerSector - 1) : 0;
    if (needFat == fatSectors && needDifat == difatSectors) break;
    fatSectors = needFat;
    difatSectors = needDifat;
  }
  const uint64_t totalSectors = contentSectors + fatSectors + difatSectors;
  // Sector numbers from 0xFFFFFFFA up are markers.
  if (totalSectors >= 0xFFFFFFFA || (totalSectors + 1) * kSectorSize >= (uint64_t{1} << 32))
    throw std::length_error("A compound file must stay below 4 GB");

  // Sector layout: allocation table, its list's extension, directory, mini
  // allocation table, mini stream, then the large streams one after another.
  uint32_t next = 0;
  const uint32_t fatStart = next;
  next += fatSectors;
  const uint32_t difatStart = next;
  next += difatSectors;
  const uint32_t dirStart = next;
  next += dirSectors;
  const uint32_t miniFatStart = next;
  next += miniFatSectors;
  const uint32_t miniStreamStart = next;
  next += miniStreamSectors;
  uint32_t nextMini = 0;
  for (size_t i = 0; i < count; ++i) {
    if (sectors[i] == 0) continue;  // an empty stream owns no sector
    if (mini[i]) {
      start[i] = nextMini;
      nextMini += sectors[i];
    } else {
      start[i] = next;
      next += sectors[i];
    }
  }

  std::vector<uint32_t> fat(size_t{fatSectors} * kEntriesPerSector, kFreeSect);
  std::vector<uint32_t> miniFat(size_t{miniFatSectors} * kEntriesPerSector, kFreeSect);
  const auto chain = [](std::vector<uint32_t>& table, uint32_t first, uint32_t length) {
    for (uint32_t k = 0; k < length; ++k) table[first + k] = k + 1 < length ? first + k + 1 : kEndOfChain;
  };
  for (uint32_t k = 0; k < fatSectors; ++k) fat[fatStart + k] = kFatSect;
  for (uint32_t k = 0; k < difatSectors; ++k) fat[difatStart + k] = kDifSect;
  chain(fat, dirStart, dirSectors);
  chain(fat, miniFatStart, miniFatSectors);
  chain(fat, miniStreamStart, miniStreamSectors);
  for (size_t i = 0; i < count; ++i)
    if (sectors[i] > 0) chain(mini[i] ? miniFat : fat, start[i], sectors[i]);

  std::vector<uint8_t> file((size_t{1} + totalSectors) * kSectorSize, 0);
  const auto sectorAt = [](uint32_t sector) { return (size_t{sector} + 1) * kSectorSize; };

  // Header.
  static constexpr uint8_t kSignature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
  std::copy(std::begin(kSignature), std::end(kSignature), file.begin());
  Put16(file, 24, 0x003E);  // minor version
  Put16(file, 26, 0x0003);  // major version 3
  Put16(file, 28, 0xFFFE);  // little-endian
  Put16(file, 30, 9);       // 2^9 = 512-byte sectors
  Put16(file, 32, 6);       // 2^6 = 64-byte mini sectors
  Put32(file, 40, 0);       // directory sector count: always 0 in version 3
  Put32(file, 44, fatSectors);
  Put32(file, 48, dirStart);
  Put32(file, 52, 0);  // transaction signature
  Put32(file, 56, kMiniStreamCutoff);
  Put32(file, 60, miniFatSectors ? miniFatStart : kEndOfChain);
  Put32(file, 64, miniFatSectors);
  Put32(file, 68, difatSectors ? difatStart : kEndOfChain);
  Put32(file, 72, difatSectors);
  for (uint32_t k = 0; k < kHeaderDifatEntries; ++k)
    Put32(file, 76 + 4 * size_t{k}, k < fatSectors ? fatStart + k : kFreeSect);

  // The extension of the allocation table's sector list: 127 entries per
  // sector, then the number of the next such sector.
  for (uint32_t d = 0; d < difatSectors; ++d) {
    const size_t at = sectorAt(difatStart + d);
    for (uint32_t k = 0; k < kEntriesPerSector - 1; ++k) {
      const uint32_t index = kHeaderDifatEntries + d * (kEntriesPerSector - 1) + k;
      Put32(file, at + 4 * size_t{k}, index < fatSectors ? fatStart + index : kFreeSect);
    }
    Put32(file, at + kSectorSize - 4, d + 1 < difatSectors ? difatStart + d + 1 : kEndOfChain);
  }

  for (size_t k = 0; k < fat.size(); ++k) Put32(file, sectorAt(fatStart) + 4 * k, fat[k]);
  for (size_t k = 0; k < miniFat.size(); ++k) Put32(file, sectorAt(miniFatStart) + 4 * k, miniFat[k]);

  // Stream contents. Mini sectors follow one another through the mini
  // stream's regular sectors, which are consecutive, so each small stream is
  // one copy too.
  for (size_t i = 0; i < count; ++i) {
    if (sectors[i] == 0) continue;
    const size_t at = mini[i] ? sectorAt(miniStreamStart) + size_t{start[i]} * kMiniSectorSize : sectorAt(start[i]);
    std::copy(streams[i].Data.begin(), streams[i].Data.end(), file.begin() + static_cast<std::ptrdiff_t>(at));
  }

  // Directory: the root entry, then one entry per stream; the unused rest of
  // the last sector holds free entries.
  std::vector<uint32_t> left(count + 1, kNoStream), right(count + 1, kNoStream);
  std::vector<uint32_t> sorted;
  for (uint32_t id = 1; id <= count; ++id) sorted.push_back(id);
  std::sort(sorted.begin(), sorted.end(),
            [&](uint32_t a, uint32_t b) { return NameLess(streams[a - 1].Name, streams[b - 1].Name); });
  const uint32_t treeRoot = LinkTree(sorted, 0, sorted.size(), left, right);

  const auto entry = [&](uint32_t id, const std::u16string& name, uint8_t type, uint32_t child, uint32_t first,
                         uint32_t size) {
    const size_t at = sectorAt(dirStart) + size_t{id} * kDirEntrySize;
    for (size_t k = 0; k < name.size(); ++k) Put16(file, at + 2 * k, name[k]);
    Put16(file, at + 64, static_cast<uint32_t>((name.size() + 1) * 2));  // with the terminating zero
    file[at + 66] = type;
    file[at + 67] = kBlack;
    Put32(file, at + 68, left[id]);
    Put32(file, at + 72, right[id]);
    Put32(file, at + 76, child);
    Put32(file, at + 116, first);
    Put32(file, at + 120, size);  // the high half stays 0 in version 3
  };
  entry(0, u"Root Entry", kTypeRoot, treeRoot, miniStreamSectors ? miniStreamStart : kEndOfChain,
        static_cast<uint32_t>(miniSectors * kMiniSectorSize));
  for (uint32_t id = 1; id <= count; ++id)
    entry(id, streams[id - 1].Name, kTypeStream, kNoStream, start[id - 1],
          static_cast<uint32_t>(streams[id - 1].Data.size()));
  for (size_t id = count + 1; id < size_t{dirSectors} * (kSectorSize / kDirEntrySize); ++id) {
    const size_t at = sectorAt(dirStart) + id * kDirEntrySize;
    Put32(file, at + 68, kNoStream);
    Put32(file, at + 72, kNoStream);
    Put32(file, at + 76, kNoStream);
  }
  return file;
}

}  // namespace qvl
