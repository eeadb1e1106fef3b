// qvl export: every player in slot order with the columns a roster window
// opens with, in each of the three formats, and its failures.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cli/RunQvl.h"
#include "cli/QvlRun.h"
#include "cli/Commands.h"
#include "data/GridExport.h"
#include "data/RecordLayout.h"
#include "support/ReadBack.h"
#include "support/SaveFixture.h"

namespace qvl {
namespace {

using test::ReadBack;
using test::SaveFixture;
using test::TempDir;
using test::Qvl;
using test::RunResult;

// Players in slots 7, 0 and 3 (added out of order), one with a Latin-1 name
// (stored where the game's name reading finds it).
class CliExport : public ::testing::Test {
 protected:
  void SetUp() override {
    // The surname holds the single Latin-1 byte E8, and every export below is expected to carry it
    // as the UTF-8 pair C3 A8.
    F.AddPlayer(7, "Joe", "Montana").AddPlayer(0, "Tom", "Brady").AddPlayer(3, "Rene", "Lef\xE8vre", true);
    // Slot 0 gets jersey 12 and tier 1, which the text export shows in columns 3 and 4 as "12" and
    // "Gold".
    FindRecordField("Jersey")->Store(F.Record(0), 12);
    FindRecordField("Tier")->Store(F.Record(0), 1);
    FindRecordField("Attribute1")->Store(F.Record(3), 77);
    // The HTML title uses the whole file name, "Week 3.ros", and the workbook sheet uses only its
    // stem, "Week 3".
    Save = F.Write(Dir.Path(), "Week 3.ros").string();
  }

