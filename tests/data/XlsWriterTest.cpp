// The workbook writer and its compound-file container, read back by xlrd
// and by the structural checks of read_xls.py (allocation table markers,
// chains, directory tree, record sizes, string table cuts, EXTSST).
#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "data/CompoundFile.h"
#include "data/Encoding.h"
#include "data/FileIO.h"
#include "data/XlsWriter.h"
#include "support/ReadBack.h"
#include "support/SaveFixture.h"

namespace qvl {
namespace {

using test::ReadBack;
using test::TempDir;

// Builds workbooks and compound files in memory, writes each one into a TempDir with
// WriteFileAtomically, and passes the path to ReadBack. The JSON that ReadBack returns is compared
// with the input, cell by cell or stream by stream. Noise supplies repeatable stream contents:
// each byte is the low 8 bits of one Mersenne Twister draw, and the seed is the stream's size, so
// a rerun writes the same file. The refusal tests call the builders directly and read nothing
// back. They expect std::invalid_argument for bad names or merges and std::length_error for sizes.
std::vector<uint8_t> Noise(size_t size, uint32_t seed) {
  std::mt19937 rng(seed);
  std::vector<uint8_t> bytes(size);
  for (auto& b : bytes) b = static_cast<uint8_t>(rng());
  return bytes;
}

TEST(XlsSheetName, MadeValidFromAnyText) {
  const std::vector<std::pair<std::u16string, std::u16string>> cases{
      {u"Roster", u"Roster"},
      {u"", u"Sheet1"},
      {u"a/b\\c?d*e[f]g:h", u"a_b_c_d_e_f_g_h"},
      {u"'quoted'", u"_quoted_"},
      {u"it's", u"it's"},
      {u"Tab\tName", u"Tab_Name"},
      {u"1234567890123456789012345678901234567890", u"1234567890123456789012345678901"},
      {std::u16string(30, u'x') + u"\U0001F3C8", std::u16string(30, u'x')},  // never half a pair
      {u"\u00DCbersicht \u20AC", u"\u00DCbersicht \u20AC"},
  };
  // Each pair is the input and then the name expected from it. Slash, backslash, ?, *, brackets,
  // colon, tab and a surrounding pair of apostrophes become underscores, while an inner apostrophe
  // stays. Empty text becomes Sheet1. Long text is cut to 31 code units, and a surrogate pair that
  // would be split is dropped whole. The message prints the input as UTF-8 so a failure shows
  // which case broke.
  for (const auto& [wanted, expected] : cases) EXPECT_EQ(XlsSheetName(wanted), expected) << Utf16ToUtf8(wanted);

  XlsSheet sheet;
  sheet.Name = u"a:b";
  // XlsSheetName repairs a name, but the workbook builder does not repair one it is handed: a
  // colon left in Name throws instead of becoming an underscore.
  EXPECT_THROW(BuildXlsWorkbookStream(sheet), std::invalid_argument);
}

TEST(XlsWriter, StringsCutByRecordEndsReadBackWhole) {
  QVL_SKIP_WITHOUT_READERS();
  // Thousands of distinct strings, compressed and 16-bit, of lengths that
  // put string starts and cuts at every distance from the records' ends,
  // plus single strings longer than a whole record in both forms.
  XlsSheet sheet;
  sheet.Name = u"\u20AC Strings";  // a sheet name that needs 16 bits
  sheet.HeaderRows = 1;
  sheet.Rows.push_back({u"Text", u"Number"});
  std::vector<std::u16string> texts;
  for (int i = 0; i < 3000; ++i) {
    // Every third string starts with a character above 255, which needs the 16-bit form; the rest
    // start with one below 256. The i * 7 % 61 padding gives lengths from 0 to 60, so i = 10 adds
    // 70 % 61 = 9 a's. The decimal index appended at the end keeps every string distinct.
    std::u16string t = (i % 3 == 0 ? u"\u20AC" : u"\u00E9") + std::u16string(static_cast<size_t>(i * 7 % 61), u'a');
    for (char c : std::to_string(i)) t.push_back(static_cast<char16_t>(c));
    texts.push_back(t);
  }
  // 20000 one-byte characters and 9003 two-byte characters are each longer than one 8224-byte
  // record, so these strings must run on through several CONTINUE records.
  texts.push_back(std::u16string(20000, u'\u00FC'));
  texts.push_back(std::u16string(9000, u'\u0416') + u"end");
  texts.push_back(u"");  // an empty cell
  // The integers sit just inside and just outside 2^29 = 536870912 and its negative, next to
  // fractions and 1e300. Every one must come back exactly equal.
  const std::vector<double> numbers{0, -1, 536870911, 536870912, -536870912, -536870913, 1.5, 1e300, -0.25};
  // Row i + 1 holds texts[i] with numbers[i % 9]. The header row moves every index up by one,
  // which the checks undo with rows[i + 1].
  for (size_t i = 0; i < texts.size(); ++i)
    sheet.Rows.push_back({texts[i], numbers[i % numbers.size()]});

  TempDir dir;
  const auto path = dir / "strings.xls";
  WriteFileAtomically(path.string(), BuildXlsFile(sheet));
  const auto book = ReadBack("xls", {path.string()});
  ASSERT_TRUE(book.is_object());
  // At least ten CONTINUE records prove the string table was really split many times rather than
  // fitting into one record.
  EXPECT_GE(book["records"]["continues"], 10);
  const auto& back = book["sheets"][0];
  EXPECT_EQ(back["name"], Utf16ToUtf8(sheet.Name));
  const auto& rows = back["rows"];
  ASSERT_EQ(rows.size(), sheet.Rows.size());
  // HeaderRows = 1 must come back as one frozen row.
  EXPECT_EQ(back["frozen_rows"], 1);
  for (size_t i = 0; i < texts.size(); ++i) {
    const auto& row = rows[i + 1];
    if (texts[i].empty()) {
      // An empty text is written as no text cell at all, so the reader reports null rather than an
      // empty string.
      EXPECT_TRUE(row[0].is_null());
    } else {
      ASSERT_EQ(row[0], Utf16ToUtf8(texts[i])) << "string " << i;
    }
    // Integers read back as floats too, and the exact equality below allows no lost precision.
    ASSERT_TRUE(row[1].is_number_float()) << i;
    EXPECT_EQ(row[1].get<double>(), numbers[i % numbers.size()]) << i;
  }
}

TEST(XlsWriter, StringHeadersAndCharactersNeverStraddleRecordEnds) {
  QVL_SKIP_WITHOUT_READERS();
  // Lengths that leave 2 bytes, then 1 byte at the end of a record, too few
  // for the next string's 3-byte header and first character, and a 16-bit
  // string whose cut leaves 1 byte, too few for a character.
  const std::vector<std::u16string> texts{
      std::u16string(8211, u'a'),               // 8 + (3 + 8211) = 8222 of 8224 bytes
      u"next!",                                 // starts CONTINUE 1: 3 + 5
      std::u16string(4106, u'\u0416'),          // 8 + (3 + 8212) = 8223
      u"x",                                     // starts CONTINUE 2: 3 + 1
      std::u16string(4200, u'\u0416') + u"!",   // 4 + 3 + 4108 * 2 = 8223, the rest in CONTINUE 3
  };
  XlsSheet sheet;
  sheet.Name = u"Cuts";
  for (const auto& t : texts) sheet.Rows.push_back({t});
  TempDir dir;
  const auto path = dir / "cuts.xls";
  WriteFileAtomically(path.string(), BuildXlsFile(sheet));
  const auto book = ReadBack("xls", {path.string()});
  ASSERT_TRUE(book.is_object());
  // Exactly three CONTINUE records, one for each cut laid out in the table of texts above.
  EXPECT_EQ(book["records"]["continues"], 3);
  const auto& rows = book["sheets"][0]["rows"];
  ASSERT_EQ(rows.size(), texts.size());
  for (size_t i = 0; i < texts.size(); ++i) EXPECT_EQ(rows[i][0], Utf16ToUtf8(texts[i])) << i;
}

TEST(XlsWriter, RefusesWhatTheFormatCannotHold) {
  XlsSheet sheet;
  sheet.Name = u"s";
  // One character over kXlsMaxTextLength is refused and exactly the limit is accepted, which pins
  // the boundary from both sides.
  sheet.Rows.push_back({std::u16string(kXlsMaxTextLength + 1, u'x')});
  EXPECT_THROW(BuildXlsWorkbookStream(sheet), std::length_error);
  sheet.Rows = {{std::u16string(kXlsMaxTextLength, u'x')}};
  EXPECT_NO_THROW(BuildXlsWorkbookStream(sheet));
  // 257 cells in a row are refused and 256 fit. The 256-cell row stays in place for the merge
  // check, so only the merged range can cause the error there.
  sheet.Rows = {std::vector<XlsValue>(257, 1.0)};
  EXPECT_THROW(BuildXlsWorkbookStream(sheet), std::length_error);
  sheet.Rows = {std::vector<XlsValue>(256, 1.0)};
  sheet.MergedRanges = {{0, 0, 3, 1}};
  EXPECT_THROW(BuildXlsWorkbookStream(sheet), std::invalid_argument);
}

// One container scenario: What labels any failure, and Streams lists each stream to write.
struct ContainerCase {
  const char* What;
  std::vector<std::pair<std::u16string, size_t>> Streams;  // name and size
};

TEST(CompoundFile, StreamsOfEverySizeReadBackFromTheirSectors) {
  QVL_SKIP_WITHOUT_READERS();
  // With 512-byte sectors and 128 entries per table sector, 7,900,000 bytes fill about 15,430
  // sectors, which need about 121 table sectors. That is more than the 109 the header can list.
  const std::vector<ContainerCase> cases{
      {"one byte", {{u"Workbook", 1}}},
      {"just below the mini stream cutoff", {{u"Workbook", 4095}}},
      {"at the cutoff", {{u"Workbook", 4096}}},
      {"several, large and small, one empty",
       {{u"Workbook", 70000}, {u"\u0005SummaryInformation", 200}, {u"Empty", 0}, {u"b", 64}, {u"A", 65},
        {u"zz", 9000}}},
      {"more than 109 allocation table sectors", {{u"Workbook", 7'900'000}}},
  };
  TempDir dir;
  for (const ContainerCase& c : cases) {
    std::vector<std::vector<uint8_t>> data;
    std::vector<CompoundStream> streams;
    // Each stream's bytes are seeded by its own size, so the same name-and-size list always gives
    // the same data.
    for (const auto& [name, size] : c.Streams) data.push_back(Noise(size, static_cast<uint32_t>(size)));
    for (size_t i = 0; i < c.Streams.size(); ++i) streams.push_back({c.Streams[i].first, data[i]});
    const auto file = dir / "file.cfb";
    WriteFileAtomically(file.string(), BuildCompoundFile(streams));
    for (size_t i = 0; i < c.Streams.size(); ++i) {
      const auto expected = dir / "expected.bin";
      // expected.bin is overwritten for each stream; the reader compares the named stream in
      // file.cfb with it and reports the result as "equal".
      WriteFileAtomically(expected.string(), data[i]);
      const auto back = ReadBack("cfb", {file.string(), Utf16ToUtf8(c.Streams[i].first), expected.string()});
      ASSERT_TRUE(back.is_object()) << c.What;
      EXPECT_TRUE(back["equal"]) << c.What << ": " << Utf16ToUtf8(c.Streams[i].first);
      // Streams under 4096 bytes must sit in the mini stream and larger ones in regular sectors,
      // so the 4095 and 4096 cases fall on either side of that line.
      EXPECT_EQ(back["in_mini_stream"], data[i].size() < 4096) << c.What;
      // Every stream, the empty one included, must be listed in the directory.
      EXPECT_EQ(back["streams"].size(), c.Streams.size()) << c.What;
    }
  }
}

TEST(CompoundFile, RefusesNamesTheFormatForbids) {
  // Ten bytes of zeros are enough, since only the names are under test.
  const std::vector<uint8_t> data(10);
  // The sets cover an empty name, a 32-unit name, slash, colon and exclamation mark, and two pairs
  // that differ only in letter case. One pair is ASCII and one accented, and each must count as a
  // duplicate.
  for (const auto& names : std::vector<std::vector<std::u16string>>{
           {u""}, {std::u16string(32, u'x')}, {u"a/b"}, {u"a:b"}, {u"a!"}, {u"Book", u"BOOK"},
           {u"\u00E9t\u00E9", u"\u00C9T\u00C9"}}) {
    std::vector<CompoundStream> streams;
    for (const auto& name : names) streams.push_back({name, data});
    // The message shows the set's last name, which is the one that clashes when a pair collides.
    EXPECT_THROW(BuildCompoundFile(streams), std::invalid_argument) << Utf16ToUtf8(names.back());
  }
}

}  // namespace
}  // namespace qvl
