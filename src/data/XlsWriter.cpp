#include "data/XlsWriter.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <stdexcept>
#include <unordered_map>

#include "data/CompoundFile.h"

namespace qvl {

namespace {

// Record types.
constexpr uint16_t rtBof = 0x0809;
constexpr uint16_t rtEof = 0x000A;
constexpr uint16_t rtCodePage = 0x0042;
constexpr uint16_t rtWindow1 = 0x003D;
constexpr uint16_t rtFont = 0x0031;
constexpr uint16_t rtXf = 0x00E0;
constexpr uint16_t rtStyle = 0x0293;
constexpr uint16_t rtBoundSheet = 0x0085;
constexpr uint16_t rtSst = 0x00FC;
constexpr uint16_t rtContinue = 0x003C;
constexpr uint16_t rtExtSst = 0x00FF;
constexpr uint16_t rtDefColWidth = 0x0055;
constexpr uint16_t rtColInfo = 0x007D;
constexpr uint16_t rtDimensions = 0x0200;
constexpr uint16_t rtBlank = 0x0201;
constexpr uint16_t rtNumber = 0x0203;
constexpr uint16_t rtRk = 0x027E;
constexpr uint16_t rtLabelSst = 0x00FD;
constexpr uint16_t rtWindow2 = 0x023E;
constexpr uint16_t rtPane = 0x0041;
constexpr uint16_t rtSelection = 0x001D;
constexpr uint16_t rtMergedCells = 0x00E5;

// The most data one record holds; longer contents go on in CONTINUE records.
constexpr size_t kMaxRecordData = 8224;
constexpr size_t kMaxMergedPerRecord = 1026;

// Cell formats: 0..14 the built-in styles every workbook carries, 15 the
// plain cell, 16 the header cell.
constexpr uint16_t kCellXf = 15;
constexpr uint16_t kHeaderXf = 16;
constexpr uint16_t kBoldFont = 5;  // the fifth FONT record: index 4 does not exist

// The widest digit of the default font (10-point Arial) in pixels; column
// widths are stored in 1/256 of it.
constexpr int kDigitWidthPixels = 7;

class BiffWriter {
 public:
  std::vector<uint8_t> Bytes;

  void Begin(uint16_t type) {
    FRecord = Bytes.size();
    U16(type);
    U16(0);
  }
  void End() {
    const size_t length = Bytes.size() - FRecord - 4;
    if (length > kMaxRecordData) throw std::logic_error("BIFF record too long");
    Bytes[FRecord + 2] = static_cast<uint8_t>(length);
    Bytes[FRecord + 3] = static_cast<uint8_t>(length >> 8);
  }
  // Room left in the open record.
  size_t Room() const { return kMaxRecordData - (Bytes.size() - FRecord - 4); }
  size_t RecordStart() const { return FRecord; }

  void U8(uint32_t v) { Bytes.push_back(static_cast<uint8_t>(v)); }
  void U16(uint32_t v) {
    U8(v);
    U8(v >> 8);
  }
  void U32(uint32_t v) {
    U16(v);
    U16(v >> 16);
  }
  void F64(double v) {
    const auto bits = std::bit_cast<uint64_t>(v);
    U32(static_cast<uint32_t>(bits));
    U32(static_cast<uint32_t>(bits >> 32));
  }
  // Characters of text[from, from + n), compressed (low bytes) or in full.
  void Chars(std::u16string_view text, size_t from, size_t n, bool compressed) {
    for (size_t i = from; i < from + n; ++i) compressed ? U8(text[i]) : U16(text[i]);
  }
  void Patch32(size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) Bytes[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
  }

