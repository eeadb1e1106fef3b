// Removing characters from text, as the validated edits do with the
// characters a number may carry for show (currency signs, group separators).
#pragma once

#include <string>
#include <string_view>

namespace util {

// text without the characters of chars; without caseSensitive an ASCII
// letter also removes its other case.
std::string StripChars(std::string_view text, std::string_view chars, bool caseSensitive);

}  // namespace util