  TempDir Dir;
  SaveFixture F;
  std::string Save;
};

TEST_F(CliExport, EachFormatHoldsEveryPlayerInSlotOrder) {
  QVL_SKIP_WITHOUT_READERS();
  const std::string text = (Dir / "out.txt").string();
  auto r = Qvl({"export", Save, text, "--format", "text"});
  ASSERT_EQ(r.Code, 0) << r.Err;
  EXPECT_EQ(r.Out, "");
  // The text export is read back with the CSV reader, so its rows arrive as arrays of strings.
  const auto rows = ReadBack("csv", {text});
  ASSERT_TRUE(rows.is_object());
  // Four rows: the header row, then one row for each of the three players.
  ASSERT_EQ(rows["rows"].size(), 4u);
  EXPECT_EQ(rows["rows"][0].size(), DefaultExportColumns().size());
  // Column 6 holds Attribute1 under its built-in name, which is why slot 3's 77 shows up at
  // rows[2][6].
  EXPECT_EQ(rows["rows"][0][6], "Speed");
  // Players were added as slots 7, 0, 3 but must come out as 0, 3, 7 in rows 1 to 3.
  for (const auto& [row, first, last] : std::vector<std::tuple<size_t, std::string, std::string>>{
           {1, "Tom", "Brady"}, {2, "Rene", "Lef\xC3\xA8vre"}, {3, "Joe", "Montana"}}) {
    EXPECT_EQ(rows["rows"][row][0], first);
    EXPECT_EQ(rows["rows"][row][1], last);
  }
  EXPECT_EQ(rows["rows"][1][3], "12");
  EXPECT_EQ(rows["rows"][1][4], "Gold");
  EXPECT_EQ(rows["rows"][2][6], "77");

  const std::string html = (Dir / "out.html").string();
  r = Qvl({"export", Save, html, "--format", "html"});
  ASSERT_EQ(r.Code, 0) << r.Err;
  const auto page = ReadBack("html", {html});
  ASSERT_TRUE(page.is_object());
  EXPECT_EQ(page["title"], "Week 3.ros");
  // HTML has one row more than the text form, so every player sits one index later: slot 3 is row
  // 3 here and row 2 above.
  ASSERT_EQ(page["rows"].size(), 5u);
  EXPECT_EQ(page["rows"][3][1]["text"], "Lef\xC3\xA8vre");

  // The name is written as given: no extension is added or replaced.
  const std::string xls = (Dir / "out.dat").string();
  r = Qvl({"export", Save, xls, "--format", "xls"});
  ASSERT_EQ(r.Code, 0) << r.Err;
  const auto book = ReadBack("xls", {xls});
  ASSERT_TRUE(book.is_object());
  const auto& sheet = book["sheets"][0];
  EXPECT_EQ(sheet["name"], "Week 3");
  ASSERT_EQ(sheet["rows"].size(), 5u);
  // Row 0 is a "Players" row and row 1 the header, so the players fill rows 2 to 4.
  EXPECT_EQ(sheet["rows"][0][0], "Players");
  EXPECT_EQ(sheet["rows"][2][0], "Tom");
  // The jersey is stored as a number in the workbook, not as the string the text form gives.
  EXPECT_EQ(sheet["rows"][2][3], 12.0);
  EXPECT_EQ(sheet["rows"][3][1], "Lef\xC3\xA8vre");
  EXPECT_EQ(sheet["rows"][4][0], "Joe");
}

TEST_F(CliExport, AttributeNamesComeFromTheFileAndMissingOnesAreBuiltIn) {
  QVL_SKIP_WITHOUT_READERS();
  const std::string names = (Dir / "names.txt").string();
  // Binary mode keeps the CRLF line ends, and the names must come back without the carriage
  // returns.
  std::ofstream(names, std::ios::binary) << "Tempo\r\nGewandtheit\r\n";
  const std::string out = (Dir / "short.txt").string();
  std::ostringstream err;
  // Calling ExportCommand directly lets the test capture the warning stream.
  ExportCommand(Save, out, ExportFormat::efText, names, err);
  EXPECT_EQ(err.str(), "qvl: warning: " + names + " has 2 lines instead of 31; attributes 3 to 31 keep their "
                       "built-in names\n");
  auto rows = ReadBack("csv", {out});
  ASSERT_TRUE(rows.is_object());
  EXPECT_EQ(rows["rows"][0][6], "Tempo");
  EXPECT_EQ(rows["rows"][0][7], "Gewandtheit");
  // Attribute3 falls back to its built-in name "Attr3", and column 13 (Attribute8) keeps
  // "Strength".
  EXPECT_EQ(rows["rows"][0][8], "Attr3");
  EXPECT_EQ(rows["rows"][0][13], "Strength");

  const std::string missing = (Dir / "none.txt").string();
  err.str("");
  ExportCommand(Save, out, ExportFormat::efText, missing, err);
  // An unreadable names file gives a warning that starts with its path, and the export still runs
  // with every built-in name.
  EXPECT_EQ(err.str().rfind("qvl: warning: " + missing + ": ", 0), 0u) << err.str();
  EXPECT_NE(err.str().find("keep their built-in names"), std::string::npos);
  rows = ReadBack("csv", {out});
  ASSERT_TRUE(rows.is_object());
  EXPECT_EQ(rows["rows"][0][6], "Speed");
  EXPECT_EQ(rows["rows"].size(), 4u);
}

TEST_F(CliExport, FailuresExitWithTheirCodesAndWriteNothing) {
  // A missing parent directory makes the output fail with exit code 1 and a message that starts
  // with the output path.
  const std::string out = (Dir / "no" / "such" / "out.xls").string();
  auto r = Qvl({"export", Save, out, "--format", "xls"});
  EXPECT_EQ(r.Code, 1);
  EXPECT_EQ(r.Err.rfind("qvl: " + out + ": ", 0), 0u) << r.Err;

  const std::string missing = (Dir / "missing.ros").string();
  const std::string target = (Dir / "x.txt").string();
  // A save that does not exist is an exit-1 failure, and the output file must never be created.
  r = Qvl({"export", missing, target, "--format", "text"});
  EXPECT_EQ(r.Code, 1);
  EXPECT_EQ(r.Err.rfind("qvl: " + missing + ": ", 0), 0u) << r.Err;
  EXPECT_FALSE(std::filesystem::exists(target));

  // Usage errors exit with code 2: an unknown format, a missing --format and a missing output
  // path.
  for (const auto& args : std::vector<std::vector<std::string>>{{"export", Save, target, "--format", "csv"},
                                                                {"export", Save, target},
                                                                {"export", Save, "--format", "text"}}) {
    r = Qvl(args);
    EXPECT_EQ(r.Code, 2) << args.back();
    EXPECT_EQ(r.Err.rfind("qvl: ", 0), 0u) << r.Err;
    EXPECT_FALSE(std::filesystem::exists(target));
  }

  // Help goes to standard output and exits with code 0.
  r = Qvl({"export", "--help"});
  EXPECT_EQ(r.Code, 0);
  EXPECT_NE(r.Out.find("--format"), std::string::npos);
}

}  // namespace
}  // namespace qvl
