// Writes Office Open XML workbooks (.xlsx) through libxlsxwriter, from the
// same worksheet description as the Excel 97-2003 writer (XlsWriter.h):
// one worksheet of plain values, the header rows bold on a grey ground and
// frozen, merged ranges and column widths as the sheet gives them.
//
// The library is optional at build time (QVL_XLSX); without it
// XlsxWriterAvailable() is false and BuildXlsxFile raises. Nothing links it:
// the first BuildXlsxFile loads it by the name configure read from the
// library it found (libxlsxwriter.so.4 on Debian), so that a start of the
// editor or qvl does not pay for it and what it needs (OpenSSL's libcrypto).
// Until a load succeeds, the environment variable QVL_XLSXWRITER_LIBRARY,
// when set, names another library to load instead; the tests use it to see
// what a user is told when the library cannot be loaded.
#pragma once

#include <cstdint>
#include <ctime>
#include <vector>

#include "data/XlsWriter.h"

namespace qvl {

// Limits of an .xlsx worksheet.
inline constexpr int kXlsxMaxRows = 1048576;
inline constexpr int kXlsxMaxColumns = 16384;

// The creation time every workbook states in its document properties
// (2000-01-01 00:00 UTC), so that the same sheet always gives the same
// bytes: an export can be compared, hashed and kept under version control.
inline constexpr std::time_t kXlsxCreationTime = 946684800;

// Whether this build can write .xlsx files. Known when building: it does
// not load the library, so the editor may ask at start.
bool XlsxWriterAvailable();

// The whole .xlsx file. Raises std::length_error, with a sentence fit for
// the user, when the sheet passes a limit of the format (rows, columns,
// kXlsMaxTextLength characters in a cell), std::invalid_argument for an
// invalid sheet name, std::runtime_error with the library's reason when
// writing fails (its scratch files go to the system's temporary folder) and
// with the library's name and the loader's reason when it cannot be loaded,
// and std::logic_error in a build without .xlsx support.
std::vector<uint8_t> BuildXlsxFile(const XlsSheet& sheet);

}  // namespace qvl
