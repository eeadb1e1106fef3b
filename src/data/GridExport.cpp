/*
 * Turns players and chosen grid columns into a plain ExportTable, then renders that table as
 * semicolon-separated text, an HTML page or a worksheet for either workbook format.
 * MakeExportTable is the only step that touches players and GridColumns; every writer starts with
 * CheckTable and reads only the table. The two workbook formats share ExportSheet, and the Write
 * functions build the whole file in memory before handing it to WriteFileAtomically.
 */
#include "data/GridExport.h"

#include <algorithm>
#include <stdexcept>

#include "data/AttributeNames.h"
#include "data/Encoding.h"
#include "data/Errors.h"
#include "data/FileIO.h"
#include "data/TableReader.h"
#include "data/XlsWriter.h"
#include "data/XlsxWriter.h"

namespace qvl {

namespace {

// A column is numeric when it yields an integer and has no display rule. Its cell then carries the
// raw integer from CellValue instead of display text, and it is right-aligned in HTML and stored
// as a number in workbooks.
bool IsNumeric(const GridColumn& column) { return !column.IsText() && column.Rule == DisplayRule::drNone; }

std::string Caption(const GridColumn& column, const std::vector<std::string>& attributeCaptions) {
  if (column.Source != ValueSource::vsAttribute) return std::string(column.Caption);
  const auto n = static_cast<size_t>(column.Attribute);
  // Attribute n takes attributeCaptions[n - 1] only when the list has at least n entries. For
  // example, attribute 3 with two captions falls back to DefaultAttributeCaption(3).
  return n <= attributeCaptions.size() ? attributeCaptions[n - 1] : DefaultAttributeCaption(column.Attribute);
}

// Enforces the ExportTable rules every writer depends on: each band spans at least one column, the
// bands together span every column (for example, bands of 3 and 2 need exactly 5 columns), and
// each row has one cell per column. Only a table with no bands skips the span check.
void CheckTable(const ExportTable& table) {
  size_t banded = 0;
  for (const ExportBand& band : table.Bands) {
    if (band.ColumnCount < 1) throw std::invalid_argument("An export band must span at least one column");
    banded += static_cast<size_t>(band.ColumnCount);
  }
  if (!table.Bands.empty() && banded != table.Columns.size())
    throw std::invalid_argument("The export bands do not span the table's columns");
  for (const auto& row : table.Rows)
    if (row.size() != table.Columns.size()) throw std::invalid_argument("An export row does not match the columns");
}

// Numbers are written in decimal; texts are Latin-1 and converted to UTF-8.
std::string CellString(const ExportCell& cell) {
  if (const auto* number = std::get_if<int64_t>(&cell)) return std::to_string(*number);
  return Latin1ToUtf8(std::get<std::string>(cell));
}

// Works byte by byte. The bytes of a multi-byte UTF-8 sequence are all 0x80 or above, so they
// never match these cases and pass through unchanged.
void AppendEscaped(std::string& out, std::string_view utf8) {
  for (char c : utf8) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out += c;
    }
  }
}

// A UTF-8 text in which every malformed byte has become U+FFFD, so a
// strange file name cannot make the page invalid.
std::string CleanUtf8(const std::string& text) { return Utf16ToUtf8(Utf8ToUtf16(text)); }

// The page title goes between kHtmlHead and kHtmlStyle, so kHtmlStyle opens by closing the title
// element.
constexpr const char* kHtmlHead =
    "<!DOCTYPE html>\n"
    "<html>\n"
    "<head>\n"
    "<meta charset=\"utf-8\">\n"
    "<title>";

// Class "n" is what HtmlExport puts on numeric cells to right-align them.
constexpr const char* kHtmlStyle =
    "</title>\n"
    "<style>\n"
    "table { border-collapse: collapse; font-family: Arial, Helvetica, sans-serif; font-size: 10pt; }\n"
    "th, td { border: 1px solid #a0a0a0; padding: 2px 6px; white-space: nowrap; }\n"
    "thead th { background: #d4d0c8; }\n"
    "tbody tr:nth-child(even) { background: #f0f0f0; }\n"
    "td.n { text-align: right; }\n"
    "</style>\n"
    "</head>\n"
    "<body>\n"
    "<table>\n";

std::vector<uint8_t> Bytes(const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); }

}  // namespace

