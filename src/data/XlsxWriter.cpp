#include "data/XlsxWriter.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "data/Encoding.h"

#if QVL_HAVE_XLSX

#include <xlsxwriter.h>

#include <filesystem>
#include <random>
#include <system_error>

#include "data/Errors.h"
#include "data/FileIO.h"

namespace qvl {

namespace {

void CheckLimits(const XlsSheet& sheet) {
  if (sheet.Name.empty() || sheet.Name.size() > kXlsMaxSheetNameLength || XlsSheetName(sheet.Name) != sheet.Name)
    throw std::invalid_argument("The worksheet name is not a valid one.");
  if (sheet.Rows.size() > size_t{kXlsxMaxRows})
    throw std::length_error("The table has " + std::to_string(sheet.Rows.size()) +
                            " rows; an Excel worksheet holds at most " + std::to_string(kXlsxMaxRows) + ".");
  for (const auto& row : sheet.Rows) {
    if (row.size() > size_t{kXlsxMaxColumns})
      throw std::length_error("The table has " + std::to_string(row.size()) +
                              " columns; an Excel worksheet holds at most " + std::to_string(kXlsxMaxColumns) + ".");
    for (const XlsValue& value : row)
      if (const auto* text = std::get_if<std::u16string>(&value); text && text->size() > kXlsMaxTextLength)
        throw std::length_error("A cell holds " + std::to_string(text->size()) +
                                " characters; an Excel cell holds at most " + std::to_string(kXlsMaxTextLength) + ".");
  }
  for (const XlsRange& range : sheet.MergedRanges)
    if (range.FirstRow < 0 || range.FirstColumn < 0 || range.LastRow >= kXlsxMaxRows ||
        range.LastColumn >= kXlsxMaxColumns || range.FirstRow > range.LastRow || range.FirstColumn > range.LastColumn)
      throw std::invalid_argument("A merged range lies outside the worksheet.");
}

// A folder of its own in the system's temporary folder, removed with the
// object: libxlsxwriter writes only to a named file and keeps scratch files
// beside it.
class ScratchFolder {
 public:
  ScratchFolder() {
    const std::filesystem::path base = std::filesystem::temp_directory_path();
    std::random_device random;
    for (int attempt = 0;; ++attempt) {
      const auto tag = (uint64_t{random()} << 32) ^ random();
      FPath = base / ("qvl-xlsx-" + std::to_string(tag));
      std::error_code ec;
      if (std::filesystem::create_directory(FPath, ec)) return;
      if (ec || attempt == 20)
        throw std::runtime_error("Cannot create a scratch folder in " + Utf8FromPath(base) +
                                 (ec ? ": " + ec.message() : std::string()));
    }
  }
  ~ScratchFolder() {
    std::error_code ec;
    std::filesystem::remove_all(FPath, ec);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  const std::filesystem::path& Path() const { return FPath; }

 private:
  std::filesystem::path FPath;
};

void Check(lxw_error error) {
  if (error != LXW_NO_ERROR) throw std::runtime_error(std::string("The workbook cannot be written: ") + lxw_strerror(error));
}

void WriteSheet(lxw_workbook* book, const XlsSheet& sheet) {
  const std::string name = Utf16ToUtf8(sheet.Name);
  lxw_worksheet* worksheet = workbook_add_worksheet(book, name.c_str());
  if (!worksheet) throw std::runtime_error("The workbook cannot be written: the worksheet was refused.");

  // The header as the .xls writer draws it: bold and centred on a grey ground.
  lxw_format* header = workbook_add_format(book);
  format_set_bold(header);
  format_set_align(header, LXW_ALIGN_CENTER);
  format_set_align(header, LXW_ALIGN_VERTICAL_CENTER);
  format_set_pattern(header, LXW_PATTERN_SOLID);
  format_set_bg_color(header, 0xC0C0C0);

  for (size_t c = 0; c < sheet.ColumnWidths.size(); ++c) {
    const int pixels = sheet.ColumnWidths[c];
    if (pixels < 0) continue;
    lxw_row_col_options hidden{};
    hidden.hidden = pixels == 0 ? LXW_TRUE : LXW_FALSE;
    const auto column = static_cast<lxw_col_t>(c);
    Check(worksheet_set_column_pixels_opt(worksheet, column, column, static_cast<uint32_t>(pixels), nullptr, &hidden));
  }

  for (size_t r = 0; r < sheet.Rows.size(); ++r) {
    const bool inHeader = r < static_cast<size_t>(std::max(sheet.HeaderRows, 0));
    lxw_format* format = inHeader ? header : nullptr;
    const auto row = static_cast<lxw_row_t>(r);
    for (size_t c = 0; c < sheet.Rows[r].size(); ++c) {
      const auto column = static_cast<lxw_col_t>(c);
      const XlsValue& value = sheet.Rows[r][c];
      if (const auto* number = std::get_if<double>(&value)) {
        Check(worksheet_write_number(worksheet, row, column, *number, format));
      } else if (const auto* text = std::get_if<std::u16string>(&value); text && !text->empty()) {
        Check(worksheet_write_string(worksheet, row, column, Utf16ToUtf8(*text).c_str(), format));
      } else if (inHeader) {
        Check(worksheet_write_blank(worksheet, row, column, format));
      }
    }
  }

  for (const XlsRange& range : sheet.MergedRanges) {
    // A merge writes its first cell again; it keeps that cell's text.
    std::string text;
    const auto r = static_cast<size_t>(range.FirstRow);
    const auto c = static_cast<size_t>(range.FirstColumn);
    if (r < sheet.Rows.size() && c < sheet.Rows[r].size())
      if (const auto* first = std::get_if<std::u16string>(&sheet.Rows[r][c])) text = Utf16ToUtf8(*first);
    const bool inHeader = range.FirstRow < sheet.HeaderRows;
    Check(worksheet_merge_range(worksheet, static_cast<lxw_row_t>(range.FirstRow),
                                static_cast<lxw_col_t>(range.FirstColumn), static_cast<lxw_row_t>(range.LastRow),
                                static_cast<lxw_col_t>(range.LastColumn), text.c_str(), inHeader ? header : nullptr));
  }

  if (sheet.HeaderRows > 0) worksheet_freeze_panes(worksheet, static_cast<lxw_row_t>(sheet.HeaderRows), 0);
}

}  // namespace

bool XlsxWriterAvailable() { return true; }

std::vector<uint8_t> BuildXlsxFile(const XlsSheet& sheet) {
  CheckLimits(sheet);
  const ScratchFolder scratch;
  const std::string path = Utf8FromPath(scratch.Path() / "book.xlsx");
  std::string scratchPath = Utf8FromPath(scratch.Path());
  lxw_workbook_options options{};
  options.tmpdir = scratchPath.data();
  lxw_workbook* book = workbook_new_opt(path.c_str(), &options);
  if (!book) throw std::runtime_error("The workbook cannot be written: libxlsxwriter could not start one.");
  lxw_doc_properties properties{};
  properties.created = kXlsxCreationTime;
  try {
    Check(workbook_set_properties(book, &properties));
    WriteSheet(book, sheet);
  } catch (...) {
    workbook_close(book);
    throw;
  }
  Check(workbook_close(book));
  return ReadWholeFile(path);
}

}  // namespace qvl

#else

namespace qvl {

bool XlsxWriterAvailable() { return false; }

std::vector<uint8_t> BuildXlsxFile(const XlsSheet&) {
  throw std::logic_error("This build has no .xlsx export.");
}

}  // namespace qvl

#endif
