/*
 * Checks typed key and value text against a player field before anything is stored.
 * AssignableField turns a key into a field only when it exists and is Encoded; AssignedValue then
 * parses the trimmed text and checks it against that field. Each refusal fills problem with a
 * sentence and returns none.
 */
#include "data/FieldAssignment.h"

#include <charconv>

namespace qvl {

std::optional<int64_t> ParseWholeNumber(std::string_view text) {
  int64_t value = 0;
  const char* first = text.data();
  const char* last = text.data() + text.size();
  const auto [end, ec] = std::from_chars(first, last, value);
  // from_chars takes no leading '+' or space, so "+5" and " 5" stop at the first character and are
  // refused here; AssignedValue trims spaces and tabs before calling this.
  if (text.empty() || ec != std::errc() || end != last) return std::nullopt;
  return value;
}

const RecordField* AssignableField(std::string_view key, std::string& problem) {
  const RecordField* field = FindRecordField(key);
  if (!field) {
    problem = "unknown field \"" + std::string(key) + "\"";
    return nullptr;
  }
  if (!field->Encoded) {
    problem = std::string(key) + " is read-only: the save never writes it";
    return nullptr;
  }
  return field;
}

std::optional<int64_t> AssignedValue(const RecordField& field, std::string_view text, std::string& problem) {
  const auto name = [&field] { return std::string(field.Name); };
  std::string_view number = text;
  while (!number.empty() && (number.front() == ' ' || number.front() == '\t')) number.remove_prefix(1);
  while (!number.empty() && (number.back() == ' ' || number.back() == '\t')) number.remove_suffix(1);
  const auto value = ParseWholeNumber(number);
  if (!value) {
    // The message quotes the text as typed, spaces included, not the trimmed number.
    problem = name() + ": \"" + std::string(text) + "\" is not a whole number";
    return std::nullopt;
  }
  if (*value < 0 || *value > static_cast<int64_t>(field.MaxValue())) {
    problem = name() + " value " + std::to_string(*value) + " does not fit (0.." + std::to_string(field.MaxValue()) + ")";
    return std::nullopt;
  }
  if (field.Int32Member == &Player::Photo && *value == 0) {
    problem = "Photo 0 marks an empty slot: the player would vanish from the file";
    return std::nullopt;
  }
  return value;
}

}  // namespace qvl