// Every item index is validated before any part of the table is built, so a bad index leaves
// nothing half-made.
ExportTable MakeExportTable(const std::vector<const Player*>& rows, const std::vector<int>& columnItems,
                             const std::vector<std::string>& attributeCaptions) {
  const auto all = GridColumns();
  std::vector<const GridColumn*> columns;
  columns.reserve(columnItems.size());
  for (int item : columnItems) {
    if (item < 0 || item >= kGridColumnCount)
      throw std::out_of_range("No grid column has the item index " + std::to_string(item));
    columns.push_back(&all[static_cast<size_t>(item)]);
  }

  ExportTable table;
  for (size_t i = 0; i < columns.size(); ++i) {
    const GridColumn& column = *columns[i];
    table.Columns.push_back({Caption(column, attributeCaptions), column.Width, IsNumeric(column)});
    // A band entry grows only while consecutive columns share a band. For example, columns from
    // bands 0, 0, 2, 0 give three entries: band 0 spanning 2, band 2 spanning 1, band 0 spanning
    // 1.
    if (i > 0 && columns[i - 1]->Band == column.Band) {
      ++table.Bands.back().ColumnCount;
    } else {
      table.Bands.push_back({std::string(GridBands()[static_cast<size_t>(column.Band)].Caption), 1});
    }
  }

  table.Rows.reserve(rows.size());
  for (const Player* player : rows) {
    std::vector<ExportCell>& cells = table.Rows.emplace_back();
    cells.reserve(columns.size());
    for (const GridColumn* column : columns) {
      // Numeric columns take the raw integer from CellValue; all others take the text the grid
      // would show, so sorting codes never leak into the file as bare numbers.
      if (IsNumeric(*column)) {
        cells.emplace_back(std::get<int64_t>(CellValue(*column, *player)));
      } else {
        cells.emplace_back(CellText(*column, *player));
      }
    }
  }
  return table;
}

std::vector<int> DefaultExportColumns() {
  std::vector<const GridColumn*> shown;
  for (const GridColumn& column : GridColumns())
    if (column.Shown) shown.push_back(&column);
  // The sort is stable, so columns with the same band and place keep their item order.
  std::stable_sort(shown.begin(), shown.end(), [](const GridColumn* a, const GridColumn* b) {
    return a->Band != b->Band ? a->Band < b->Band : a->BandPos < b->BandPos;
  });
  std::vector<int> items;
  for (const GridColumn* column : shown) items.push_back(column->Item);
  return items;
}

std::string TextExport(const ExportTable& table) {
  CheckTable(table);
  // The byte-order mark is what lets spreadsheet programs, which otherwise
  // take a text file for the system's legacy code page, read the names'
  // accented letters correctly.
  std::string out = "\xEF\xBB\xBF";
  // AppendDelimitedCell quotes a cell only when it needs it, as the header describes. Band
  // captions are not written in this format.
  for (size_t c = 0; c < table.Columns.size(); ++c) {
    if (c > 0) out += ';';
    AppendDelimitedCell(out, Latin1ToUtf8(table.Columns[c].Caption), ';');
  }
  out += "\r\n";
  for (const auto& row : table.Rows) {
    for (size_t c = 0; c < row.size(); ++c) {
      if (c > 0) out += ';';
      AppendDelimitedCell(out, CellString(row[c]), ';');
    }
    out += "\r\n";
  }
  return out;
}

std::string HtmlExport(const ExportTable& table, const std::string& title) {
  CheckTable(table);
  std::string out = kHtmlHead;
  AppendEscaped(out, CleanUtf8(title));
  out += kHtmlStyle;
  out += "<thead>\n";
  if (!table.Bands.empty()) {
    out += "<tr>";
    for (const ExportBand& band : table.Bands) {
      // colspan is written only for bands that span more than one column.
      out += band.ColumnCount > 1 ? "<th colspan=\"" + std::to_string(band.ColumnCount) + "\">" : "<th>";
      AppendEscaped(out, Latin1ToUtf8(band.Caption));
      out += "</th>";
    }
    out += "</tr>\n";
  }
  out += "<tr>";
  for (const ExportColumn& column : table.Columns) {
    out += "<th>";
    AppendEscaped(out, Latin1ToUtf8(column.Caption));
    out += "</th>";
  }
  out += "</tr>\n</thead>\n<tbody>\n";
  for (const auto& row : table.Rows) {
    out += "<tr>";
    for (size_t c = 0; c < row.size(); ++c) {
      // Indexing Columns by the cell index relies on CheckTable having matched every row's length
      // to the column count.
      out += table.Columns[c].Numeric ? "<td class=\"n\">" : "<td>";
      AppendEscaped(out, CellString(row[c]));
      out += "</td>";
    }
    out += "</tr>\n";
  }
  out += "</tbody>\n</table>\n</body>\n</html>\n";
  return out;
}

