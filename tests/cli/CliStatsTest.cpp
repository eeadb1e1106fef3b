// qvl stats (the figures per position, as JSON and as tables) and qvl global
// --dry-run/--json (the plan of a global edit, printed before or instead of
// writing it).
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "cli/Commands.h"
#include "cli/QvlRun.h"
#include "data/RecordLayout.h"
#include "data/SaveFile.h"
#include "support/SaveFixture.h"

namespace qvl {
namespace {

using test::Qvl;
using test::ReadBytes;
using test::SaveFixture;
using test::TempDir;

// Five players; every attribute 60 but Attribute1 (given per slot) and one
// Attribute2 above 99. Slot 7 holds a position code without a name.
//   slot  pos        tier    Attribute1
//   0     3  (WR)    1       40
//   2     0  (QB)    2       55
//   5     3  (WR)    1       71
//   7     200        0       99   (Attribute2 120)
//   9     3  (WR)    2       64
class CliStats : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const auto& [slot, position, tier, first] :
         std::vector<std::tuple<int, uint32_t, uint32_t, uint32_t>>{
             {0, 3, 1, 40}, {2, 0, 2, 55}, {5, 3, 1, 71}, {7, 200, 0, 99}, {9, 3, 2, 64}}) {
      F.AddPlayer(slot, "P" + std::to_string(slot), "X");
      Put(slot, "Position", position);
      Put(slot, "Tier", tier);
      for (int n = 1; n <= kAttributeCount; ++n) Put(slot, "Attribute" + std::to_string(n), n == 1 ? first : 60);
    }
    Put(7, "Attribute2", 120);
    Path = F.Write(Dir.Path(), "save.ros").string();
    Original = ReadBytes(Path);
  }

  void Put(int slot, const std::string& field, uint32_t value) {
    FindRecordField(field)->Store(F.Record(slot), value);
  }

  int AttributeInFile(int slot, int n) const {
    const SaveFile save(Path);
    for (const Player* p : save.Players)
      if (p->SlotIndex == slot) return p->GetAttribute(n);
    return -1;
  }

  nlohmann::json StatsJson(std::vector<std::string> options) const {
    options.insert(options.begin(), {"stats", Path, "--json"});
    const auto r = Qvl(options);
    EXPECT_EQ(r.Code, 0) << r.Err;
    return nlohmann::json::parse(r.Out);
  }

  TempDir Dir;
  SaveFixture F;
  std::string Path;
  std::vector<uint8_t> Original;
};

TEST_F(CliStats, JsonHasAGroupPerPositionCodeAndAllPlayers) {
  const nlohmann::json j = StatsJson({});
  EXPECT_EQ(j["players"], 5);
  ASSERT_EQ(j["groups"].size(), 3u);
  EXPECT_EQ(j["groups"][0]["position"], 0);
  EXPECT_EQ(j["groups"][0]["positionText"], "QB");
  EXPECT_EQ(j["groups"][1]["positionText"], "WR");
  EXPECT_EQ(j["groups"][1]["count"], 3);
  EXPECT_EQ(j["groups"][2]["position"], 200);
  EXPECT_EQ(j["groups"][2]["positionText"], "200");  // as the grid shows a code without a name
  EXPECT_FALSE(j["all"].contains("position"));
  EXPECT_EQ(j["all"]["count"], 5);

  // WR: 40, 64, 71 (odd count); all: 40, 55, 64, 71, 99.
  EXPECT_EQ(j["groups"][1]["attributes"]["Attribute1"],
            nlohmann::json::parse(R"({"min": 40, "q1": 52, "median": 64, "q3": 67.5, "max": 71, "mean": 58.33})"));
  EXPECT_EQ(j["all"]["attributes"]["Attribute1"],
            nlohmann::json::parse(R"({"min": 40, "q1": 55, "median": 64, "q3": 71, "max": 99, "mean": 65.8})"));
  // A stored value above 99 counts as it is.
  EXPECT_EQ(j["all"]["attributes"]["Attribute2"]["max"], 120);
  EXPECT_EQ(j["all"]["attributes"]["Attribute2"]["mean"], 72);
  ASSERT_EQ(j["all"]["attributes"].size(), 31u);
  EXPECT_TRUE(j["all"]["attributes"].contains("Attribute31"));
}

