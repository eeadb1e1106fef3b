// Small text conversions of the qvl tool: how it prints player values and
// how it reads the numbers a user types.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/FieldAssignment.h"  // ParseWholeNumber, which the lists below read with

namespace qvl {

// The number of characters a UTF-8 text shows as (for aligning columns).
size_t Utf8Length(std::string_view text);

// A comma-separated list of whole numbers, each within lo..hi. what names
// the numbers in the message ("tier code"). Raises std::invalid_argument
// with a message for the user when an item is empty, not a number or out of
// range. The numbers are kept in the order given, each once.
std::vector<int64_t> ParseNumberList(std::string_view text, int64_t lo, int64_t hi, std::string_view what);

}  // namespace qvl
