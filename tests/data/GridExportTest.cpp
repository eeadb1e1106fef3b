// The grid export: the table made from players and columns, and the three
// files written from it, each read back by an independent reader (Python's
// csv module, html.parser and xlrd; see support/ReadBack.h).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/DemoSave.h"
#include "data/Encoding.h"
#include "data/Errors.h"
#include "data/FileIO.h"
#include "data/SaveFile.h"
#include "data/GridExport.h"
#include "support/ReadBack.h"
#include "support/SaveFixture.h"

namespace qvl {
namespace {

using test::ReadBack;
using test::TempDir;

// Binary mode keeps the BOM and the CR LF line ends byte for byte.
std::string ReadText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A player decoded from an all-zero record, its fields then set by hand.
std::unique_ptr<Player> MakePlayer(int slot, const std::string& first, const std::string& last) {
  // Fields the tests leave unset keep what a zeroed record decodes to; the exports below show such
  // players with tier "-" and height 0' 0".
  MemoryStream stream(std::vector<uint8_t>(kRecordSize, 0));
  auto player = std::make_unique<Player>(slot, stream);
  player->FirstName = first;
  player->LastName = last;
  return player;
}

// The cells of a table as the readers report them: texts in UTF-8, numbers
// as floating-point numbers.
nlohmann::json ExpectedCells(const std::vector<ExportCell>& row) {
  // The table holds texts in Latin-1, so they are converted to UTF-8 for comparison, and each
  // int64 becomes a double. An empty text becomes null because a workbook reader reports it as an
  // empty cell.
  nlohmann::json cells = nlohmann::json::array();
  for (const ExportCell& cell : row) {
    if (const auto* number = std::get_if<int64_t>(&cell)) {
      cells.push_back(static_cast<double>(*number));
    } else if (std::get<std::string>(cell).empty()) {
      cells.push_back(nullptr);  // an empty text is an empty cell in a workbook
    } else {
      cells.push_back(Latin1ToUtf8(std::get<std::string>(cell)));
    }
  }
  return cells;
}

// Compares a workbook read back with the table it was written from: band
// row over merged cells, caption row, then every cell with its type.
void ExpectWorkbookHolds(const nlohmann::json& book, const ExportTable& table, const std::string& sheetName) {
  // The band row has each band's caption in its first column and nulls under the rest. Only bands
  // of two or more columns are merged, as rows [0, 1) by columns [first, first + count). For
  // example, Players 2 and Info 2 give {0,1,0,2} and {0,1,2,4}. Data rows start at row 2, below
  // the band and caption rows.
  ASSERT_TRUE(book.is_object());
  ASSERT_EQ(book["sheets"].size(), 1u);
  const auto& sheet = book["sheets"][0];
  EXPECT_EQ(sheet["name"], sheetName);
  const auto& rows = sheet["rows"];
  ASSERT_EQ(rows.size(), table.Rows.size() + 2);

  nlohmann::json bandRow = nlohmann::json::array(), merged = nlohmann::json::array();
  int first = 0;
  for (const ExportBand& band : table.Bands) {
    bandRow.push_back(Latin1ToUtf8(band.Caption));
    for (int k = 1; k < band.ColumnCount; ++k) bandRow.push_back(nullptr);
    if (band.ColumnCount > 1) merged.push_back({0, 1, first, first + band.ColumnCount});  // xlrd: half-open
    first += band.ColumnCount;
  }
  EXPECT_EQ(rows[0], bandRow);
  EXPECT_EQ(sheet["merged"], merged);

  nlohmann::json captions = nlohmann::json::array();
  for (const ExportColumn& column : table.Columns) captions.push_back(Latin1ToUtf8(column.Caption));
  EXPECT_EQ(rows[1], captions);
  EXPECT_EQ(sheet["frozen_rows"], 2) << "the caption rows stay in view";
  // Row 1, column 0 is the first caption, which must be bold.
  EXPECT_EQ(sheet["bold"][1][0], true);

  for (size_t r = 0; r < table.Rows.size(); ++r) {
    ASSERT_EQ(rows[r + 2], ExpectedCells(table.Rows[r])) << "row " << r;
  }
}

// Three players with texts that test every writer's escaping.
class GridExport : public ::testing::Test {
 protected:
  // The names cover Latin-1 letters, the CSV separator and quote, a CR LF inside a field and every
  // HTML special character. Only the first player gets number, tier, height, weight, photo and
  // attribute values. The second gets tier 0, and the third keeps the zeroed values.
  void SetUp() override {
    Players.push_back(MakePlayer(4, "Ren\xE9", "M\xFCller"));
    Players.push_back(MakePlayer(9, "A;B", "Say \"Hi\""));
    Players.push_back(MakePlayer(2, "Line\r\nBreak", "<b>&'x'</b>"));
    Player& rene = *Players[0];
    // The commas are comma operators, so these are plain assignments done in order.
    rene.Jersey = 12, rene.Tier = 1, rene.Height = 74, rene.Weight = 225, rene.Photo = 1234;
    rene.SetAttribute(1, 88), rene.SetAttribute(2, 77), rene.SetAttribute(31, 5);
    Players[1]->Tier = 0;
    // Rows holds non-owning pointers into Players, which owns the players for the fixture's
    // lifetime.
    for (const auto& p : Players) Rows.push_back(p.get());
  }

