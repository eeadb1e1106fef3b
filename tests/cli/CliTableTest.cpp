// The spreadsheet round trip through qvl: list --format csv, import (with
// --dry-run) and diff, the .xlsx export, and a table that LibreOffice has
// opened and saved again importing without a change.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "cli/QvlRun.h"
#include "data/RecordLayout.h"
#include "data/XlsxWriter.h"
#include "support/ChildProcess.h"
#include "support/ReadBack.h"
#include "support/SaveFixture.h"

namespace qvl {
namespace {

using test::Qvl;
using test::ReadBytes;
using test::SaveFixture;
using test::TempDir;

// Binary mode writes the text byte for byte, so the CRLF endings and byte order marks the tests
// build reach the file unchanged. The temporary stream closes at the end of the statement, so the
// file is complete before any later Qvl call reads it.
void WriteText(const std::filesystem::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// Reads the whole file in binary mode, with no newline conversion. A file that cannot be opened
// gives an empty string, and the callers print that string on failure.
std::string ReadText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Splits only at '\n'. A final newline adds no empty last entry, so "a\nb\n" gives {"a", "b"},
// which lets the tests count output lines exactly.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Each test gets a fresh temporary directory and a save with players in slots 0, 2 and 7. All
// three hold the same four field values, so every difference a test sees comes from its own edits.
class CliTable : public ::testing::Test {
 protected:
  void SetUp() override {
    // Rene's last name is stored with the single byte E8. The CSV and .xlsx checks expect it back
    // as the two UTF-8 bytes C3 A8.
    F.AddPlayer(0, "Kwame", "Dunmore").AddPlayer(2, "Rene", "Lef\xE8vre", true).AddPlayer(7, "Joe", "Price");
    for (int slot : {0, 2, 7}) {
      // These are the "old" values in the dry-run and diff output below: Jersey 15, Attribute4 60,
      // Ability24 0 and LeftGloveColor 2.
      Put(slot, "Jersey", 15);
      Put(slot, "Attribute4", 60);
      Put(slot, "Ability24", 0);
      Put(slot, "LeftGloveColor", 2);
    }
    // The save is written only after every field is stored. Original keeps its bytes, so a test
    // can show the file stayed untouched byte for byte.
    Save = F.Write(Dir.Path(), "save.ros").string();
    Original = ReadBytes(Save);
  }

  // The field name must be one FindRecordField knows, because its result is used directly.
  void Put(int slot, const std::string& field, uint32_t value) { FindRecordField(field)->Store(F.Record(slot), value); }

  // Every call writes the same table.csv, so a second table in one test replaces the first.
  std::string Table(const std::string& text) const {
    const std::string path = (Dir / "table.csv").string();
    WriteText(path, text);
    return path;
  }

  // copy_file with default options fails if the target already exists, so each name can be used
  // only once per test.
  std::string Copy(const std::string& name) const {
    const std::string path = (Dir / name).string();
    std::filesystem::copy_file(Save, path);
    return path;
  }

  TempDir Dir;
  SaveFixture F;
  std::string Save;
  std::vector<uint8_t> Original;
};

TEST_F(CliTable, ListFormats) {
  const auto csv = Qvl({"list", Save, "--format", "csv"});
  ASSERT_EQ(csv.Code, 0) << csv.Err;
  const auto lines = Lines(csv.Out);
  // One header line plus one line for each of the three players.
  ASSERT_EQ(lines.size(), 4u);
  // rfind(prefix, 0) == 0 is a starts-with test. The header must begin with the UTF-8 byte order
  // mark.
  EXPECT_EQ(lines[0].rfind("\xEF\xBB\xBFSlotIndex,FirstName,LastName,Jersey,", 0), 0u);
  EXPECT_EQ(lines[2].rfind("2,Rene,Lef\xC3\xA8vre,15,", 0), 0u);
  EXPECT_EQ(lines[3].rfind("7,Joe,Price,15,", 0), 0u);

  EXPECT_EQ(Qvl({"list", Save, "--format", "json"}).Out, Qvl({"list", Save, "--json"}).Out);
  EXPECT_EQ(Qvl({"list", Save, "--format", "text"}).Out, Qvl({"list", Save}).Out);
  // An unknown format and a --format combined with --json are both usage errors, with exit code 2.
  EXPECT_EQ(Qvl({"list", Save, "--format", "xml"}).Code, 2);
  EXPECT_EQ(Qvl({"list", Save, "--format", "csv", "--json"}).Code, 2);
}

TEST_F(CliTable, DryRunListsEveryChangeAndWritesNothing) {
  // Semicolons and CRLF are accepted, and an empty cell leaves the value alone. Slot 7 changes
  // Jersey 15->7 and Ability24 0->1, with Attribute4 unchanged. Slot 0 changes only Attribute4
  // 60->61. Slot 2 repeats its current values. That gives 2 players and 3 values. The output is
  // ordered by slot and lists Jersey before Ability24, even though the table's columns put
  // Ability24 first.
  const std::string table = Table("SlotIndex;Ability24;Jersey;Attribute4\r\n7;1;7;60\r\n0;;15;61\r\n2;0;;\r\n");
  const auto r = Qvl({"import", Save, table, "--dry-run"});
  ASSERT_EQ(r.Code, 0) << r.Err;
  EXPECT_EQ(r.Out,
            "slot 0 (Kwame Dunmore): Attribute4 60 -> 61\n"
            "slot 7 (Joe Price): Jersey 15 -> 7\n"
            "slot 7 (Joe Price): Ability24 0 -> 1\n"
            "would change: 2 players, 3 values\n");
  EXPECT_TRUE(ReadBytes(Save) == Original);
}

TEST_F(CliTable, ImportWritesWhatSetWouldWrite) {
  const std::string bySet = Copy("by-set.ros");
  ASSERT_EQ(Qvl({"set", bySet, "7", "Jersey=7", "Ability24=1", "LeftGloveColor=5"}).Code, 0);
  ASSERT_EQ(Qvl({"set", bySet, "2", "Attribute4=99"}).Code, 0);

  // Slot 7 changes Jersey, LeftGloveColor and Ability24, and slot 2 changes Attribute4. That gives
  // the 2 players and 4 values the next check expects, and the same edits the two set calls made
  // to bySet.
  const auto r = Qvl({"import", Save, Table("SlotIndex,Jersey,LeftGloveColor,Attribute4,Ability24\n"
                                            "7,7,5,,1\n2,,,99,\n")});
  ASSERT_EQ(r.Code, 0) << r.Err;
  EXPECT_EQ(r.Out, "changed: 2 players, 4 values\n");
  EXPECT_TRUE(ReadBytes(Save) == ReadBytes(bySet));
}

TEST_F(CliTable, ATableThatChangesNothingLeavesEvenAReadOnlySaveAlone) {
  const std::string csv = (Dir / "list.csv").string();
  // The table is the save's own list output, so importing it matches every value.
  WriteText(csv, Qvl({"list", Save, "--format", "csv"}).Out);
  ::chmod(Save.c_str(), 0444);
  // The save is read-only here, so success shows that an import which changes no value does not
  // need to write the file.
  const auto r = Qvl({"import", Save, csv});
  EXPECT_EQ(r.Code, 0) << r.Err;
  EXPECT_EQ(r.Out, "changed: 0 players, 0 values\n");
  ::chmod(Save.c_str(), 0644);
  // The mode is restored first so that the fixture's files can be read and removed as usual.
  EXPECT_TRUE(ReadBytes(Save) == Original);
}

TEST_F(CliTable, ProblemsAreListedTwentyAtMostAndTheSaveIsUntouched) {
  std::string text = "SlotIndex,Jersey,Foo\n0,7,\n";
  for (int i = 0; i < 24; ++i) text += "2," + std::to_string(200 + i) + ",\n";
  const std::string table = Table(text);
  const auto r = Qvl({"import", Save, table});
  EXPECT_EQ(r.Code, 2);
  const auto lines = Lines(r.Err);
  ASSERT_EQ(lines.size(), 22u) << r.Err;
  EXPECT_EQ(lines[0], "qvl: " + table + ": line 1: unknown column \"Foo\"");
  EXPECT_EQ(lines[1], "qvl: " + table + ": line 3: Jersey value 200 does not fit (0..127)");
  EXPECT_EQ(lines[2], "qvl: " + table + ": line 4: slot 2 is given twice (first on line 3)");
  EXPECT_EQ(lines[20], "qvl: " + table + ": 5 more problems");
  EXPECT_EQ(lines[21], "qvl: " + Save + ": not changed: the table has 25 problems");
  EXPECT_TRUE(ReadBytes(Save) == Original) << "the good row on line 2 is not written either";
  EXPECT_EQ(Qvl({"import", Save, table, "--dry-run"}).Code, 2);
}

TEST_F(CliTable, WorkbooksAndMissingTablesAreFileProblems) {
  const std::string book = (Dir / "book.xlsx").string();
  // The ZIP local-file signature followed by an Office Open XML part name is enough for qvl to
  // report a workbook. That is a file problem with exit code 1, not a table problem with exit code
  // 2.
  WriteText(book, std::string("PK\x03\x04", 4) + "[Content_Types].xml");
  auto r = Qvl({"import", Save, book});
  EXPECT_EQ(r.Code, 1);
  EXPECT_EQ(r.Err, "qvl: " + book + ": it is a spreadsheet workbook, not a CSV table: save the sheet as CSV "
                                    "(comma- or semicolon-separated, UTF-8) and import that\n");
  r = Qvl({"import", Save, (Dir / "missing.csv").string()});
  EXPECT_EQ(r.Code, 1);
  EXPECT_TRUE(ReadBytes(Save) == Original);
}

TEST_F(CliTable, DiffNamesEveryChangedValueAndLonePlayer) {
  const std::string changed = Copy("changed.ros");
  ASSERT_EQ(Qvl({"set", changed, "7", "Jersey=7", "Attribute4=61"}).Code, 0);
  ASSERT_EQ(Qvl({"set", changed, "0", "Ability24=1"}).Code, 0);

  // Changes are listed by slot, so slot 0 comes first even though slot 7 was edited first.
  auto r = Qvl({"diff", Save, changed});
  ASSERT_EQ(r.Code, 0) << r.Err;
  EXPECT_EQ(r.Out,
            "slot 0 (Kwame Dunmore): Ability24 0 -> 1\n"
            "slot 7 (Joe Price): Jersey 15 -> 7\n"
            "slot 7 (Joe Price): Attribute4 60 -> 61\n"
            "2 players differ in 3 values; 0 only in OLD, 0 only in NEW; other bytes are the same\n");
  EXPECT_EQ(Qvl({"diff", Save, Save}).Out,
            "0 players differ in 0 values; 0 only in OLD, 0 only in NEW; other bytes are the same\n");

  // A save without Joe and with Ann, whose names lie elsewhere.
  SaveFixture other;
  // Slot 7 is empty and slot 9 is new. Because the names are stored elsewhere, the bytes outside
  // the compared players differ, which shows in the last summary line.
  other.AddPlayer(0, "Kwame", "Dunmore").AddPlayer(2, "Rene", "Lef\xE8vre", true).AddPlayer(9, "Ann", "Lee");
  for (int slot : {0, 2, 9}) {
    FindRecordField("Jersey")->Store(other.Record(slot), 15);
    FindRecordField("Attribute4")->Store(other.Record(slot), 60);
    FindRecordField("Ability24")->Store(other.Record(slot), 0);
    FindRecordField("LeftGloveColor")->Store(other.Record(slot), 2);
  }
  const std::string moved = other.Write(Dir.Path(), "moved.ros").string();
  r = Qvl({"diff", Save, moved});
  ASSERT_EQ(r.Code, 0) << r.Err;
  EXPECT_EQ(r.Out,
            "slot 7: only in OLD (Joe Price)\n"
            "slot 9: only in NEW (Ann Lee)\n"
            "0 players differ in 0 values; 1 only in OLD, 1 only in NEW; other bytes differ\n");

  r = Qvl({"diff", Save, changed, "--json"});
  ASSERT_EQ(r.Code, 0) << r.Err;
  // ordered_json keeps the key order of qvl's output, so this comparison also fixes the order of
  // keys and of changes.
  EXPECT_EQ(nlohmann::ordered_json::parse(r.Out).dump(),
            R"({"changed":[{"slot":0,"firstName":"Kwame","lastName":"Dunmore","changes":[{"field":"Ability24","old":0,"new":1}]},)"
            R"({"slot":7,"firstName":"Joe","lastName":"Price","changes":[{"field":"Jersey","old":15,"new":7},)"
            R"({"field":"Attribute4","old":60,"new":61}]}],"onlyInOld":[],"onlyInNew":[],"players":2,"values":3,)"
            R"("otherBytesDiffer":false})");
  // With the arguments swapped, moved is OLD, so Ann in slot 9 is only in OLD and Joe in slot 7 is
  // only in NEW.
  const auto lone = nlohmann::json::parse(Qvl({"diff", moved, Save, "--json"}).Out);
  EXPECT_EQ(lone["onlyInOld"], nlohmann::json::parse(R"([{"slot":9,"firstName":"Ann","lastName":"Lee"}])"));
  EXPECT_EQ(lone["onlyInNew"][0]["slot"], 7);
  EXPECT_EQ(lone["otherBytesDiffer"], true);
}

TEST_F(CliTable, DiffShowsNameChangesAsTexts) {
  SaveFixture renamed;
  renamed.AddPlayer(0, "Kwam", "Dunmore").AddPlayer(2, "Rene", "Lef\xE8vre", true).AddPlayer(7, "Joe", "Price");
  for (int slot : {0, 2, 7}) {
    FindRecordField("Jersey")->Store(renamed.Record(slot), 15);
    FindRecordField("Attribute4")->Store(renamed.Record(slot), 60);
    FindRecordField("Ability24")->Store(renamed.Record(slot), 0);
    FindRecordField("LeftGloveColor")->Store(renamed.Record(slot), 2);
  }
  const std::string path = renamed.Write(Dir.Path(), "renamed.ros").string();
  auto r = Qvl({"diff", Save, path});
  ASSERT_EQ(r.Code, 0) << r.Err;
  // The slot label uses the OLD names, and text fields are shown in quotes.
  EXPECT_EQ(Lines(r.Out)[0], "slot 0 (Kwame Dunmore): FirstName \"Kwame\" -> \"Kwam\"");
  const auto json = nlohmann::json::parse(Qvl({"diff", Save, path, "--json"}).Out);
  EXPECT_EQ(json["changed"][0]["changes"][0], nlohmann::json::parse(R"({"field":"FirstName","old":"Kwame","new":"Kwam"})"));
}

TEST_F(CliTable, DiffOfAnUnreadableFileExitsWithOne) {
  const std::string missing = (Dir / "missing.ros").string();
  const auto r = Qvl({"diff", Save, missing});
  EXPECT_EQ(r.Code, 1);
  // Any unreadable path gives exit code 1 and a message that starts with that path. The reason
  // after it is not fixed.
  EXPECT_EQ(r.Err.rfind("qvl: " + missing + ": ", 0), 0u) << r.Err;
}

TEST_F(CliTable, XlsxExportHoldsEveryPlayerAndRefusesTheSaveAsOutput) {
  const std::string book = (Dir / "out.xlsx").string();
  auto r = Qvl({"export", Save, book, "--format", "xlsx"});
  // Builds without the writer refuse with exit code 2, so the test ends there.
  if (!XlsxWriterAvailable()) {
    EXPECT_EQ(r.Code, 2);
    EXPECT_EQ(r.Err, "qvl: " + Save + ": this build has no .xlsx export\n");
    return;
  }
  ASSERT_EQ(r.Code, 0) << r.Err;
  const auto read = test::ReadBack("xlsx", {book});
  ASSERT_TRUE(read.is_object());
  const auto& sheet = read["sheets"][0];
  EXPECT_EQ(sheet["name"], "save");
  // The first player sits at row index 2, with the first name in column 0 and the last name in
  // column 1.
  ASSERT_EQ(sheet["rows"].size(), 5u);
  EXPECT_EQ(sheet["rows"][2][0], "Kwame");
  EXPECT_EQ(sheet["rows"][3][1], "Lef\xC3\xA8vre");
  // Naming the save itself as the output is refused with exit code 2, and the save keeps its
  // bytes.
  r = Qvl({"export", Save, Save, "--format", "xlsx"});
  EXPECT_EQ(r.Code, 2);
  EXPECT_TRUE(ReadBytes(Save) == Original);
}

// Sets an environment variable for the child processes started while it
// lives, and removes it again.
class ScopedEnvironment {
 public:
  // The third argument, 1, makes setenv replace an existing value.
  ScopedEnvironment(const char* name, const std::string& value) : FName(name) {
#ifdef _WIN32
    _putenv_s(name, value.c_str());
#else
    setenv(name, value.c_str(), 1);
#endif
  }
  ~ScopedEnvironment() {
#ifdef _WIN32
    // On Windows, setting a variable to an empty string with _putenv_s removes it.
    _putenv_s(FName, "");
#else
    unsetenv(FName);
#endif
  }
  // Copying is deleted so that the variable is removed only once.
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

 private:
  // Only the pointer is kept, so the name must outlive the object. The test passes a string
  // literal.
  const char* FName;
};

// libxlsxwriter is loaded on the first export; when that fails (removed
// after the build, or a library without its functions), the user reads
// which library is needed and why it did not load, and no file appears.
// A separate qvl, since a process loads the library once.
TEST_F(CliTable, XlsxExportSaysWhyItsLibraryCannotBeLoaded) {
  if (!XlsxWriterAvailable()) GTEST_SKIP() << "this build has no .xlsx export (QVL_XLSX=OFF)";
  struct Case {
    std::string Library;
    std::string Reason;  // part of the loader's reason, where it is known
  };
  // The file name does not exist. The loader's wording for that is known only on Linux.
  std::vector<Case> cases = {{"libqvl-no-such-library.so.4", ""}};
#ifdef __linux__
  cases[0].Reason = "cannot open shared object file";
  // libc.so.6 loads, but it lacks the workbook_new_opt function, so the failure is a missing
  // function, not a missing file.
  cases.push_back({"libc.so.6", "workbook_new_opt is missing"});
#endif
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Library);
    const std::string book = (Dir / "out.xlsx").string();
    const ScopedEnvironment library("QVL_XLSXWRITER_LIBRARY", c.Library);
    // A child process inherits the variable set just above.
    const auto r = test::RunProgram(test::QvlProgram(), {"export", Save, book, "--format", "xlsx"});
    EXPECT_EQ(r.Code, 1);
    const std::string start = "qvl: " + book + ": The .xlsx export needs " + c.Library + ", which cannot be loaded: ";
    ASSERT_EQ(r.Err.rfind(start, 0), 0u) << r.Err;
    // The reason after the fixed start must be more than two characters long and end with ".\n".
    const std::string reason = r.Err.substr(start.size());
    EXPECT_GT(reason.size(), 2u) << "the loader's reason";
    EXPECT_TRUE(reason.ends_with(".\n")) << r.Err;
    EXPECT_NE(reason.find(c.Reason), std::string::npos) << r.Err;
    EXPECT_FALSE(std::filesystem::exists(book));
  }
}

// LibreOffice Calc, where installed (scripts/install.sh --tests installs it).
std::string FindSoffice() {
  // Paths are tried in order and the first one that exists wins. An empty result means none was
  // found.
  for (const char* path : {"/usr/bin/soffice", "/usr/lib/libreoffice/program/soffice", "/usr/local/bin/soffice"})
    if (std::filesystem::exists(path)) return path;
  return {};
}

TEST(CliTableRoundTrip, ATableSavedAgainByLibreOfficeImportsWithoutAChange) {
#ifdef _WIN32
  GTEST_SKIP() << "runs LibreOffice through a POSIX shell";
#endif
  const std::string soffice = FindSoffice();
  if (soffice.empty())
    GTEST_SKIP() << "LibreOffice (soffice) is not installed; scripts/install.sh --tests installs libreoffice-calc-nogui";
  TempDir dir;
  const std::string save = (dir / "Demo.ros").string();
  ASSERT_EQ(Qvl({"demo", save}).Code, 0);
  const auto list = Qvl({"list", save, "--format", "csv"});
  ASSERT_EQ(list.Code, 0) << list.Err;
  WriteText(dir / "table.csv", list.Out);

  // Read as UTF-8 comma-separated text, written as UTF-8 with semicolons,
  // as Calc does in a locale whose list separator is ";". A profile of its
  // own keeps the run apart from any other LibreOffice of the user.
  const std::string command = "HOME='" + dir.Path().string() + "' '" + soffice + "' -env:UserInstallation=file://" +
                              (dir / "profile").string() +
                              " --headless --infilter='CSV:44,34,76,1'"
                              " --convert-to 'csv:Text - txt - csv (StarCalc):59,34,76,1'"
                              " --outdir '" + (dir / "out").string() + "' '" + (dir / "table.csv").string() +
                              "' >'" + (dir / "soffice.log").string() + "' 2>&1";
  // std::system returns 0 here only if the shell ran the conversion and it succeeded.
  ASSERT_EQ(std::system(command.c_str()), 0) << ReadText(dir / "soffice.log");
  const std::string saved = ReadText(dir / "out" / "table.csv");
  ASSERT_FALSE(saved.empty()) << ReadText(dir / "soffice.log");
  // If the text were identical, the import below would not test reading a table in LibreOffice's
  // dialect.
  ASSERT_NE(saved, list.Out) << "LibreOffice wrote the table in its own way";

  const auto before = ReadBytes(save);
  // The re-saved table must match every value, so nothing changes and the save keeps its bytes.
  const auto r = Qvl({"import", save, (dir / "out" / "table.csv").string()});
  EXPECT_EQ(r.Code, 0) << r.Err;
  EXPECT_EQ(r.Out, "changed: 0 players, 0 values\n");
  EXPECT_TRUE(ReadBytes(save) == before);
}

}  // namespace
}  // namespace qvl
