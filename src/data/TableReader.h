// Reads a comma-separated table as spreadsheet programs save it: the
// delimiter a comma or a semicolon (many locales save with ";"), judged
// from the caption line; with or without a UTF-8 byte-order mark; lines
// ended by CR LF, LF or CR; cells quoted or not (RFC 4180: a quoted cell
// may hold delimiters, line ends and doubled double quotes).
//
// A file that is not well-formed UTF-8 is read as Latin-1, the single-byte
// code page Excel's plain "CSV" format saves names in on western systems;
// every cell comes out as UTF-8 either way.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace qvl {

// Something wrong with a table, on its line (1 is the first line of the
// file; a quoted cell over several lines counts them all).
struct TableProblem {
  int Line = 0;
  std::string Text;

  // "line 5: Jersey value 200 does not fit (0..127)"
  std::string Describe() const { return "line " + std::to_string(Line) + ": " + Text; }
};

struct TableRecord {
  int Line = 0;                    // where the record starts
  std::vector<std::string> Cells;  // UTF-8, as many as the line holds
};

struct CsvTable {
  char Delimiter = ',';
  int CaptionLine = 0;                // 0 when the text holds no caption line
  std::vector<std::string> Captions;  // the cells of the first line that is not empty
  // The records after the caption line, empty lines and lines of empty
  // cells left out (spreadsheets leave them where rows were cleared).
  std::vector<TableRecord> Rows;
  // Cells whose quoting is broken: a quoted cell never closed (it runs to
  // the end of the text), text after a closing quote (kept in the cell).
  std::vector<TableProblem> Problems;
};

CsvTable ReadCsvTable(std::string_view bytes);

// Appends one cell of a delimited table as the reader above takes it back:
// as it is, or in double quotes with every double quote doubled when it
// holds the delimiter, a double quote, CR or LF.
void AppendDelimitedCell(std::string& out, std::string_view utf8, char delimiter);

}  // namespace qvl
