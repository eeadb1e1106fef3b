// The .xlsx workbook, read back by an independent reader (openpyxl; see
// support/ReadBack.h): the demo roster holds what its .xls export holds,
// texts survive the XML, and the same table always gives the same bytes.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "data/DemoSave.h"
#include "data/FileIO.h"
#include "data/GridExport.h"
#include "data/SaveFile.h"
#include "data/XlsxWriter.h"
#include "support/ReadBack.h"
#include "support/SaveFixture.h"

namespace qvl {
namespace {

using test::ReadBack;
using test::TempDir;

// A workbook's rows without the empty cells at their ends, which the two
// readers report differently.
nlohmann::json TrimmedRows(const nlohmann::json& rows) {
  nlohmann::json out = nlohmann::json::array();
  for (nlohmann::json row : rows) {
    while (!row.empty() && row.back().is_null()) row.erase(row.size() - 1);
    out.push_back(row);
  }
  return out;
}

class XlsxExport : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!XlsxWriterAvailable()) GTEST_SKIP() << "this build has no .xlsx export (QVL_XLSX=OFF)";
  }
  TempDir Dir;
};

TEST_F(XlsxExport, TheDemoRosterHoldsWhatItsXlsExportHolds) {
  const auto save = Dir / "Demo Roster.ros";
  WriteFileAtomically(save.string(), MakeDemoSave(sfRoster));
  const SaveFile game(save.string());
  const std::vector<const Player*> rows(game.Players.begin(), game.Players.end());
  const ExportTable table = MakeExportTable(rows, DefaultExportColumns(), {});
  WriteXlsExport(table, (Dir / "demo.xls").string(), "Demo Roster");
  WriteXlsxExport(table, (Dir / "demo.xlsx").string(), "Demo Roster");

  const auto xls = ReadBack("xls", {(Dir / "demo.xls").string()});
  const auto xlsx = ReadBack("xlsx", {(Dir / "demo.xlsx").string()});
  ASSERT_TRUE(xls.is_object() && xlsx.is_object());
  const auto& a = xls["sheets"][0];
  const auto& b = xlsx["sheets"][0];
  EXPECT_EQ(b["name"], "Demo Roster");
  ASSERT_EQ(b["rows"].size(), table.Rows.size() + 2);
  // Texts and numbers alike, cell for cell: numbers are numbers in both.
  EXPECT_TRUE(TrimmedRows(b["rows"]) == TrimmedRows(a["rows"]));
  EXPECT_EQ(b["merged"], a["merged"]) << "band captions over their columns";
  EXPECT_EQ(b["frozen_rows"], 2);
  EXPECT_EQ(b["hidden"], a["hidden"]);
  for (const bool bold : b["bold"][1]) EXPECT_TRUE(bold);
  EXPECT_FALSE(b["header_fill"].is_null()) << "the caption rows are shaded";
  // Widths: the same pixels, each format's own rounding.
  ASSERT_EQ(b["widths"].size(), a["widths"].size());
  for (const auto& [column, width] : a["widths"].items())
    EXPECT_NEAR(b["widths"][column].get<double>(), width.get<double>() / 256.0, 1.0) << "column " << column;
}

TEST_F(XlsxExport, TheSameTableGivesTheSameBytes) {
  XlsSheet sheet;
  sheet.Name = u"Roster";
  sheet.Rows = {{u"Name", 1.0}};
  const std::vector<uint8_t> first = BuildXlsxFile(sheet);
  WriteFileAtomically((Dir / "a.xlsx").string(), first);
  const auto book = ReadBack("xlsx", {(Dir / "a.xlsx").string()});
  ASSERT_TRUE(book.is_object());
  EXPECT_EQ(book["created"], "2000-01-01T00:00:00");
  // No clock in the container either: every entry bears one fixed date.
  ASSERT_EQ(book["zip_dates"].size(), 1u);
  EXPECT_LT(book["zip_dates"][0].get<std::string>(), "2001");
  EXPECT_TRUE(BuildXlsxFile(sheet) == first);
}

TEST_F(XlsxExport, TextsSurviveTheXmlAndEmptyTextsAreEmptyCells) {
  XlsSheet sheet;
  sheet.Name = u"S\u00e4tze";
  sheet.ColumnWidths = {-1, 0, 120};
  sheet.HeaderRows = 1;
  sheet.Rows = {{u"Band", std::monostate{}, std::monostate{}},
                {u"<b>&\"x\"</b>", u"", u"\u0141\u00f3d\u017a \U0001F3C8"},
                {-3.5, 1e9}};
  sheet.MergedRanges = {{0, 0, 0, 2}};
  WriteFileAtomically((Dir / "t.xlsx").string(), BuildXlsxFile(sheet));
  const auto book = ReadBack("xlsx", {(Dir / "t.xlsx").string()});
  ASSERT_TRUE(book.is_object());
  const auto& s = book["sheets"][0];
  EXPECT_EQ(s["name"], "S\xC3\xA4tze");
  EXPECT_EQ(s["rows"][0], nlohmann::json::array({"Band"}));
  EXPECT_EQ(s["rows"][1], nlohmann::json::array({"<b>&\"x\"</b>", nullptr, "\xC5\x81\xC3\xB3" "d\xC5\xBA \xF0\x9F\x8F\x88"}));
  EXPECT_EQ(s["rows"][2], nlohmann::json::array({-3.5, 1e9}));
  EXPECT_EQ(s["merged"], nlohmann::json::array({nlohmann::json::array({0, 1, 0, 3})}));
  EXPECT_EQ(s["hidden"], nlohmann::json::array({1}));
  EXPECT_EQ(s["frozen_rows"], 1);
}

TEST_F(XlsxExport, SheetsBeyondTheFormatAreRefused) {
  XlsSheet sheet;
  sheet.Name = u"Roster";
  sheet.Rows = {{std::u16string(kXlsMaxTextLength + 1, u'x')}};
  EXPECT_THROW(BuildXlsxFile(sheet), std::length_error);
  sheet.Rows = {{u"x"}};
  sheet.Name = u"a/b";
  EXPECT_THROW(BuildXlsxFile(sheet), std::invalid_argument);

  // Through the export, the message names the file.
  ExportTable table;
  table.Columns = {{"Long"}};
  table.Rows = {{std::string(kXlsMaxTextLength + 1, 'x')}};
  const std::string path = (Dir / "long.xlsx").string();
  try {
    WriteXlsxExport(table, path, "Long");
    ADD_FAILURE() << "written";
  } catch (const FileError& e) {
    EXPECT_EQ(e.FileName(), path);
  }
  EXPECT_FALSE(std::filesystem::exists(path));
}

}  // namespace
}  // namespace qvl
