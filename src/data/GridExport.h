// The roster grid written to a file: semicolon-separated text, an HTML page,
// an Excel 97-2003 workbook or an Excel workbook (.xlsx).
//
// An export goes in two steps. MakeExportTable turns the players and columns
// a view shows into a ExportTable, a plain table of bands, column captions
// and cells that knows nothing of players any more; one of the writers then
// puts that table into a file. The editor passes the rows and visible
// columns of its grid view (its sort order, groups and filter already
// applied), qvl passes every player with DefaultExportColumns(); both get
// the same texts because both go through this one function.
//
// Texts in the table are single bytes read as Latin-1, like every text of
// the core (see Encoding.h); each writer converts them to the encoding
// its format needs. Titles and sheet names are UTF-8, like file names.
#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "data/GridColumns.h"
#include "data/Player.h"

namespace qvl {

// A band caption over ColumnCount neighbouring columns.
struct ExportBand {
  std::string Caption;
  int ColumnCount = 0;
};

struct ExportColumn {
  std::string Caption;
  int Width = kDefaultWidth;  // pixels, or kDefaultWidth for the reader's standard width
  bool Numeric = false;       // the column holds numbers (right-aligned, numbers in a workbook)
};

// A cell: a number, or the text the grid shows.
using ExportCell = std::variant<int64_t, std::string>;

struct ExportTable {
  // Left to right. Their ColumnCounts add up to the number of columns; a
  // table may also have no bands at all.
  std::vector<ExportBand> Bands;
  std::vector<ExportColumn> Columns;
  // One row per player, each with one cell per column.
  std::vector<std::vector<ExportCell>> Rows;
};
// Every writer below raises std::invalid_argument for a table that breaks
// these rules.

// The table of the players rows (in that order) and the grid items
// columnItems (0..68, in that order, as the view shows them left to right).
// Column captions are the grid's, except that attribute column n takes
// attributeCaptions[n - 1] (a line of the attribute name file, Latin-1) and,
// where the list is too short, DefaultAttributeCaption(n). Neighbouring
// columns of the same band share one band entry with the band's caption; a
// band whose columns are not neighbours gets one entry for each run.
// Columns that show a plain integer (jersey, weight, photo, PBP, the
// attributes, ...) hold numbers; all others the text the grid shows through
// the column's display rule. Raises std::out_of_range for an item outside
// 0..68; rows must not hold null.
ExportTable MakeExportTable(const std::vector<const Player*>& rows, const std::vector<int>& columnItems,
                             const std::vector<std::string>& attributeCaptions);

// The items the grid shows when a roster window opens, in the order it shows
// them then: band by band, and inside a band by place.
std::vector<int> DefaultExportColumns();

// The file contents. Text: the column captions on the first line, then one
// line per row; cells separated by ";", lines ended by CR LF, UTF-8 after a
// byte-order mark. A cell holding ";", a double quote, CR or LF is put in
// double quotes, with every double quote inside doubled. Bands are left out.
std::string TextExport(const ExportTable& table);

// HTML: a complete UTF-8 page titled title (UTF-8), holding one table with a
// row of band captions (when the table has bands), a row of column captions
// and one row per table row.
std::string HtmlExport(const ExportTable& table, const std::string& title);

// Excel 97-2003 workbook with one worksheet named after sheetName (UTF-8,
// made a valid sheet name by XlsSheetName): band captions over merged cells
// in row 1 (when the table has bands), column captions below, then one row
// per table row; numbers as numbers, texts as texts, columns as wide as the
// table says. Raises std::length_error, with a sentence for the user, when
// the table is too large for the format (65,536 rows, 256 columns, 32,767
// characters per cell).
std::vector<uint8_t> XlsExport(const ExportTable& table, const std::string& sheetName);

// The same worksheet as an Office Open XML workbook (.xlsx; see
// XlsxWriter.h), whose creation time is fixed so that the same table gives
// the same bytes. Raises as BuildXlsxFile does.
std::vector<uint8_t> XlsxExport(const ExportTable& table, const std::string& sheetName);

// The same written to path (UTF-8), creating or replacing the file; the old
// file stays untouched unless the new one is complete. A failure raises
// FileError naming the file and the reason (also when the table is too
// large for the workbook format, or the .xlsx library fails).
void WriteTextExport(const ExportTable& table, const std::string& path);
void WriteHtmlExport(const ExportTable& table, const std::string& path, const std::string& title);
void WriteXlsExport(const ExportTable& table, const std::string& path, const std::string& sheetName);
void WriteXlsxExport(const ExportTable& table, const std::string& path, const std::string& sheetName);

}  // namespace qvl
