#include "data/TableReader.h"

#include <algorithm>
#include <cstdint>

#include "data/Encoding.h"

namespace qvl {

namespace {

bool IsWellFormedUtf8(std::string_view text) {
  size_t i = 0;
  while (i < text.size()) {
    const auto b = static_cast<unsigned char>(text[i]);
    if (b < 0x80) {
      ++i;
      continue;
    }
    size_t length = 0;
    uint32_t value = 0;
    if (b >= 0xC2 && b <= 0xDF) {
      length = 2, value = b & 0x1Fu;
    } else if (b >= 0xE0 && b <= 0xEF) {
      length = 3, value = b & 0x0Fu;
    } else if (b >= 0xF0 && b <= 0xF4) {
      length = 4, value = b & 0x07u;
    } else {
      return false;
    }
    if (i + length > text.size()) return false;
    for (size_t k = 1; k < length; ++k) {
      const auto c = static_cast<unsigned char>(text[i + k]);
      if ((c & 0xC0) != 0x80) return false;
      value = (value << 6) | (c & 0x3Fu);
    }
    const uint32_t smallest = length == 3 ? 0x800 : length == 4 ? 0x10000 : 0x80;
    if (value < smallest || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return false;
    i += length;
  }
  return true;
}

// The delimiter of the caption line: the one of "," and ";" it holds more
// of outside quotes; a comma when neither wins.
char JudgeDelimiter(std::string_view text) {
  size_t commas = 0, semicolons = 0;
  bool quoted = false;
  for (char c : text) {
    if (c == '"') quoted = !quoted;
    if (quoted) continue;
    if (c == '\n' || c == '\r') break;
    commas += (c == ',');
    semicolons += (c == ';');
  }
  return semicolons > commas ? ';' : ',';
}

class Parser {
 public:
  Parser(std::string_view text, char delimiter, CsvTable& table) : FText(text), FDelimiter(delimiter), FTable(table) {}

  void Run() {
    while (FAt < FText.size()) {
      TableRecord record{FLine, {}};
      record.Cells.reserve(FTable.Captions.size());
      const bool lineEnded = ReadRecord(record.Cells);
      const bool empty = std::ranges::all_of(record.Cells, [](const std::string& c) { return c.empty(); });
      if (!empty) {
        if (FTable.CaptionLine == 0) {
          FTable.CaptionLine = record.Line;
          FTable.Captions = std::move(record.Cells);
        } else {
          FTable.Rows.push_back(std::move(record));
        }
      }
      if (!lineEnded) break;
    }
  }

 private:
  // Reads the cells up to the end of the line; false at the end of the text.
  bool ReadRecord(std::vector<std::string>& cells) {
    while (true) {
      std::string& cell = cells.emplace_back();
      if (FAt < FText.size() && FText[FAt] == '"') ReadQuoted(cell, cells.size() - 1);
      const char stops[] = {FDelimiter, '\n', '\r', '\0'};
      const size_t end = std::min(FText.find_first_of(std::string_view(stops, 3), FAt), FText.size());
      cell.append(FText.substr(FAt, end - FAt));
      FAt = end;
      if (FAt >= FText.size()) return false;
      const char c = FText[FAt++];
      if (c == FDelimiter) continue;
      if (c == '\r' && FAt < FText.size() && FText[FAt] == '\n') ++FAt;
      ++FLine;
      return true;
    }
  }

  void ReadQuoted(std::string& cell, size_t column) {
    const int startLine = FLine;
    ++FAt;
    while (FAt < FText.size()) {
      const char c = FText[FAt++];
      if (c == '"') {
        if (FAt < FText.size() && FText[FAt] == '"') {
          cell += '"';
          ++FAt;
          continue;
        }
        if (FAt < FText.size() && FText[FAt] != FDelimiter && FText[FAt] != '\n' && FText[FAt] != '\r')
          Problem(FLine, "text after the closing double quote of a cell" + InColumn(column));
        return;
      }
      // A line end inside quotes belongs to the cell but still counts as a
      // line of the file, which is what a text editor shows.
      if (c == '\n' || (c == '\r' && (FAt >= FText.size() || FText[FAt] != '\n'))) ++FLine;
      cell += c;
    }
    Problem(startLine, "a quoted cell" + InColumn(column) + " is never closed: a double quote is missing");
  }

  std::string InColumn(size_t column) const {
    if (FTable.CaptionLine == 0 || column >= FTable.Captions.size()) return {};
    return " in column " + FTable.Captions[column];
  }

  void Problem(int line, std::string text) { FTable.Problems.push_back({line, std::move(text)}); }

  std::string_view FText;
  char FDelimiter;
  CsvTable& FTable;
  size_t FAt = 0;
  int FLine = 1;
};

}  // namespace

CsvTable ReadCsvTable(std::string_view bytes) {
  if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
  std::string converted;
  if (!IsWellFormedUtf8(bytes)) {
    converted = Latin1ToUtf8(bytes);
    bytes = converted;
  }
  CsvTable table;
  const size_t firstText = bytes.find_first_not_of("\r\n");
  table.Delimiter = JudgeDelimiter(firstText == std::string_view::npos ? std::string_view{} : bytes.substr(firstText));
  Parser(bytes, table.Delimiter, table).Run();
  return table;
}

void AppendDelimitedCell(std::string& out, std::string_view utf8, char delimiter) {
  const char special[] = {delimiter, '"', '\r', '\n', '\0'};
  if (utf8.find_first_of(special) == std::string_view::npos) {
    out += utf8;
    return;
  }
  out += '"';
  for (char c : utf8) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
}

}  // namespace qvl
