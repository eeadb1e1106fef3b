// Writes Excel 97-2003 workbooks (.xls): BIFF8 records in a "Workbook"
// stream inside a compound file, readable by every spreadsheet program that
// opens .xls files. One worksheet of plain values; no formulas, number
// formats or styles beyond a bold, shaded header.
//
// Texts are UTF-16. A text whose characters all lie below U+0100 is stored
// in the format's compressed form (one byte per character), any other in
// full (two bytes per character); readers expand both to the same text.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace qvl {

// Limits of a BIFF8 worksheet.
inline constexpr int kXlsMaxRows = 65536;
inline constexpr int kXlsMaxColumns = 256;
inline constexpr size_t kXlsMaxTextLength = 32767;  // UTF-16 units in one cell
inline constexpr size_t kXlsMaxSheetNameLength = 31;

// One cell: empty, a number or a text. An empty text is written as an empty
// cell.
using XlsValue = std::variant<std::monostate, double, std::u16string>;

// A block of cells shown as one, rows and columns counted from 0, last
// row and column included.
struct XlsRange {
  int FirstRow = 0;
  int LastRow = 0;
  int FirstColumn = 0;
  int LastColumn = 0;
};

struct XlsSheet {
  // The worksheet tab's name; must be a valid one (see XlsSheetName).
  std::u16string Name;
  // Width of column c in pixels at the default font, or a negative number
  // for the spreadsheet's standard width. Columns beyond the list get the
  // standard width.
  std::vector<int> ColumnWidths;
  // The first HeaderRows rows are bold on a grey ground, their empty cells
  // included, and stay in view when the sheet scrolls down.
  int HeaderRows = 0;
  // Rows from the top; a row may be shorter than others.
  std::vector<std::vector<XlsValue>> Rows;
  // Ranges that do not overlap, each of more than one cell.
  std::vector<XlsRange> MergedRanges;
};

// A valid worksheet name made from any text: the characters a name must not
// hold (\ / ? * [ ] : and control characters) become '_', as does an
// apostrophe at either end; the
// name is cut to 31 units (never inside a surrogate pair); an empty result
// becomes "Sheet1".
std::u16string XlsSheetName(std::u16string_view wanted);

// The BIFF8 "Workbook" stream of a workbook with this one worksheet.
// Raises std::length_error, with a sentence fit for the user, when the sheet
// passes a limit of the format (rows, columns, text length), and
// std::invalid_argument for an invalid sheet name or a merged range outside
// the limits.
std::vector<uint8_t> BuildXlsWorkbookStream(const XlsSheet& sheet);

// The whole .xls file: the workbook stream inside a compound file. Raises as
// BuildXlsWorkbookStream.
std::vector<uint8_t> BuildXlsFile(const XlsSheet& sheet);

}  // namespace qvl
