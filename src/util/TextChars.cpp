/*
 * Removes chosen characters from text byte by byte, using a 256-entry table of the bytes to drop,
 * built once from chars.
 */
#include "util/TextChars.h"

#include <bitset>

namespace util {

std::string StripChars(std::string_view text, std::string_view chars, bool caseSensitive) {
  std::bitset<256> drop;
  for (char ch : chars) {
    const auto c = static_cast<unsigned char>(ch);
    drop.set(c);
    if (!caseSensitive) {
      // Folding moves only ASCII letters, by the 32 between the cases; every other byte is dropped
      // exactly as given.
      if (c >= 'A' && c <= 'Z') drop.set(c + 32);
      if (c >= 'a' && c <= 'z') drop.set(c - 32);
    }
  }
  std::string result;
  for (char ch : text)
    if (!drop.test(static_cast<unsigned char>(ch))) result.push_back(ch);
  return result;
}

}  // namespace util