TEST_F(CliStats, TiersAndPositionsNarrowTheChoice) {
  // QB and WR: 40, 55, 64, 71 (even count).
  nlohmann::json j = StatsJson({"--positions", "3,0"});
  EXPECT_EQ(j["players"], 4);
  EXPECT_EQ(j["groups"].size(), 2u);
  EXPECT_EQ(j["all"]["attributes"]["Attribute1"],
            nlohmann::json::parse(R"({"min": 40, "q1": 51.25, "median": 59.5, "q3": 65.75, "max": 71, "mean": 57.5})"));

  j = StatsJson({"--tiers", "2", "--positions", "3"});
  EXPECT_EQ(j["players"], 1);
  EXPECT_EQ(j["all"]["attributes"]["Attribute1"]["q1"], 64);

  // Nothing chosen: no groups and no figures, in both forms.
  const auto r = Qvl({"stats", Path, "--tiers", "3", "--json"});
  ASSERT_EQ(r.Code, 0) << r.Err;
  EXPECT_EQ(r.Out, R"({"players":0,"groups":[],"all":{"count":0,"attributes":{}}})" "\n");
  EXPECT_EQ(Qvl({"stats", Path, "--tiers", "3"}).Out, "players: 0\n");

  for (const auto& bad : std::vector<std::vector<std::string>>{
           {"--positions", "17"}, {"--tiers", "1,x"}, {"--slots", "0"}}) {
    std::vector<std::string> args{"stats", Path};
    args.insert(args.end(), bad.begin(), bad.end());
    const auto refused = Qvl(args);
    EXPECT_EQ(refused.Code, 2) << bad.front();
    EXPECT_EQ(refused.Out, "");
  }
  EXPECT_EQ(Qvl({"stats", (Dir / "missing.ros").string()}).Code, 1);
}

TEST_F(CliStats, TextIsATablePerAttributeNamedFromTheFile) {
  const std::string names = (Dir / "names.txt").string();
  std::ofstream(names, std::ios::binary) << "Tempo\r\nGewandtheit\r\n";
  std::ostringstream out, err;
  StatsCommand(Path, std::nullopt, std::string("0,3"), false, names, out, err);
  EXPECT_EQ(err.str(), "qvl: warning: " + names + " has 2 lines instead of 31; attributes 3 to 31 keep their "
                       "built-in names\n");
  const std::string text = out.str();
  EXPECT_EQ(text.rfind("players: 4\n\nTempo (Attribute1)\n"
                       "Pos  Players  Min     Q1  Median     Q3  Max   Mean\n"
                       "QB         1   55     55      55     55   55     55\n"
                       "WR         3   40     52      64   67.5   71  58.33\n"
                       "All        4   40  51.25    59.5  65.75   71   57.5\n"
                       "\nGewandtheit (Attribute2)\n",
                       0),
            0u)
      << text;
  EXPECT_NE(text.find("\nAttr3 (Attribute3)\n"), std::string::npos);
  EXPECT_NE(text.find("\nAttr31 (Attribute31)\n"), std::string::npos);

  // A file that cannot be read leaves every built-in name, with a warning.
  out.str("");
  err.str("");
  StatsCommand(Path, std::nullopt, std::nullopt, false, (Dir / "none.txt").string(), out, err);
  EXPECT_EQ(err.str().rfind("qvl: warning: " + (Dir / "none.txt").string() + ": ", 0), 0u) << err.str();
  EXPECT_NE(err.str().find("the attributes keep their built-in names"), std::string::npos) << err.str();
  // The code without a name reads as the grid shows it, the value above 99
  // as it is stored.
  EXPECT_NE(out.str().find("\nAgility (Attribute2)\n"
                           "Pos  Players  Min   Q1  Median   Q3  Max  Mean\n"
                           "QB         1   60   60      60   60   60    60\n"
                           "WR         3   60   60      60   60   60    60\n"
                           "200        1  120  120     120  120  120   120\n"
                           "All        5   60   60      60   60  120    72\n"),
            std::string::npos)
      << out.str();
}

