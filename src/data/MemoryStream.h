// A growable in-memory byte stream with a position: the file image that the
// loader decodes from and that a save patches before writing it out.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

namespace qvl {

class MemoryStream {
 public:
  MemoryStream() = default;
  explicit MemoryStream(std::vector<uint8_t> bytes) : FBytes(std::move(bytes)) {}

  size_t Position() const noexcept { return FPosition; }
  void Seek(size_t position) noexcept { FPosition = position; }
  size_t Size() const noexcept { return FBytes.size(); }

  // Copies up to out.size() bytes from the position and advances past them.
  // Bytes past the end are not read: out keeps what it held there, and the
  // result says how many bytes were copied.
  size_t Read(std::span<uint8_t> out) noexcept {
    size_t n = 0;
    if (FPosition < FBytes.size()) {
      n = std::min(out.size(), FBytes.size() - FPosition);
      std::memcpy(out.data(), FBytes.data() + FPosition, n);
    }
    FPosition += out.size();
    return n;
  }

  // Writes at the position and advances; a write past the end grows the
  // stream, filling any gap with zero bytes.
  void Write(std::span<const uint8_t> in) {
    if (FPosition + in.size() > FBytes.size()) FBytes.resize(FPosition + in.size(), 0);
    std::memcpy(FBytes.data() + FPosition, in.data(), in.size());
    FPosition += in.size();
  }

  const std::vector<uint8_t>& Bytes() const noexcept { return FBytes; }
  std::vector<uint8_t>& Bytes() noexcept { return FBytes; }

 private:
  std::vector<uint8_t> FBytes;
  size_t FPosition = 0;
};

}  // namespace qvl