namespace {

// The worksheet both workbook formats write: band captions over merged
// cells, column captions below them, then the rows.
XlsSheet ExportSheet(const ExportTable& table, const std::string& sheetName) {
  CheckTable(table);
  XlsSheet sheet;
  sheet.Name = XlsSheetName(Utf8ToUtf16(sheetName));
  for (const ExportColumn& column : table.Columns) sheet.ColumnWidths.push_back(column.Width);

  if (!table.Bands.empty()) {
    // The band row starts with one empty value per column. Each band's caption goes in its first
    // column, and a band wider than one column merges the first row from that column through first
    // + ColumnCount - 1. For example, bands of 2 and 3 put captions at columns 0 and 2 and merge
    // 0–1 and 2–4.
    std::vector<XlsValue>& bandRow = sheet.Rows.emplace_back(table.Columns.size());
    int first = 0;
    for (const ExportBand& band : table.Bands) {
      bandRow[static_cast<size_t>(first)] = Latin1ToUtf16(band.Caption);
      if (band.ColumnCount > 1) sheet.MergedRanges.push_back({0, 0, first, first + band.ColumnCount - 1});
      first += band.ColumnCount;
    }
  }
  std::vector<XlsValue>& captions = sheet.Rows.emplace_back();
  for (const ExportColumn& column : table.Columns) captions.emplace_back(Latin1ToUtf16(column.Caption));
  // HeaderRows is 2 with bands and 1 without, counting the rows above the first player.
  sheet.HeaderRows = static_cast<int>(sheet.Rows.size());

  sheet.Rows.reserve(sheet.Rows.size() + table.Rows.size());
  for (const auto& row : table.Rows) {
    std::vector<XlsValue>& cells = sheet.Rows.emplace_back();
    cells.reserve(row.size());
    for (const ExportCell& cell : row) {
      if (const auto* number = std::get_if<int64_t>(&cell)) {
        // Workbook numbers are doubles, so each integer cell is converted.
        cells.emplace_back(static_cast<double>(*number));
      } else {
        cells.emplace_back(Latin1ToUtf16(std::get<std::string>(cell)));
      }
    }
  }
  return sheet;
}

// The workbook bytes, with a message naming path when the table does not
// fit the format or the workbook library fails.
template <class Build>
std::vector<uint8_t> WorkbookBytes(const std::string& path, Build build) {
  // Only length_error and runtime_error are turned into a FileError naming path. The
  // invalid_argument from CheckTable derives from logic_error and passes through unchanged.
  try {
    return build();
  } catch (const std::length_error& e) {
    throw FileError(path, e.what(), "Cannot save file \"" + path + "\". " + e.what());
  } catch (const std::runtime_error& e) {
    throw FileError(path, e.what(), "Cannot save file \"" + path + "\". " + e.what());
  }
}

}  // namespace

std::vector<uint8_t> XlsExport(const ExportTable& table, const std::string& sheetName) {
  CheckTable(table);
  // Checked before the sheet is built, so that the message counts the
  // players rather than the worksheet's rows.
  const size_t maxRows = size_t{kXlsMaxRows} - (table.Bands.empty() ? 1 : 2);
  if (table.Rows.size() > maxRows)
    throw std::length_error("The table has " + std::to_string(table.Rows.size()) +
                            " rows; an Excel 97-2003 worksheet holds at most " + std::to_string(maxRows) +
                            " below its captions.");
  return BuildXlsFile(ExportSheet(table, sheetName));
}

std::vector<uint8_t> XlsxExport(const ExportTable& table, const std::string& sheetName) {
  // This format has no row check here; ExportSheet still runs CheckTable, and any size limits are
  // left to BuildXlsxFile.
  return BuildXlsxFile(ExportSheet(table, sheetName));
}

void WriteTextExport(const ExportTable& table, const std::string& path) {
  // The whole content is built before WriteFileAtomically is called, so a table that fails
  // CheckTable raises before the file is touched.
  WriteFileAtomically(path, Bytes(TextExport(table)));
}

void WriteHtmlExport(const ExportTable& table, const std::string& path, const std::string& title) {
  WriteFileAtomically(path, Bytes(HtmlExport(table, title)));
}

void WriteXlsExport(const ExportTable& table, const std::string& path, const std::string& sheetName) {
  // The lambda defers building the workbook so that WorkbookBytes can attach path to any size or
  // library error raised while building it.
  WriteFileAtomically(path, WorkbookBytes(path, [&] { return XlsExport(table, sheetName); }));
}

void WriteXlsxExport(const ExportTable& table, const std::string& path, const std::string& sheetName) {
  WriteFileAtomically(path, WorkbookBytes(path, [&] { return XlsxExport(table, sheetName); }));
}

}  // namespace qvl
