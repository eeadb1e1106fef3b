/*
 * Writes .xlsx workbooks through libxlsxwriter, which is loaded at run time rather than linked,
 * and builds without it get the stubs at the end. BuildXlsxFile first checks the sheet against the
 * format's limits. It then loads the library once, makes a scratch folder and has the library
 * write the workbook to a file there. Finally it reads that file back into memory before the
 * folder is removed. WriteSheet maps an XlsSheet onto library calls (column widths, cells, merges,
 * frozen header rows), and Check turns every returned error code into an exception carrying the
 * library's text.
 */
#include "data/XlsxWriter.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "data/Encoding.h"

#if QVL_HAVE_XLSX

#include <xlsxwriter.h>

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <optional>
#include <random>
#include <system_error>

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <dlfcn.h>
#endif

#include "data/Errors.h"
#include "data/FileIO.h"

namespace qvl {

namespace {

// The functions of libxlsxwriter this writer calls, typed from its header so
// that a changed signature fails to build rather than to run.
#define QVL_XLSX_FUNCTIONS(X)                                                                             \
  X(workbook_new_opt) X(workbook_add_worksheet) X(workbook_add_format) X(workbook_set_properties)        \
  X(workbook_close) X(format_set_bold) X(format_set_align) X(format_set_pattern) X(format_set_bg_color) \
  X(worksheet_set_column_pixels_opt) X(worksheet_write_number) X(worksheet_write_string)                \
  X(worksheet_write_blank) X(worksheet_merge_range) X(worksheet_freeze_panes) X(lxw_strerror)

// One pointer per name in QVL_XLSX_FUNCTIONS, all null until LoadXlsxLibrary resolves them. To
// call a further library function, add its name to that list; it then gets both a member here and
// a lookup there.
struct XlsxLibrary {
#define QVL_XLSX_MEMBER(name) decltype(&::name) name = nullptr;
  QVL_XLSX_FUNCTIONS(QVL_XLSX_MEMBER)
#undef QVL_XLSX_MEMBER
};

#ifdef _WIN32
// The loader's reason, as the sentence ends in the message.
std::string LastSystemError() {
  std::string reason = WindowsErrorText(GetLastError());
  // The trailing period is dropped because fail appends its own.
  if (!reason.empty() && reason.back() == '.') reason.pop_back();
  return reason;
}
#endif

// Loads the library and every function, or raises with the loader's reason.
XlsxLibrary LoadXlsxLibrary() {
  // The build's default library name, unless the environment variable is set and not empty.
  std::string name = QVL_XLSXWRITER_SONAME;
  if (const char* other = std::getenv("QVL_XLSXWRITER_LIBRARY"); other && *other) name = other;
  // Builds, but does not throw, the exception used for both a failed load and a missing function,
  // so every message names the library tried.
  const auto fail = [&](const std::string& reason) {
    return std::runtime_error("The .xlsx export needs " + name + ", which cannot be loaded: " + reason + ".");
  };
  XlsxLibrary library;
  // Never unloaded: the process keeps it for its further exports.
#ifdef _WIN32
  const HMODULE module = LoadLibraryW(PathFromUtf8(name).c_str());
  if (!module) throw fail(LastSystemError());
  // Through void (*)(), the type that stands for any function, since
  // FARPROC's own signature matches none of them.
#define QVL_XLSX_RESOLVE(function)                                                                          \
  library.function = reinterpret_cast<decltype(library.function)>(                                         \
      reinterpret_cast<void (*)()>(GetProcAddress(module, #function)));                                    \
  if (!library.function) throw fail(#function + std::string(" is missing: ") + LastSystemError());
#else
  // RTLD_NOW resolves every symbol at load time. RTLD_LOCAL keeps the library's symbols out of the
  // lookup for libraries loaded later.
  void* module = dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!module) throw fail(dlerror());
#define QVL_XLSX_RESOLVE(function)                                                                        \
  library.function = reinterpret_cast<decltype(library.function)>(dlsym(module, #function));             \
  if (!library.function) throw fail(#function + std::string(" is missing"));
#endif
  // Expands to one lookup per listed function. The first one missing throws, and the functions
  // already found are discarded with the local object.
  QVL_XLSX_FUNCTIONS(QVL_XLSX_RESOLVE)
#undef QVL_XLSX_RESOLVE
  return library;
}

// The library, loaded on the first export rather than at every start (few
// sessions export a workbook). A failed load is tried again by the next
// export, so that installing the library needs no restart.
const XlsxLibrary& Xlsx() {
  // The lock is held across the load, so two first exports at once load the library once. The
  // returned reference stays valid because the optional is never reset after it is filled.
  static std::mutex mutex;
  static std::optional<XlsxLibrary> library;
  const std::lock_guard lock(mutex);
  if (!library) library = LoadXlsxLibrary();
  return *library;
}

// Runs before the library is loaded, so a sheet over the limits is refused even where the library
// is absent. Columns are counted per row, and texts are measured in UTF-16 units against the same
// limit as .xls.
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
  // Only bounds are checked here; overlapping ranges pass.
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
      // Two 32-bit draws form one 64-bit tag.
      const auto tag = (uint64_t{random()} << 32) ^ random();
      FPath = base / ("qvl-xlsx-" + std::to_string(tag));
      std::error_code ec;
      // Returns false without an error when the folder already exists. The loop then tries a new
      // tag, up to 21 attempts in all; any real error throws at once.
      if (std::filesystem::create_directory(FPath, ec)) return;
      if (ec || attempt == 20)
        throw std::runtime_error("Cannot create a scratch folder in " + Utf8FromPath(base) +
                                 (ec ? ": " + ec.message() : std::string()));
    }
  }
  ~ScratchFolder() {
    std::error_code ec;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(FPath, ec);
  }
  // Not copyable, so exactly one object removes the folder.
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  const std::filesystem::path& Path() const { return FPath; }

 private:
  std::filesystem::path FPath;
};

void Check(const XlsxLibrary& x, lxw_error error) {
  if (error != LXW_NO_ERROR)
    throw std::runtime_error(std::string("The workbook cannot be written: ") + x.lxw_strerror(error));
}

void WriteSheet(const XlsxLibrary& x, lxw_workbook* book, const XlsSheet& sheet) {
  const std::string name = Utf16ToUtf8(sheet.Name);
  // The library takes char text, hence the UTF-8 name kept alive for the call.
  lxw_worksheet* worksheet = x.workbook_add_worksheet(book, name.c_str());
  if (!worksheet) throw std::runtime_error("The workbook cannot be written: the worksheet was refused.");

  // The header as the .xls writer draws it: bold and centred on a grey ground.
  lxw_format* header = x.workbook_add_format(book);
  x.format_set_bold(header);
  // Horizontal and vertical alignment are set by separate calls; both apply.
  x.format_set_align(header, LXW_ALIGN_CENTER);
  x.format_set_align(header, LXW_ALIGN_VERTICAL_CENTER);
  x.format_set_pattern(header, LXW_PATTERN_SOLID);
  x.format_set_bg_color(header, 0xC0C0C0);

  for (size_t c = 0; c < sheet.ColumnWidths.size(); ++c) {
    const int pixels = sheet.ColumnWidths[c];
    if (pixels < 0) continue;
    lxw_row_col_options hidden{};
    // A negative width was skipped above and keeps the default. A width of 0 is passed as 0 pixels
    // with the hidden flag set.
    hidden.hidden = pixels == 0 ? LXW_TRUE : LXW_FALSE;
    const auto column = static_cast<lxw_col_t>(c);
    Check(x, x.worksheet_set_column_pixels_opt(worksheet, column, column, static_cast<uint32_t>(pixels), nullptr,
                                               &hidden));
  }

  for (size_t r = 0; r < sheet.Rows.size(); ++r) {
    // The clamp keeps a negative HeaderRows from converting to a huge size_t, which would make
    // every row a header row.
    const bool inHeader = r < static_cast<size_t>(std::max(sheet.HeaderRows, 0));
    lxw_format* format = inHeader ? header : nullptr;
    const auto row = static_cast<lxw_row_t>(r);
    for (size_t c = 0; c < sheet.Rows[r].size(); ++c) {
      const auto column = static_cast<lxw_col_t>(c);
      const XlsValue& value = sheet.Rows[r][c];
      if (const auto* number = std::get_if<double>(&value)) {
        Check(x, x.worksheet_write_number(worksheet, row, column, *number, format));
      } else if (const auto* text = std::get_if<std::u16string>(&value); text && !text->empty()) {
        // The converted temporary lives until the call returns, so c_str stays valid during it.
        Check(x, x.worksheet_write_string(worksheet, row, column, Utf16ToUtf8(*text).c_str(), format));
      } else if (inHeader) {
        Check(x, x.worksheet_write_blank(worksheet, row, column, format));
      }
    }
  }

  // Merges come after the cells are written. Because the merge writes the first cell again, its
  // text is passed back in, and an empty string is used when that cell is past its row or not a
  // text.
  for (const XlsRange& range : sheet.MergedRanges) {
    // A merge writes its first cell again; it keeps that cell's text.
    std::string text;
    const auto r = static_cast<size_t>(range.FirstRow);
    const auto c = static_cast<size_t>(range.FirstColumn);
    if (r < sheet.Rows.size() && c < sheet.Rows[r].size())
      if (const auto* first = std::get_if<std::u16string>(&sheet.Rows[r][c])) text = Utf16ToUtf8(*first);
    // The format follows the range's first row only.
    const bool inHeader = range.FirstRow < sheet.HeaderRows;
    Check(x, x.worksheet_merge_range(worksheet, static_cast<lxw_row_t>(range.FirstRow),
                                     static_cast<lxw_col_t>(range.FirstColumn), static_cast<lxw_row_t>(range.LastRow),
                                     static_cast<lxw_col_t>(range.LastColumn), text.c_str(),
                                     inHeader ? header : nullptr));
  }

  // HeaderRows rows stay above the split; no columns are frozen.
  if (sheet.HeaderRows > 0) x.worksheet_freeze_panes(worksheet, static_cast<lxw_row_t>(sheet.HeaderRows), 0);
}

}  // namespace

bool XlsxWriterAvailable() { return true; }

std::vector<uint8_t> BuildXlsxFile(const XlsSheet& sheet) {
  // Limits are checked before the library is touched, and the library is loaded before any folder
  // is made.
  CheckLimits(sheet);
  const XlsxLibrary& x = Xlsx();
  const ScratchFolder scratch;
  const std::string path = Utf8FromPath(scratch.Path() / "book.xlsx");
  // Not const, because the options field takes a mutable char pointer. It must outlive
  // workbook_close.
  std::string scratchPath = Utf8FromPath(scratch.Path());
  lxw_workbook_options options{};
  options.tmpdir = scratchPath.data();
  lxw_workbook* book = x.workbook_new_opt(path.c_str(), &options);
  if (!book) throw std::runtime_error("The workbook cannot be written: libxlsxwriter could not start one.");
  lxw_doc_properties properties{};
  properties.created = kXlsxCreationTime;
  // If writing fails, the workbook is still closed so the library releases it. Its close result is
  // ignored, the first exception propagates, and the scratch folder is removed on unwind.
  try {
    Check(x, x.workbook_set_properties(book, &properties));
    WriteSheet(x, book, sheet);
  } catch (...) {
    x.workbook_close(book);
    throw;
  }
  // Closing is what writes the file, so its error is checked like the others.
  Check(x, x.workbook_close(book));
  // The file is read while scratch is still in scope; the folder is deleted only after this
  // returns.
  return ReadWholeFile(path);
}

}  // namespace qvl

#else

namespace qvl {

bool XlsxWriterAvailable() { return false; }

std::vector<uint8_t> BuildXlsxFile(const XlsSheet&) {
  // Callers are expected to consult XlsxWriterAvailable first; reaching this is treated as a
  // program error.
  throw std::logic_error("This build has no .xlsx export.");
}

}  // namespace qvl

#endif