  std::vector<std::unique_ptr<Player>> Players;
  std::vector<const Player*> Rows;
  TempDir Dir;
};

// Items 11 and 12 are Attr1 and Attr2, renamed by the attribute name list. Attr31 has no name in
// the list and shows as Attr31. Each run of neighbouring columns from one band gets its own entry,
// so Attributes and Appearance each appear twice.
TEST_F(GridExport, TableJoinsNeighbouringColumnsOfABandAndNamesAttributes) {
  // First, Last, #, Tier, Speed, Agility, Height, Attr31, Photo: the
  // attribute band comes back after Height, so it gets a second entry.
  const ExportTable table = MakeExportTable(Rows, {0, 1, 3, 7, 11, 12, 42, 41, 10}, {"Tempo", "Gewandtheit"});

  std::vector<std::pair<std::string, int>> bands;
  for (const ExportBand& b : table.Bands) bands.emplace_back(b.Caption, b.ColumnCount);
  EXPECT_EQ(bands, (std::vector<std::pair<std::string, int>>{
                       {"Players", 2}, {"Info", 2}, {"Attributes", 2}, {"Appearance", 1}, {"Attributes", 1},
                       {"Appearance", 1}}));

  std::vector<std::string> captions;
  std::vector<int> widths;
  std::vector<bool> numeric;
  for (const ExportColumn& c : table.Columns) {
    captions.push_back(c.Caption);
    widths.push_back(c.Width);
    numeric.push_back(c.Numeric);
  }
  EXPECT_EQ(captions, (std::vector<std::string>{"First", "Last", "#", "Tier", "Tempo", "Gewandtheit", "Height",
                                                "Attr31", "Photo"}));
  // Numeric is true only where cells stay numbers (jersey, attributes, photo). Tier and height are
  // turned into text by their rules.
  EXPECT_EQ(widths, (std::vector<int>{kDefaultWidth, kDefaultWidth, 36, 49, kDefaultWidth, kDefaultWidth, 62,
                                      kDefaultWidth, 57}));
  EXPECT_EQ(numeric, (std::vector<bool>{false, false, true, false, true, true, false, true, true}));

  // Rows in the order given; numbers stay numbers, rules give texts.
  ASSERT_EQ(table.Rows.size(), 3u);
  // The first player's tier 1 shows as Gold, height 74 as 6' 2", and attribute 31 holds 5.
  EXPECT_EQ(table.Rows[0], (std::vector<ExportCell>{"Ren\xE9", "M\xFCller", int64_t{12}, "Gold", int64_t{88},
                                                     int64_t{77}, "6' 2\"", int64_t{5}, int64_t{1234}}));
  EXPECT_EQ(table.Rows[1][3], ExportCell("-"));
  EXPECT_EQ(table.Rows[2][0], ExportCell("Line\r\nBreak"));

  // Items run 0..68, so 69 and −1 are out of range and throw.
  EXPECT_THROW(MakeExportTable(Rows, {0, 69}, {}), std::out_of_range);
  EXPECT_THROW(MakeExportTable(Rows, {-1}, {}), std::out_of_range);
}

// 69 columns less the hidden items 4, 5 and 6 leaves 66. Attr31 (item 41) sits at index 36 and is
// followed by 9, 10, 42 and 43, and the list ends with 68.
TEST(GridExportColumns, DefaultColumnsAreTheShownOnesInBandOrder) {
  const std::vector<int> items = DefaultExportColumns();
  const std::vector<int> start{0, 1, 2, 3, 7, 8, 11};
  ASSERT_EQ(items.size(), 66u);  // 69 less the type, key and invisible shoe columns
  EXPECT_TRUE(std::equal(start.begin(), start.end(), items.begin()));
  EXPECT_EQ(items[36], 41);                                           // Attr31
  EXPECT_EQ(std::vector<int>(items.begin() + 37, items.begin() + 41), (std::vector<int>{9, 10, 42, 43}));
  EXPECT_EQ(items.back(), 68);
  for (int hidden : {4, 5, 6}) EXPECT_EQ(std::count(items.begin(), items.end(), hidden), 0) << hidden;
}

// The file starts with the UTF-8 BOM, separates cells with semicolons, ends lines with CR LF and
// turns Latin-1 into UTF-8. A field holding a semicolon, quote or line break is quoted with inner
// quotes doubled, so 6' 2" becomes "6' 2""". The csv reader returns every cell as text, numbers
// included.
TEST_F(GridExport, TextReadsBackThroughCsvWithEveryCell) {
  QVL_SKIP_WITHOUT_READERS();
  const ExportTable table = MakeExportTable(Rows, {0, 1, 3, 7, 42}, {});
  const auto path = Dir / "players.txt";
  WriteTextExport(table, path.string());

  // The exact bytes of the first lines: BOM, captions, CR LF, quoting.
  const std::string start =
      "\xEF\xBB\xBF" "First;Last;#;Tier;Height\r\n"
      "Ren\xC3\xA9;M\xC3\xBCller;12;Gold;\"6' 2\"\"\"\r\n"
      "\"A;B\";\"Say \"\"Hi\"\"\";0;-;";
  EXPECT_EQ(ReadText(path).substr(0, start.size()), start);

  const auto back = ReadBack("csv", {path.string()});
  ASSERT_TRUE(back.is_object());
  EXPECT_TRUE(back["bom"]);
  const nlohmann::json expected = {
      {"First", "Last", "#", "Tier", "Height"},
      {"Ren\xC3\xA9", "M\xC3\xBCller", "12", "Gold", "6' 2\""},
      {"A;B", "Say \"Hi\"", "0", "-", "0' 0\""},
      {"Line\r\nBreak", "<b>&'x'</b>", "0", "-", "0' 0\""},
  };
  EXPECT_EQ(back["rows"], expected);
}

// The title is passed already in UTF-8 and comes back unchanged, while cell texts are converted
// from Latin-1. There are five rows: bands, captions and three players. Numeric cells carry class
// n, and every data row has exactly four cells, so no escaped text split or added a cell.
TEST_F(GridExport, HtmlIsOneWellFormedTableWithEverythingEscaped) {
  QVL_SKIP_WITHOUT_READERS();
  const ExportTable table = MakeExportTable(Rows, {0, 1, 3, 7}, {});
  const auto path = Dir / "players.html";
  WriteHtmlExport(table, path.string(), "R\xC3\xA9sum\xC3\xA9 <1> & \"2\".ros");
  const std::string page = ReadText(path);
  EXPECT_EQ(page.rfind("<!DOCTYPE html>\n", 0), 0u);
  // & < > and both quotes become entities, the apostrophe as &#39;.
  EXPECT_NE(page.find("&lt;b&gt;&amp;&#39;x&#39;&lt;/b&gt;"), std::string::npos);
  EXPECT_NE(page.find("Say &quot;Hi&quot;"), std::string::npos);

  const auto back = ReadBack("html", {path.string()});
  ASSERT_TRUE(back.is_object());
  EXPECT_EQ(back["doctype"], "DOCTYPE html");
  EXPECT_EQ(back["charset"], "utf-8");
  EXPECT_EQ(back["title"], "R\xC3\xA9sum\xC3\xA9 <1> & \"2\".ros");
  const auto& rows = back["rows"];
  ASSERT_EQ(rows.size(), 5u);
  auto cell = [&](size_t r, size_t c) { return rows[r][c]; };
  EXPECT_EQ(cell(0, 0)["text"], "Players");
  EXPECT_EQ(cell(0, 0)["colspan"], 2);
  EXPECT_EQ(cell(0, 1)["text"], "Info");
  EXPECT_EQ(cell(0, 1)["colspan"], 2);
  EXPECT_EQ(cell(1, 2)["text"], "#");
  EXPECT_EQ(cell(1, 2)["tag"], "th");
  EXPECT_EQ(cell(2, 0)["text"], "Ren\xC3\xA9");
  EXPECT_EQ(cell(2, 1)["text"], "M\xC3\xBCller");
  EXPECT_EQ(cell(2, 2)["text"], "12");
  EXPECT_EQ(cell(2, 2)["class"], "n") << "numbers are right-aligned";
  EXPECT_EQ(cell(2, 3)["class"], nullptr);
  EXPECT_EQ(cell(3, 0)["text"], "A;B");
  EXPECT_EQ(cell(3, 1)["text"], "Say \"Hi\"");
  EXPECT_EQ(cell(4, 1)["text"], "<b>&'x'</b>");
  for (const auto& row : rows)
    if (row[0]["tag"] == "td") {
      EXPECT_EQ(row.size(), 4u);
    }
}

// A compound file keeps streams under 4096 bytes in its mini stream, and this small book must land
// there. The sheet name loses the characters a sheet name cannot hold: ':', '[' and ']' each
// become '_'.
TEST_F(GridExport, SmallWorkbookLivesInTheMiniStream) {
  QVL_SKIP_WITHOUT_READERS();
  const ExportTable table = MakeExportTable(Rows, {0, 1, 3, 7, 11, 12, 42, 6}, {"Tempo"});
  const auto path = Dir / "players.xls";
  WriteXlsExport(table, path.string(), "Roster: [week 1]");
  const auto book = ReadBack("xls", {path.string()});
  ASSERT_TRUE(book.is_object());
  EXPECT_TRUE(book["in_mini_stream"]);
  EXPECT_LT(book["workbook_size"], 4096);
  ExpectWorkbookHolds(book, table, "Roster_ _week 1_");

  const auto& sheet = book["sheets"][0];
  EXPECT_EQ(sheet["rows"][2][0], "Ren\xC3\xA9");
  EXPECT_EQ(sheet["rows"][2][1], "M\xC3\xBCller");
  EXPECT_TRUE(sheet["rows"][2][2].is_number_float());
  EXPECT_EQ(sheet["rows"][3][1], "Say \"Hi\"");
  // Widths of the grid in 1/256 of a digit width (7 pixels); columns of the
  // default width are left to the reader; a 0-pixel column is hidden.
  EXPECT_EQ(sheet["widths"], (nlohmann::json{{"2", 1317}, {"3", 1792}, {"6", 2267}, {"7", 0}}));
  EXPECT_EQ(sheet["hidden"], nlohmann::json::array({7}));
  // Data cells are not bold. The font and XF record counts are checked only as minimums.
  EXPECT_EQ(sheet["bold"][2][0], false);
  EXPECT_GE(book["records"]["fonts"], 5);
  EXPECT_GE(book["records"]["xfs"], 16);
}

// Name lengths vary with i % 37 and i % 53, and each name holds i, so all 800 names are distinct.
// That grows the shared string table past one record, and the book no longer fits the mini stream.
TEST_F(GridExport, LargerWorkbookWithContinuedStringTableLivesInRegularSectors) {
  QVL_SKIP_WITHOUT_READERS();
  // 400 players with distinct long names: the shared strings need several
  // CONTINUE records, and names are cut by their ends.
  std::vector<std::unique_ptr<Player>> many;
  std::vector<const Player*> rows;
  for (int i = 0; i < 400; ++i) {
    const std::string n = std::to_string(i);
    many.push_back(MakePlayer(i, "F\xE9lix-" + n + std::string(static_cast<size_t>(i % 37), 'a'),
                              "Zo\xEB " + std::string(static_cast<size_t>(i % 53), '\xFC') + n));
    many.back()->Jersey = i % 100;
    many.back()->SetAttribute(1, i % 99);
    rows.push_back(many.back().get());
  }
  const ExportTable table = MakeExportTable(rows, DefaultExportColumns(), {});
  const auto path = Dir / "many.xls";
  WriteXlsExport(table, path.string(), "many");
  const auto book = ReadBack("xls", {path.string()});
  ASSERT_TRUE(book.is_object());
  EXPECT_FALSE(book["in_mini_stream"]);
  EXPECT_GE(book["records"]["continues"], 2);
  ExpectWorkbookHolds(book, table, "many");
}

// The demo save is written to disk and reopened, so the export runs on a roster read through
// SaveFile. Its 1530 players give 1531 CSV rows with the captions, and 1532 HTML rows with the
// band row as well.
TEST(GridExportDemo, TheWholeDemoRosterReadsBackCellForCell) {
  QVL_SKIP_WITHOUT_READERS();
  TempDir dir;
  const auto save = dir / "Demo Roster.ros";
  WriteFileAtomically(save.string(), MakeDemoSave(sfRoster));
  const SaveFile game(save.string());
  const std::vector<const Player*> rows(game.Players.begin(), game.Players.end());
  ASSERT_EQ(rows.size(), 1530u);
  const ExportTable table = MakeExportTable(rows, DefaultExportColumns(), {});

  WriteXlsExport(table, (dir / "demo.xls").string(), "Demo Roster");
  const auto book = ReadBack("xls", {(dir / "demo.xls").string()});
  ExpectWorkbookHolds(book, table, "Demo Roster");

  WriteTextExport(table, (dir / "demo.txt").string());
  const auto text = ReadBack("csv", {(dir / "demo.txt").string()});
  ASSERT_TRUE(text.is_object());
  ASSERT_EQ(text["rows"].size(), 1531u);
  for (size_t r = 0; r < table.Rows.size(); ++r) {
    nlohmann::json expected = nlohmann::json::array();
    // In the text file, numbers come back as their decimal digits and texts as UTF-8.
    for (const ExportCell& cell : table.Rows[r])
      expected.push_back(std::holds_alternative<int64_t>(cell) ? std::to_string(std::get<int64_t>(cell))
                                                               : Latin1ToUtf8(std::get<std::string>(cell)));
    ASSERT_EQ(text["rows"][r + 1], expected) << "row " << r;
  }

  WriteHtmlExport(table, (dir / "demo.html").string(), "Demo Roster.ros");
  const auto page = ReadBack("html", {(dir / "demo.html").string()});
  ASSERT_TRUE(page.is_object());
  ASSERT_EQ(page["rows"].size(), 1532u);
  EXPECT_EQ(page["rows"][2][0]["text"], Latin1ToUtf8(std::get<std::string>(table.Rows[0][0])));
}

// A path under a folder that does not exist makes each of the three writers throw a FileError that
// names that path and gives a non-empty reason.
TEST_F(GridExport, FailedWritesNameTheFileAndLeaveNothingBehind) {
  const ExportTable table = MakeExportTable(Rows, {0, 1}, {});
  const std::string missing = (Dir / "no" / "folder" / "x").string();
  const std::vector<std::function<void()>> writes{
      [&] { WriteTextExport(table, missing); },
      [&] { WriteHtmlExport(table, missing, "t"); },
      [&] { WriteXlsExport(table, missing, "s"); },
  };
  for (const auto& write : writes) {
    try {
      write();
      ADD_FAILURE() << "no error";
    } catch (const FileError& e) {
      EXPECT_EQ(e.FileName(), missing);
      EXPECT_FALSE(e.Reason().empty());
    }
  }

  // A table the format cannot hold is refused before the old file is touched.
  const auto path = Dir / "big.xls";
  // The file holds "old" so that a refused write can be seen to leave it untouched.
  std::ofstream(path) << "old";
  ExportTable wide;
  // 257 columns is one past the 256 an .xls sheet holds. The tall table is refused by its row
  // count, and both reasons contain "at most".
  wide.Columns.resize(257);
  wide.Rows.push_back(std::vector<ExportCell>(257, int64_t{1}));
  ExportTable tall;
  tall.Columns.resize(1);
  tall.Rows.resize(65536, std::vector<ExportCell>{int64_t{1}});  // one more than fits below the captions
  for (const ExportTable* t : {&wide, &tall}) {
    try {
      WriteXlsExport(*t, path.string(), "s");
      ADD_FAILURE() << "no error";
    } catch (const FileError& e) {
      EXPECT_EQ(e.FileName(), path.string());
      EXPECT_NE(e.Reason().find("at most"), std::string::npos) << e.Reason();
    }
    EXPECT_EQ(ReadText(path), "old");
  }

  // A table whose rows do not match its columns is a programming error.
  ExportTable broken;
  // Each row must have one cell per column, and the band counts must add up to the column count. A
  // mismatch in either throws invalid_argument.
  broken.Columns.resize(2);
  broken.Rows.push_back({int64_t{1}});
  EXPECT_THROW(TextExport(broken), std::invalid_argument);
  broken.Rows.clear();
  broken.Bands.push_back({"B", 3});
  EXPECT_THROW(HtmlExport(broken, "t"), std::invalid_argument);
}

}  // namespace
}  // namespace qvl
