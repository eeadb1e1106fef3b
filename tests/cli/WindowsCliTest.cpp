// qvl.exe as a separate program: names beyond the ANSI code page on its
// command line, output bytes the same as on other systems (no CR added),
// and a save the game holds open refused with exit code 1, a message that
// says why, and the file as it was.
#include <gtest/gtest.h>

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "cli/QvlRun.h"
#include "data/FileIO.h"
#include "support/ChildProcess.h"
#include "support/SaveFixture.h"

namespace qvl {
namespace {

namespace fs = std::filesystem;
using test::Qvl;
using test::QvlProgram;
using test::ReadBytes;
using test::RunProgram;
using test::SaveFixture;
using test::TempDir;

class WindowsCli : public ::testing::Test {
 protected:
  void SetUp() override {
    SaveFixture fixture(sfRoster, 51);
    fixture.AddPlayer(0, "Ann", "First").AddPlayer(5, "Rene", "Lef\xE8vre", true);
    Save = fixture.Write(Dir.Path(), "S.ROS").string();
  }
  TempDir Dir;
  std::string Save;
};

TEST_F(WindowsCli, NamesBeyondTheAnsiCodePageReachQvlAndComeBackInItsMessages) {
  // Latin, Greek and Chinese letters: no single code page holds them all.
  const std::string name = Utf8FromPath(Dir.Path() / PathFromUtf8("K\xC3\xA4" "der \xCE\xA9 \xE4\xB8\xAD.ROS"));
  auto r = RunProgram(QvlProgram(), {"demo", name});
  ASSERT_EQ(r.Code, 0) << r.Err;
  ASSERT_TRUE(fs::is_regular_file(PathFromUtf8(name)));
  const auto players = nlohmann::json::parse(Qvl({"list", name, "--json"}).Out);
  const std::string slot = std::to_string(players[0]["SlotIndex"].get<int>());
  r = RunProgram(QvlProgram(), {"set", name, slot, "Jersey=77"});
  EXPECT_EQ(r.Code, 0) << r.Err;
  EXPECT_EQ(nlohmann::json::parse(Qvl({"list", name, "--json"}).Out)[0]["Jersey"], 77);

  r = RunProgram(QvlProgram(), {"info", name + ".gone"});
  EXPECT_EQ(r.Code, 1);
  EXPECT_EQ(r.Err.rfind("qvl: " + name + ".gone: ", 0), 0u) << r.Err;
}

TEST_F(WindowsCli, StandardOutputHoldsTheBytesQvlWrites) {
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"info", Save}, {"list", Save}, {"list", Save, "--json"},
        {"list", Save, "--format", "csv"}}) {
    SCOPED_TRACE(args[0] + " " + args.back());
    const auto inProcess = Qvl(args);
    ASSERT_EQ(inProcess.Code, 0) << inProcess.Err;
    const auto program = RunProgram(QvlProgram(), args);
    EXPECT_EQ(program.Code, 0) << program.Err;
    EXPECT_EQ(program.Out, inProcess.Out);
  }
}

TEST_F(WindowsCli, RefusedFilesExitWithOneNamingThemAndStayAsTheyWere) {
  const std::vector<uint8_t> before = ReadBytes(Save);
  {
    // The game holds its save open and lets others read it, no more.
    const HANDLE game = CreateFileW(PathFromUtf8(Save).c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(game, INVALID_HANDLE_VALUE);
    const auto r = RunProgram(QvlProgram(), {"set", Save, "0", "Jersey=3"});
    CloseHandle(game);
    EXPECT_EQ(r.Code, 1);
    EXPECT_EQ(r.Err, "qvl: " + Save + ": it is open in another program, which does not let it be changed (close "
                                      "the game or the program that has it open)\n");
  }
  const auto r = RunProgram(QvlProgram(), {"info", "NUL"});
  EXPECT_EQ(r.Code, 1);
  EXPECT_EQ(r.Err, "qvl: NUL: it is not a regular file (it is a character device)\n");

  EXPECT_EQ(ReadBytes(Save), before);
  EXPECT_EQ(std::distance(fs::directory_iterator(Dir.Path()), fs::directory_iterator()), 1);
}

}  // namespace
}  // namespace qvl
