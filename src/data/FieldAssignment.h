// The rules of assigning a value to a player field by its key ("Jersey",
// "Attribute4", "Ability24"), shared by every way a user types or imports
// values (qvl set, the table import), so that all of them accept and refuse
// exactly the same things with the same words.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "data/RecordLayout.h"

namespace qvl {

// A whole decimal number, optionally negative, with nothing else around it;
// none for anything else (and for a number too large to hold).
std::optional<int64_t> ParseWholeNumber(std::string_view text);

// The field a user may assign under key, or null with problem set to the
// sentence that says why not: "unknown field \"Foo\"", or for a field the
// save never writes "PlayerType is read-only: the save never writes it".
const RecordField* AssignableField(std::string_view key, std::string& problem);

// The value text gives field, or none with problem set to the sentence that
// says why it cannot be stored: not a whole number ("Jersey: \"abc\" is not
// a whole number"), outside the field's bit group ("Jersey value 200 does
// not fit (0..127)"), or Photo 0, which marks an empty slot. Spaces and tabs
// around the number are ignored (spreadsheets and shells leave them).
std::optional<int64_t> AssignedValue(const RecordField& field, std::string_view text, std::string& problem);

}  // namespace qvl
