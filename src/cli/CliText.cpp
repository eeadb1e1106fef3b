/*
 * Counts the characters a UTF-8 text shows as, for aligning columns, and reads comma-separated
 * whole-number lists for the command line. ParseNumberList walks the text one comma at a time,
 * trims the spaces around each item, reads it with ParseWholeNumber, checks it against lo..hi and
 * keeps only its first occurrence.
 */
#include "cli/CliText.h"

#include <algorithm>
#include <stdexcept>

namespace qvl {

size_t Utf8Length(std::string_view text) {
  return static_cast<size_t>(std::count_if(text.begin(), text.end(), [](char ch) {
    // A byte counts unless it is a continuation byte (10xxxxxx): "é" is C3 A9, and A9 & C0 is
    // 0x80, so the pair counts as one character.
    return (static_cast<unsigned char>(ch) & 0xC0) != 0x80;
  }));
}

namespace {
std::string_view Trimmed(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}
}  // namespace

std::vector<int64_t> ParseNumberList(std::string_view text, int64_t lo, int64_t hi, std::string_view what) {
  std::vector<int64_t> numbers;
  size_t start = 0;
  while (true) {
    const size_t comma = text.find(',', start);
    const std::string_view item =
        Trimmed(text.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
    // An empty text, "1,,2" and a trailing comma as in "1,2," all produce an empty item and are
    // refused.
    if (item.empty()) throw std::invalid_argument("empty item in the list \"" + std::string(text) + "\"");
    const auto number = ParseWholeNumber(item);
    if (!number) throw std::invalid_argument("\"" + std::string(item) + "\" is not a number");
    if (*number < lo || *number > hi)
      throw std::invalid_argument(std::string(what) + " " + std::to_string(*number) + " is outside " +
                                  std::to_string(lo) + ".." + std::to_string(hi));
    // A repeated number must not make anything happen twice (a slot listed
    // twice would otherwise get a percentage applied twice).
    if (std::find(numbers.begin(), numbers.end(), *number) == numbers.end()) numbers.push_back(*number);
    if (comma == std::string_view::npos) break;
    // Continuing one past the comma means the last item runs from there to the end of the text.
    start = comma + 1;
  }
  return numbers;
}

}  // namespace qvl