TEST_F(CliStats, GlobalDryRunCountsThePlanAndWritesNothing) {
  struct Case {
    std::vector<std::string> Options;
    std::string Line;
  };
  const Case cases[] = {
      // 40 and 55 raised to 60, 71 and 99 capped at 70, 64 stays.
      {{"--type", "equal", "--value", "0", "--attributes", "1", "--min", "60", "--max", "70"},
       "would change: 4 players, 4 values (2 lowered by the limits, 2 raised by the limits, 1 unchanged)"},
      // 60 + 10% capped back to 60 counts as lowered, yet unchanged; 120 comes down.
      {{"--type", "percentage", "--value", "10", "--attributes", "2", "--max", "60"},
       "would change: 1 players, 1 values (5 lowered by the limits, 0 raised by the limits, 4 unchanged)"},
      // --min above --max: the minimum, from both sides.
      {{"--type", "equal", "--value", "0", "--attributes", "1", "--min", "70", "--max", "60"},
       "would change: 5 players, 5 values (2 lowered by the limits, 3 raised by the limits, 0 unchanged)"},
      // Narrowed to the gold WRs; the range caps 71 + 50%.
      {{"--type", "percentage", "--value", "50", "--attributes", "1", "--tiers", "1", "--positions", "3"},
       "would change: 2 players, 2 values (1 lowered by the limits, 0 raised by the limits, 0 unchanged)"},
      {{"--type", "fixed", "--value", "60", "--attributes", "3"},
       "would change: 0 players, 0 values (0 lowered by the limits, 0 raised by the limits, 5 unchanged)"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args{"global", Path, "--dry-run"};
    args.insert(args.end(), c.Options.begin(), c.Options.end());
    const auto r = Qvl(args);
    EXPECT_EQ(r.Code, 0) << r.Err;
    EXPECT_EQ(r.Out, c.Line + "\n");
    EXPECT_TRUE(ReadBytes(Path) == Original) << c.Line;
  }
}

TEST_F(CliStats, GlobalJsonListsTheChangesInSlotThenAttributeOrder) {
  // Slots named out of order; 64 + 5 capped back to 64 stays as it is.
  const std::vector<std::string> args{"global", Path, "--type", "equal", "--value", "5", "--attributes",
                                      "2,1", "--max", "64", "--slots", "9,0", "--json"};
  const std::string plan =
      R"({"players":2,"values":3,"lowered":3,"raised":0,"unchanged":1,"changes":[)"
      R"({"slot":0,"attribute":1,"old":40,"new":45},{"slot":0,"attribute":2,"old":60,"new":64},)"
      R"({"slot":9,"attribute":2,"old":60,"new":64}]})"
      "\n";
  std::vector<std::string> dry = args;
  dry.push_back("--dry-run");
  auto r = Qvl(dry);
  ASSERT_EQ(r.Code, 0) << r.Err;
  EXPECT_EQ(r.Out, plan);
  EXPECT_TRUE(ReadBytes(Path) == Original);

  // Without --dry-run the same plan is written and printed.
  r = Qvl(args);
  ASSERT_EQ(r.Code, 0) << r.Err;
  EXPECT_EQ(r.Out, plan);
  EXPECT_EQ(AttributeInFile(0, 1), 45);
  EXPECT_EQ(AttributeInFile(0, 2), 64);
  EXPECT_EQ(AttributeInFile(9, 1), 64);
  EXPECT_EQ(AttributeInFile(5, 2), 60);

  // The plain form still prints the count of changed players alone.
  r = Qvl({"global", Path, "--type", "equal", "--value", "1", "--attributes", "1", "--slots", "0,5,5"});
  ASSERT_EQ(r.Code, 0) << r.Err;
  EXPECT_EQ(r.Out, "changed: 2\n");
  EXPECT_EQ(AttributeInFile(5, 1), 72);
}

}  // namespace
}  // namespace qvl