 private:
  size_t FRecord = 0;
};

bool Compressible(std::u16string_view text) {
  return std::all_of(text.begin(), text.end(), [](char16_t c) { return c < 0x100; });
}

// A string with a one-byte length, as font and sheet names are stored.
void ShortString(BiffWriter& w, std::u16string_view text) {
  const bool compressed = Compressible(text);
  w.U8(static_cast<uint32_t>(text.size()));
  w.U8(compressed ? 0 : 1);
  w.Chars(text, 0, text.size(), compressed);
}

// The shared string table: each distinct text once, in order of first use.
struct StringTable {
  std::vector<const std::u16string*> Strings;
  std::unordered_map<std::u16string_view, uint32_t> Index;
  uint32_t Uses = 0;

  uint32_t Add(const std::u16string& text) {
    ++Uses;
    const auto [it, added] = Index.try_emplace(text, static_cast<uint32_t>(Strings.size()));
    if (added) Strings.push_back(&text);
    return it->second;
  }
};

// SST with its CONTINUE records, then EXTSST, which tells readers where
// every dsst-th string starts. A string never starts with less than its
// header and one character left in a record; a string cut by a record's end
// goes on in the next record after a byte that repeats its compression flag,
// and a character is never cut.
void WriteStringTable(BiffWriter& w, const StringTable& table) {
  const uint32_t unique = static_cast<uint32_t>(table.Strings.size());
  const uint32_t perBucket = std::max<uint32_t>(8, (unique + 127) / 128);
  std::vector<std::pair<uint32_t, uint16_t>> buckets;  // stream position, offset in its record

  w.Begin(rtSst);
  w.U32(table.Uses);
  w.U32(unique);
  for (uint32_t s = 0; s < unique; ++s) {
    const std::u16string& text = *table.Strings[s];
    const bool compressed = Compressible(text);
    const size_t charSize = compressed ? 1 : 2;
    if (w.Room() < 3 + (text.empty() ? 0 : charSize)) {
      w.End();
      w.Begin(rtContinue);
    }
    if (s % perBucket == 0)
      buckets.emplace_back(static_cast<uint32_t>(w.Bytes.size()),
                           static_cast<uint16_t>(w.Bytes.size() - w.RecordStart()));
    w.U16(static_cast<uint32_t>(text.size()));
    w.U8(compressed ? 0 : 1);
    for (size_t done = 0; done < text.size();) {
      size_t n = std::min(text.size() - done, w.Room() / charSize);
      if (n == 0) {
        w.End();
        w.Begin(rtContinue);
        w.U8(compressed ? 0 : 1);
        n = std::min(text.size() - done, w.Room() / charSize);
      }
      w.Chars(text, done, n, compressed);
      done += n;
    }
  }
  w.End();

  w.Begin(rtExtSst);
  w.U16(perBucket);
  for (const auto& [position, offset] : buckets) {
    w.U32(position);
    w.U16(offset);
    w.U16(0);
  }
  w.End();
}

void WriteFont(BiffWriter& w, bool bold) {
  w.Begin(rtFont);
  w.U16(200);     // height in 1/20 point: 10 points
  w.U16(bold ? 1 : 0);  // not italic, not struck out; bit 0 repeats the weight for old readers
  w.U16(0x7FFF);        // the window text colour
  w.U16(bold ? 700 : 400);
  w.U16(0);  // neither super- nor subscript
  w.U8(0);   // not underlined
  w.U8(2);   // family: swiss
  w.U8(0);   // character set: ANSI
  w.U8(0);
  ShortString(w, u"Arial");
  w.End();
}

struct Xf {
  uint16_t Font = 0;
  bool Style = false;         // a style's format rather than a cell's
  uint8_t Alignment = 0x20;   // horizontal general, vertical bottom
  uint8_t UsedAttributes = 0;
  bool Shaded = false;        // solid fill in the palette's grey
};

void WriteXf(BiffWriter& w, const Xf& xf) {
  w.Begin(rtXf);
  w.U16(xf.Font);
  w.U16(0);                                  // number format: General
  w.U16(xf.Style ? 0xFFF5 : 0x0001);          // locked; a style has no parent, a cell's parent is style 0
  w.U8(xf.Alignment);
  w.U8(0);                                   // no rotation
  w.U8(0);                                   // no indent
  w.U8(xf.UsedAttributes);
  w.U32(0);                                  // no borders
  w.U32(xf.Shaded ? (1u << 26) : 0);         // fill pattern: solid or none
  // Pattern colours: foreground grey (palette 22) or the system's window
  // text colour (64), background the system's window colour (65).
  w.U16((xf.Shaded ? 22u : 64u) | (65u << 7));
  w.End();
}

void WriteGlobals(BiffWriter& w, const XlsSheet& sheet, const StringTable& strings, size_t& sheetOffsetAt) {
  w.Begin(rtBof);
  w.U16(0x0600);  // BIFF8
  w.U16(0x0005);  // workbook globals
  w.U16(0x0DBB);  // build
  w.U16(0x07CC);  // year 1996
  w.U32(0);
  w.U32(0x0006);  // readable by BIFF8 readers
  w.End();

  w.Begin(rtCodePage);
  w.U16(1200);  // UTF-16
  w.End();

  w.Begin(rtWindow1);
  w.U16(360), w.U16(270), w.U16(14940), w.U16(9150);  // position and size in twips
  w.U16(0x0038);                                     // scroll bars and sheet tabs shown
  w.U16(0), w.U16(0), w.U16(1), w.U16(600);          // active and first tab, one selected, tab bar 60 %
  w.End();

  for (int i = 0; i < 4; ++i) WriteFont(w, false);
  WriteFont(w, true);  // index 5

  // The 15 built-in style formats, then the two cell formats.
  WriteXf(w, {.Style = true});
  for (uint16_t font : std::initializer_list<uint16_t>{1, 1, 2, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0})
    WriteXf(w, {.Font = font, .Style = true, .UsedAttributes = 0xF4});
  WriteXf(w, {});
  // Bold, centred, shaded: font, alignment and pattern differ from the style.
  WriteXf(w, {.Font = kBoldFont, .Alignment = 0x22, .UsedAttributes = 0x58, .Shaded = true});

  w.Begin(rtStyle);
  w.U16(0x8000);  // built-in style of format 0
  w.U8(0);        // "Normal"
  w.U8(0xFF);
  w.End();

  w.Begin(rtBoundSheet);
  sheetOffsetAt = w.Bytes.size();
  w.U32(0);  // the worksheet's BOF position, known once the globals are complete
  w.U8(0);   // visible
  w.U8(0);   // worksheet
  ShortString(w, sheet.Name);
  w.End();

  WriteStringTable(w, strings);

  w.Begin(rtEof);
  w.End();
}

// A whole number that fits in 30 bits can be stored in 4 bytes instead of 8.
bool FitsRk(double v) {
  return v == std::floor(v) && v >= -536870912.0 && v <= 536870911.0 && !(v == 0 && std::signbit(v));
}

void WriteCell(BiffWriter& w, int row, int column, uint16_t xf, const XlsValue& value,
               const std::vector<uint32_t>& stringIndex, size_t& nextString) {
  if (const auto* number = std::get_if<double>(&value)) {
    if (FitsRk(*number)) {
      w.Begin(rtRk);
      w.U16(static_cast<uint32_t>(row)), w.U16(static_cast<uint32_t>(column)), w.U16(xf);
      w.U32((static_cast<uint32_t>(static_cast<int32_t>(*number)) << 2) | 2);  // integer, not divided by 100
    } else {
      w.Begin(rtNumber);
      w.U16(static_cast<uint32_t>(row)), w.U16(static_cast<uint32_t>(column)), w.U16(xf);
      w.F64(*number);
    }
    w.End();
    return;
  }
  const auto* text = std::get_if<std::u16string>(&value);
  if (text && !text->empty()) {
    w.Begin(rtLabelSst);
    w.U16(static_cast<uint32_t>(row)), w.U16(static_cast<uint32_t>(column)), w.U16(xf);
    w.U32(stringIndex[nextString++]);
    w.End();
  } else if (xf == kHeaderXf) {
    w.Begin(rtBlank);  // an empty header cell still shows the header's ground
    w.U16(static_cast<uint32_t>(row)), w.U16(static_cast<uint32_t>(column)), w.U16(xf);
    w.End();
  }
}

void WriteWorksheet(BiffWriter& w, const XlsSheet& sheet, int columnCount,
                    const std::vector<uint32_t>& stringIndex) {
  w.Begin(rtBof);
  w.U16(0x0600);
  w.U16(0x0010);  // worksheet
  w.U16(0x0DBB), w.U16(0x07CC), w.U32(0), w.U32(0x0006);
  w.End();

  w.Begin(rtDefColWidth);
  w.U16(8);
  w.End();

  for (size_t c = 0; c < sheet.ColumnWidths.size(); ++c) {
    const int pixels = sheet.ColumnWidths[c];
    if (pixels < 0) continue;
    w.Begin(rtColInfo);
    w.U16(static_cast<uint32_t>(c)), w.U16(static_cast<uint32_t>(c));
    w.U16(static_cast<uint32_t>(std::min(255 * 256, (pixels * 256 + kDigitWidthPixels / 2) / kDigitWidthPixels)));
    w.U16(kCellXf);
    w.U16(pixels == 0 ? 0x0001 : 0x0000);  // a column 0 pixels wide is hidden
    w.U16(0);
    w.End();
  }

  const int rowCount = static_cast<int>(sheet.Rows.size());
  w.Begin(rtDimensions);
  w.U32(0), w.U32(static_cast<uint32_t>(rowCount));  // first row, last row + 1
  w.U16(0), w.U16(static_cast<uint32_t>(rowCount ? columnCount : 0));
  w.U16(0);
  w.End();

  size_t nextString = 0;
  for (int r = 0; r < rowCount; ++r) {
    const auto& row = sheet.Rows[static_cast<size_t>(r)];
    const uint16_t xf = r < sheet.HeaderRows ? kHeaderXf : kCellXf;
    for (size_t c = 0; c < row.size(); ++c)
      WriteCell(w, r, static_cast<int>(c), xf, row[c], stringIndex, nextString);
  }

  const bool frozen = sheet.HeaderRows > 0;
  w.Begin(rtWindow2);
  // Grid lines, headings, zeros, default grid colour, outline symbols,
  // selected and active; frozen panes without a split bar.
  w.U16(0x06B6 | (frozen ? 0x0108 : 0));
  w.U16(0), w.U16(0);  // top row, left column
  w.U32(64);           // grid line colour: the system's
  w.U16(0), w.U16(0), w.U32(0);
  w.End();

  if (frozen) {
    const auto top = static_cast<uint32_t>(std::min(sheet.HeaderRows, kXlsMaxRows - 1));
    w.Begin(rtPane);
    w.U16(0), w.U16(top);  // no columns, HeaderRows rows above the split
    w.U16(top), w.U16(0);  // first row and column of the lower pane
    w.U8(2), w.U8(0);      // the lower pane is active
    w.End();
    w.Begin(rtSelection);
    w.U8(2);
    w.U16(top), w.U16(0);  // active cell
    w.U16(0), w.U16(1);    // one range, which holds that cell
    w.U16(top), w.U16(top), w.U8(0), w.U8(0);
    w.End();
  }

  for (size_t first = 0; first < sheet.MergedRanges.size(); first += kMaxMergedPerRecord) {
    const size_t n = std::min(kMaxMergedPerRecord, sheet.MergedRanges.size() - first);
    w.Begin(rtMergedCells);
    w.U16(static_cast<uint32_t>(n));
    for (size_t k = first; k < first + n; ++k) {
      const XlsRange& m = sheet.MergedRanges[k];
      w.U16(static_cast<uint32_t>(m.FirstRow)), w.U16(static_cast<uint32_t>(m.LastRow));
      w.U16(static_cast<uint32_t>(m.FirstColumn)), w.U16(static_cast<uint32_t>(m.LastColumn));
    }
    w.End();
  }

  w.Begin(rtEof);
  w.End();
}

bool Forbidden(char16_t c) { return std::u16string_view(u"\\/?*[]:").find(c) != std::u16string_view::npos; }

}  // namespace

std::u16string XlsSheetName(std::u16string_view wanted) {
  std::u16string name(wanted.substr(0, kXlsMaxSheetNameLength));
  // Never keep half of a surrogate pair.
  if (name.size() == kXlsMaxSheetNameLength && wanted.size() > kXlsMaxSheetNameLength && name.back() >= 0xD800 &&
      name.back() <= 0xDBFF)
    name.pop_back();
  for (char16_t& c : name)
    if (Forbidden(c) || c < 0x20) c = u'_';
  if (!name.empty() && name.front() == u'\'') name.front() = u'_';
  if (!name.empty() && name.back() == u'\'') name.back() = u'_';
  if (name.empty()) name = u"Sheet1";
  return name;
}

std::vector<uint8_t> BuildXlsWorkbookStream(const XlsSheet& sheet) {
  if (sheet.Name.empty() || XlsSheetName(sheet.Name) != sheet.Name)
    throw std::invalid_argument("Not a valid worksheet name");
  if (sheet.Rows.size() > size_t{kXlsMaxRows})
    throw std::length_error("The table has " + std::to_string(sheet.Rows.size()) +
                            " rows; an Excel 97-2003 worksheet holds at most " + std::to_string(kXlsMaxRows) + ".");
  size_t columns = sheet.ColumnWidths.size();
  for (const auto& row : sheet.Rows) columns = std::max(columns, row.size());
  if (columns > size_t{kXlsMaxColumns})
    throw std::length_error("The table has " + std::to_string(columns) +
                            " columns; an Excel 97-2003 worksheet holds at most " + std::to_string(kXlsMaxColumns) +
                            ".");
  for (const XlsRange& m : sheet.MergedRanges)
    if (m.FirstRow < 0 || m.FirstRow > m.LastRow || m.LastRow >= kXlsMaxRows || m.FirstColumn < 0 ||
        m.FirstColumn > m.LastColumn || m.LastColumn >= kXlsMaxColumns)
      throw std::invalid_argument("A merged range lies outside the worksheet");

  // The string table, and for every text cell in writing order its string.
  StringTable strings;
  std::vector<uint32_t> stringIndex;
  for (const auto& row : sheet.Rows)
    for (const XlsValue& value : row)
      if (const auto* text = std::get_if<std::u16string>(&value); text && !text->empty()) {
        if (text->size() > kXlsMaxTextLength)
          throw std::length_error("A cell holds " + std::to_string(text->size()) +
                                  " characters; an Excel 97-2003 cell holds at most " +
                                  std::to_string(kXlsMaxTextLength) + ".");
        stringIndex.push_back(strings.Add(*text));
      }

  BiffWriter w;
  size_t sheetOffsetAt = 0;
  WriteGlobals(w, sheet, strings, sheetOffsetAt);
  w.Patch32(sheetOffsetAt, static_cast<uint32_t>(w.Bytes.size()));
  WriteWorksheet(w, sheet, static_cast<int>(columns), stringIndex);
  return std::move(w.Bytes);
}

std::vector<uint8_t> BuildXlsFile(const XlsSheet& sheet) {
  const std::vector<uint8_t> workbook = BuildXlsWorkbookStream(sheet);
  const CompoundStream stream{u"Workbook", workbook};
  return BuildCompoundFile({&stream, 1});
}

}  // namespace qvl
