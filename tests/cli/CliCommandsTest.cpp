// qvl run in-process over synthetic save files: what each command prints,
// which bytes it changes, and that every refused request leaves the file
// exactly as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "cli/RunQvl.h"
#include "cli/QvlRun.h"
#include "data/RecordLayout.h"
#include "support/ChildProcess.h"
#include "support/SaveFixture.h"

namespace qvl {
namespace {

using test::ReadBytes;
using test::SaveFixture;
using test::TempDir;
using test::Qvl;
using test::RunResult;

// Three players in slots 0, 2 and 7 (slot 2's last name is Latin-1 and
// found only with the second name adjustment) over a file full of noise.
class CliCommands : public ::testing::Test {
 protected:
  // Each test starts from the same file: values go into the in-memory records first, then the file
  // is written once and its bytes kept.
  void SetUp() override {
    // The trailing true belongs to the player whose Latin-1 last name (byte 0xE8) must later come
    // out as UTF-8 in both the JSON and the table output.
    F.AddPlayer(0, "Tom", "Brady").AddPlayer(2, "Rene", "Lef\xE8vre", true).AddPlayer(7, "Joe", "Montana");
    // Tom is tier 1 at position 0, Rene tier 2 at position 3, and Joe tier 1 at position 3; the
    // global tests filter on exactly these pairs.
    for (const auto& [slot, field, value] : std::vector<std::tuple<int, std::string, uint32_t>>{
             {0, "Jersey", 12}, {0, "Position", 0}, {0, "Tier", 1}, {0, "Height", 76}, {0, "Weight", 225},
             {2, "Position", 3}, {2, "Tier", 2},  //
             {7, "Position", 3}, {7, "Tier", 1}})
      Put(slot, field, value);
    // Attribute 1 starts at 45 for slot 0 and 55 for slot 2 (45 + 5 * slot). Every other
    // attribute, and all of slot 7's, start at 60. The percentage and limit sums in the global
    // tests begin from these figures.
    for (int slot : {0, 2, 7})
      for (int n = 1; n <= 31; ++n) Put(slot, "Attribute" + std::to_string(n), n == 1 && slot != 7 ? 45 + 5 * slot : 60);
    // Write must follow every Put, since Put changes only the fixture's records; a Put after this
    // line reaches no file until it is written again.
    Path = F.Write(Dir.Path(), "save.ros").string();
    Original = ReadBytes(Path);
  }

  void Put(int slot, const std::string& field, uint32_t value) {
    // Stores through the same field table the program reads, so each value lands in whatever bytes
    // and bits that table gives the field.
    FindRecordField(field)->Store(F.Record(slot), value);
  }

  // The file offset of the slot's record, counted from the table offset the fixture chose.
  size_t SlotAt(int slot) const { return SaveFixture::SlotOffset(F.TableOffset(), slot); }

  // Attribute n of slot as it is in the file now.
  int AttributeInFile(int slot, int n) const { return ReadBytes(Path)[SlotAt(slot) + 185 + n]; }

  TempDir Dir;
  SaveFixture F;
  std::string Path;
  // A snapshot of the unchanged file; refused commands must leave the file equal to it byte for
  // byte.
  std::vector<uint8_t> Original;
};

TEST_F(CliCommands, InfoNamesKindTableAndPlayerCount) {
  // 53584 is the roster table offset and 54432 the franchise one; the player count counts filled
  // slots only.
  EXPECT_EQ(Qvl({"info", Path}).Out, "kind: roster\ntable-offset: 53584\nplayers: 3\n");

  SaveFixture franchise(sfFranchise);
  // Slot 1553 is the last slot accepted (1554 is refused below), so a lone player there checks
  // that counting reaches the end of the table.
  franchise.AddPlayer(1553, "Last", "Slot");
  const auto r = Qvl({"info", franchise.Write(Dir.Path(), "f.fxg").string()});
  EXPECT_EQ(r.Code, 0);
  EXPECT_EQ(r.Out, "kind: franchise\ntable-offset: 54432\nplayers: 1\n");
}

TEST_F(CliCommands, ListJsonHoldsEveryFieldOfEveryPlayerInSlotOrder) {
  const auto r = Qvl({"list", Path, "--json"});
  ASSERT_EQ(r.Code, 0) << r.Err;
  const auto players = nlohmann::ordered_json::parse(r.Out);
  // Only the three filled slots are listed; empty slots 1 and 3 to 6 are left out rather than
  // shown as blanks.
  ASSERT_EQ(players.size(), 3u);
  EXPECT_EQ(players[0]["SlotIndex"], 0);
  EXPECT_EQ(players[1]["SlotIndex"], 2);
  EXPECT_EQ(players[2]["SlotIndex"], 7);

  const auto& tom = players[0];
  auto key = tom.begin();
  // The key order is part of the output: the scalars follow Player's
  // declaration, so a moved member shows here.
  for (const char* name :
       {"SlotIndex",       "FirstName",  "LastName",   "Jersey",         "Position",     "PlayerType",
        "Tier",            "Photo",      "PBP",        "Height",         "Weight",       "BirthYear",
        "BirthMonth",      "BirthDay",   "Hand",       "SkinTone",       "Face",         "BodyType",
        "Muscle",          "FaceMask",   "FaceShield", "NasalStrip",     "EyeBlack",     "RightGloveColor",
        "LeftGlove",       "RightGlove", "LeftGloveColor", "Turtleneck", "Sleeves",      "LeftElbow",
        "NeckRoll",        "RightElbow", "RightShoeTape",  "LegPads",    "LeftShoe",     "LeftWrist",
        "LeftShoeTape",    "RightShoe",  "RightWrist", "Attributes",     "Abilities",    "AbilitiesText"})
    EXPECT_EQ((key++).key(), name);
  EXPECT_EQ(tom["FirstName"], "Tom");
  EXPECT_EQ(tom["LastName"], "Brady");
  EXPECT_EQ(tom["Jersey"], 12);
  EXPECT_EQ(tom["Tier"], 1);
  EXPECT_EQ(tom["Height"], 76);
  EXPECT_EQ(tom["Weight"], 225);
  const auto& rec = F.Record(0);
  // Photo and PlayerType are 16-bit values stored high byte first, at record bytes 10-11 and
  // 54-55.
  EXPECT_EQ(tom["Photo"], rec[10] * 256 + rec[11]);
  EXPECT_EQ(tom["PlayerType"], rec[54] * 256 + rec[55]);
  // Every 32-bit and 16-bit field of the table must appear under its own name, holding the value
  // that the field's Load reads.
  for (const RecordField& field : RecordFields()) {
    if (field.Kind == FieldKind::fkInt32 || field.Kind == FieldKind::fkUInt16) {
      EXPECT_EQ(tom[std::string(field.Name)], field.Load(rec)) << field.Name;
    }
  }

  ASSERT_EQ(tom["Attributes"].size(), 31u);
  EXPECT_EQ(tom["Attributes"][0], 45);
  EXPECT_EQ(tom["Attributes"][30], 60);
  // There are 74 one-bit ability flags. Index 45 is bit 0 of byte 23, and index 12 is bit 0 of
  // byte 35, the byte whose upper seven bits hold the jersey.
  ASSERT_EQ(tom["Abilities"].size(), 74u);
  EXPECT_EQ(tom["Abilities"][45], rec[23] & 1);  // QB Evade
  EXPECT_EQ(tom["Abilities"][12], rec[35] & 1);  // Bullet Time
  EXPECT_TRUE(tom["AbilitiesText"].is_string());
  // 42 keys: SlotIndex and the two names, then 36 scalar fields, then Attributes, Abilities and
  // AbilitiesText.
  EXPECT_EQ(tom.size(), 3u + 36u + 3u);

  // The file's Latin-1 byte 0xE8 is written out as the UTF-8 pair C3 A8.
  EXPECT_EQ(players[1]["LastName"], "Lef\xC3\xA8vre");
}

TEST_F(CliCommands, ListTableShowsTextsOfTheRoster) {
  const auto r = Qvl({"list", Path});
  ASSERT_EQ(r.Code, 0) << r.Err;
  std::istringstream lines(r.Out);
  std::string header, tom, rene, joe;
  std::getline(lines, header), std::getline(lines, tom), std::getline(lines, rene), std::getline(lines, joe);
  EXPECT_EQ(header.find("Slot"), 0u);
  // Height 76 inches is shown as 6' 4" (6 * 12 + 4), tier 1 as Gold and position 0 as QB.
  for (const char* text : {"Tom", "Brady", "QB", "12", "Gold", "6' 4\"", "225"})
    EXPECT_NE(tom.find(text), std::string::npos) << text;
  EXPECT_NE(rene.find("Lef\xC3\xA8vre"), std::string::npos);
  EXPECT_NE(rene.find("Silver"), std::string::npos);
  // Columns line up: the position column starts at the same place in every row.
  EXPECT_EQ(header.find("Pos"), tom.find("QB"));
  EXPECT_EQ(header.find("Pos"), joe.find("WR"));
  // Slot numbers fill four right-aligned columns, followed by two spaces.
  EXPECT_EQ(joe.substr(0, 6), "   7  ") << "slot numbers are right-aligned";
}

struct SetCase {
  std::vector<std::string> Assignments;
  // Applied to a copy of Original at slot 7's offset, so comparing the whole file also catches a
  // change to any byte the case does not name.
  void (*Expect)(uint8_t* rec);  // the slot's record as the save must write it
};

TEST_F(CliCommands, SetChangesOnlyTheBitsOfTheFieldsNamed) {
  const std::vector<SetCase> cases{
      {{"Jersey=42"}, [](uint8_t* r) { r[35] = static_cast<uint8_t>((r[35] & 1) | (42 << 1)); }},
      {{"Attribute3=77"}, [](uint8_t* r) { r[188] = 77; }},
      {{"Ability45=1"}, [](uint8_t* r) { r[23] |= 1; }},
      {{"Ability24=0"}, [](uint8_t* r) { r[26] &= 0x7F; }},
      {{"LeftGloveColor=5"}, [](uint8_t* r) { r[16] = static_cast<uint8_t>((r[16] & ~0x38) | (5 << 3)); }},
      {{"BirthMonth=12"}, [](uint8_t* r) { r[24] = static_cast<uint8_t>((r[24] & 0x0F) | 0xC0); }},
      {{"Weight=300", "Height=80"},
       [](uint8_t* r) {
         // Weight is split over two bytes. Its low four bits (300 & 0xF = 12) go into the high
         // nibble of byte 23, and the rest (300 >> 4 = 18) into the low five bits of byte 22. The
         // field therefore holds nine bits, 0 to 511.
         r[23] = static_cast<uint8_t>((r[23] & 0x0F) | ((300 & 0xF) << 4));
         r[22] = static_cast<uint8_t>((r[22] & ~0x1F) | (300 >> 4));
         // Height takes all of byte 217.
         r[217] = 80;
       }},
  };
  // Each case runs on a fresh copy of the file, so changes from earlier cases do not pile up.
  for (const SetCase& c : cases) {
    TempDir dir;
    const std::string path = (dir / "s.ros").string();
    std::filesystem::copy_file(Path, path);
    // Slot 7 is Joe; when one call carries several assignments, all of them must be saved
    // together.
    std::vector<std::string> args{"set", path, "7"};
    args.insert(args.end(), c.Assignments.begin(), c.Assignments.end());
    const auto r = Qvl(args);
    ASSERT_EQ(r.Code, 0) << c.Assignments[0] << ": " << r.Err;

    std::vector<uint8_t> expected = Original;
    c.Expect(expected.data() + SlotAt(7));
    // Only the named bits may differ; the other bits of a shared byte, such as bit 0 of byte 35,
    // must keep their values.
    EXPECT_TRUE(ReadBytes(path) == expected) << c.Assignments[0];
  }
}

TEST_F(CliCommands, RefusedSetLeavesTheFileByteForByte) {
  // Jersey holds seven bits (bits 1 to 7 of byte 35), so 200 is out of range. Weight=512 needs ten
  // bits where the field has nine, and its refusal must also drop the valid Jersey=5.
  const std::vector<std::vector<std::string>> cases{
      {"0", "Foo=1"},
      {"0", "Jersey=200"},        // 7 bits
      {"0", "Jersey=-1"},
      {"0", "Jersey=abc"},
      {"0", "Jersey="},
      {"0", "Jersey"},
      {"0", "PlayerType=3"},      // read, never written
      {"0", "FirstName=Bob"},
      {"0", "Attribute32=1"},
      {"0", "Ability74=1"},
      {"0", "Ability3=2"},
      {"0", "Jersey=5", "Weight=512"},  // the good one must not be saved either
      {"1", "Jersey=5"},          // empty slot
      {"1554", "Jersey=5"},
  };
  // All cases use the same Path, which holds only because a refused command writes nothing; a
  // write in one case would also spoil the cases after it.
  for (const auto& c : cases) {
    std::vector<std::string> args{"set", Path};
    args.insert(args.end(), c.begin(), c.end());
    const auto r = Qvl(args);
    EXPECT_EQ(r.Code, 2) << c.back();
    EXPECT_EQ(r.Err.rfind("qvl: ", 0), 0u) << r.Err;
    EXPECT_TRUE(ReadBytes(Path) == Original) << c.back();
  }
}

TEST_F(CliCommands, GlobalPercentageOnChosenSlots) {
  // 45 -> 49 and 55 -> 61: the half rounds to the even number.
  const auto r = Qvl({"global", Path, "--type", "percentage", "--value", "10", "--attributes", "1", "--slots", "0,2,2"});
  // The increment is rounded, not the result: 10% of 45 is 4.5, which rounds to 4, and 10% of 55
  // is 5.5, which rounds to 6. Slot 2, listed twice, counts once in the total.
  ASSERT_EQ(r.Code, 0) << r.Err;
  EXPECT_EQ(r.Out, "changed: 2\n");
  EXPECT_EQ(AttributeInFile(0, 1), 49);
  EXPECT_EQ(AttributeInFile(2, 1), 61);  // listed twice, applied once
  EXPECT_EQ(AttributeInFile(7, 1), 60);
  EXPECT_EQ(AttributeInFile(0, 2), 60);

  ASSERT_EQ(Qvl({"global", Path, "--type", "percentage", "--value", "10", "--minus", "--attributes", "2",
                 "--slots", "7"}).Code, 0);
  // Subtracting 10% of 60, which is 6, gives 54.
  EXPECT_EQ(AttributeInFile(7, 2), 54);
}

TEST_F(CliCommands, GlobalEqualWithLimits) {
  auto r = Qvl({"global", Path, "--type", "equal", "--value", "5", "--max", "62", "--attributes", "all"});
  ASSERT_EQ(r.Code, 0) << r.Err;
  // Equal adds the value: 45 + 5 = 50, while 60 + 5 = 65 is held at --max 62.
  EXPECT_EQ(AttributeInFile(0, 1), 50);
  EXPECT_EQ(AttributeInFile(7, 31), 62);

  r = Qvl({"global", Path, "--type", "equal", "--value", "200", "--minus", "--attributes", "1,31", "--slots", "7"});
  ASSERT_EQ(r.Code, 0) << r.Err;
  // 62 - 200 stops at 0 rather than going below it; attribute 30 was not named and keeps 62.
  EXPECT_EQ(AttributeInFile(7, 1), 0);
  EXPECT_EQ(AttributeInFile(7, 31), 0);
  EXPECT_EQ(AttributeInFile(7, 30), 62);

  // --min above --max: every result is the minimum.
  r = Qvl({"global", Path, "--type", "equal", "--value", "0", "--min", "70", "--max", "60", "--attributes", "4"});
  ASSERT_EQ(r.Code, 0) << r.Err;
  // Rene's 60 + 0 ends at 70, the minimum, even though 70 is above --max 60.
  EXPECT_EQ(AttributeInFile(2, 4), 70);
}

TEST_F(CliCommands, GlobalAmountsAndLimitsBeyondIntAreTheRangeEnd) {
  ASSERT_EQ(Qvl({"global", Path, "--type", "equal", "--value", "4000000000", "--max", "9999999999",
                 "--attributes", "5", "--slots", "0"}).Code, 0);
  // An amount or limit above the int range is taken as the end of that range; without
  // --large-values the result is still held to 99.
  EXPECT_EQ(AttributeInFile(0, 5), 99);
  ASSERT_EQ(Qvl({"global", Path, "--type", "percentage", "--value", "4000000000", "--minus", "--min", "9999999999",
                 "--attributes", "6", "--slots", "0"}).Code, 0);
  // Subtracting a huge percentage would reach 0, but the huge --min lifts the result, and the 99
  // ceiling applies on top.
  EXPECT_EQ(AttributeInFile(0, 6), 99);
  ASSERT_EQ(Qvl({"global", Path, "--type", "percentage", "--value", "4000000000", "--minus", "--attributes", "7",
                 "--slots", "0"}).Code, 0);
  // Without a minimum, the same subtraction ends at 0.
  EXPECT_EQ(AttributeInFile(0, 7), 0);
}

TEST_F(CliCommands, GlobalTiersAndPositionsNarrowTheChoice) {
  // Tom: gold QB; Rene: silver WR; Joe: gold WR.
  auto r = Qvl({"global", Path, "--type", "fixed", "--value", "80", "--attributes", "1", "--tiers", "1",
                "--positions", "3"});
  ASSERT_EQ(r.Code, 0) << r.Err;
  // Tier 1 together with position 3 matches only Joe; Tom fails on position and Rene on tier.
  EXPECT_EQ(r.Out, "changed: 1\n");
  EXPECT_EQ(AttributeInFile(0, 1), 45);
  EXPECT_EQ(AttributeInFile(2, 1), 55);
  EXPECT_EQ(AttributeInFile(7, 1), 80);

  r = Qvl({"global", Path, "--type", "fixed", "--value", "80", "--attributes", "1", "--tiers", "1,2"});
  ASSERT_EQ(r.Code, 0) << r.Err;
  // The total counts players whose value actually changed, not every player that matched.
  EXPECT_EQ(r.Out, "changed: 2\n") << "Joe already had 80";
  EXPECT_EQ(AttributeInFile(0, 1), 80);
  EXPECT_EQ(AttributeInFile(2, 1), 80);
}

TEST_F(CliCommands, GlobalWithoutFiltersReachesPlayersWithUnnamedPositionCodes) {
  // Position 200 has no name; with no --positions filter the player is still reached, as the total
  // of 3 shows.
  Put(2, "Position", 200);
  // A second Write is needed, because Put changed only the fixture's record.
  const std::string path = F.Write(Dir.Path(), "odd.ros").string();
  ASSERT_EQ(Qvl({"global", path, "--type", "fixed", "--value", "1", "--attributes", "9"}).Out, "changed: 3\n");
}

TEST_F(CliCommands, GlobalFixedValueMustLieInTheAttributeRange) {
  auto r = Qvl({"global", Path, "--type", "fixed", "--value", "120", "--attributes", "1"});
  // A fixed 120 is above 99 and is refused unless --large-values is given.
  EXPECT_EQ(r.Code, 2);
  EXPECT_TRUE(ReadBytes(Path) == Original);

  r = Qvl({"global", Path, "--type", "fixed", "--value", "120", "--attributes", "1", "--large-values"});
  ASSERT_EQ(r.Code, 0) << r.Err;
  EXPECT_EQ(r.Out, "changed: 3\n");
  EXPECT_EQ(AttributeInFile(0, 1), 120);

  // Without --large-values results are clipped to 99.
  r = Qvl({"global", Path, "--type", "equal", "--value", "0", "--attributes", "1"});
  ASSERT_EQ(r.Code, 0) << r.Err;
  // The 120 left by the previous call, plus 0, is clipped to 99.
  EXPECT_EQ(AttributeInFile(7, 1), 99);
}

TEST_F(CliCommands, RefusedGlobalLeavesTheFileByteForByte) {
  const std::vector<std::string> base{"global", Path, "--type", "equal"};
  // Refused here: attributes outside 1 to 31, an empty list item, names in place of numbers, tier
  // 4, position 17, an empty or out-of-range slot, --slots combined with --tiers, and a negative
  // value or limit.
  const std::vector<std::vector<std::string>> cases{
      {"--value", "5", "--attributes", "0"},
      {"--value", "5", "--attributes", "32"},
      {"--value", "5", "--attributes", "1,,2"},
      {"--value", "5", "--attributes", "speed"},
      {"--value", "5", "--attributes", "1", "--tiers", "4"},
      {"--value", "5", "--attributes", "1", "--positions", "17"},
      {"--value", "5", "--attributes", "1", "--slots", "1"},  // empty slot
      {"--value", "5", "--attributes", "1", "--slots", "1554"},
      {"--value", "5", "--attributes", "1", "--slots", "0", "--tiers", "1"},
      {"--value", "5", "--attributes", "1", "--min", "-1"},
      {"--value", "-5", "--attributes", "1"},  // the sign comes from --minus
      {"--value", "five", "--attributes", "1"},
      {"--value", "5"},  // --attributes is required
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = base;
    args.insert(args.end(), c.begin(), c.end());
    const auto r = Qvl(args);
    EXPECT_EQ(r.Code, 2) << (c.empty() ? "" : c.back()) << ": " << r.Err;
    EXPECT_TRUE(ReadBytes(Path) == Original);
  }
}

TEST_F(CliCommands, ResaveLeavesTheFileByteForByte) {
  // Loading and saving with no change must reproduce the file exactly, including the noise around
  // the records.
  ASSERT_EQ(Qvl({"resave", Path}).Code, 0);
  EXPECT_TRUE(ReadBytes(Path) == Original);
}

TEST_F(CliCommands, ExportPlayerWritesTheSlotsRecord) {
  const std::string out = (Dir / "rene.QVLPlayer").string();
  ASSERT_EQ(Qvl({"export-player", Path, "2", out}).Code, 0);
  const auto bytes = ReadBytes(out);
  // 332 bytes: the slot's record, copied exactly as it stands in the file.
  ASSERT_EQ(bytes.size(), 332u);
  EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), Original.begin() + static_cast<long>(SlotAt(2))));
  EXPECT_TRUE(ReadBytes(Path) == Original);

  // Slot 3 is empty, so the command is refused with 2 and no output file is created.
  EXPECT_EQ(Qvl({"export-player", Path, "3", (Dir / "none.QVLPlayer").string()}).Code, 2);
  EXPECT_FALSE(std::filesystem::exists(Dir / "none.QVLPlayer"));
}

TEST_F(CliCommands, FilesThatCannotBeReadOrWrittenExitWithOne) {
  const std::string missing = (Dir / "missing.ros").string();
  auto r = Qvl({"info", missing});
  EXPECT_EQ(r.Code, 1);
  // File errors give the path right after "qvl: ", then the reason.
  EXPECT_EQ(r.Err.rfind("qvl: " + missing + ": ", 0), 0u) << r.Err;

  SaveFixture unknown;
  // A marker that is not one of the known save kinds makes the file unsupported for every command
  // that reads it.
  unknown.Marker("SAVE.ros");
  const std::string other = unknown.Write(Dir.Path(), "other.ros").string();
  for (const char* command : {"info", "list", "resave"}) {
    r = Qvl({command, other});
    EXPECT_EQ(r.Code, 1) << command;
    EXPECT_EQ(r.Err, "qvl: " + other + ": Unsupported File Type!\n");
  }

  // A directory that does not exist makes the write fail, which gives exit code 1, not 2.
  r = Qvl({"export-player", Path, "0", (Dir / "no" / "such" / "dir.QVLPlayer").string()});
  EXPECT_EQ(r.Code, 1);
  EXPECT_EQ(r.Err.rfind("qvl: " + (Dir / "no" / "such" / "dir.QVLPlayer").string() + ": ", 0), 0u) << r.Err;
}

TEST(CliUsage, BadCommandLinesExitWithTwoAndHelpWithZero) {
  const std::vector<std::vector<std::string>> bad{
      {}, {"frobnicate"}, {"info"}, {"info", "a", "b"}, {"set", "f.ros", "x", "Jersey=1"},
      {"set", "f.ros", "0"}, {"list", "f.ros", "--csv"}, {"demo", "o.ros", "--kind", "career"},
      {"global", "f.ros", "--type", "double", "--value", "1", "--attributes", "1"},
  };
  // Each of these is refused with 2: an empty command line, an unknown command, missing or extra
  // arguments, a slot that is not a number, an unknown option, an unknown --kind and an unknown
  // --type.
  for (const auto& args : bad) {
    const auto r = Qvl(args);
    EXPECT_EQ(r.Code, 2) << (args.empty() ? "(none)" : args[0]);
    EXPECT_EQ(r.Err.rfind("qvl: ", 0), 0u) << r.Err;
  }

  // --help exits 0 and prints to standard output, whether it comes alone or after a command.
  auto r = Qvl({"--help"});
  EXPECT_EQ(r.Code, 0);
  EXPECT_NE(r.Out.find("export-player"), std::string::npos);
  r = Qvl({"global", "--help"});
  EXPECT_EQ(r.Code, 0);
  EXPECT_NE(r.Out.find("changed: N"), std::string::npos);
}

TEST(CliDemo, DemoSavesOpenWithTheirKindAndAboutFifteenHundredPlayers) {
  TempDir dir;
  // The same table offsets that info reports for the roster and franchise fixtures.
  for (const auto& [kind, offset] : {std::pair{"roster", 53584}, std::pair{"franchise", 54432}}) {
    const std::string path = (dir / (std::string(kind) + ".sav")).string();
    ASSERT_EQ(Qvl({"demo", path, "--kind", kind}).Code, 0);
    const auto r = Qvl({"info", path});
    ASSERT_EQ(r.Code, 0) << r.Err;
    std::istringstream lines(r.Out);
    std::string kindLine, offsetLine, playersLine;
    std::getline(lines, kindLine), std::getline(lines, offsetLine), std::getline(lines, playersLine);
    EXPECT_EQ(kindLine, std::string("kind: ") + kind);
    EXPECT_EQ(offsetLine, "table-offset: " + std::to_string(offset));
    const int players = std::stoi(playersLine.substr(std::string("players: ").size()));
    EXPECT_GE(players, 1400);
    // The demo leaves some of the 1554 slots empty but fills at least 1400.
    EXPECT_LT(players, 1554);

    // Every name of the demo must survive the trip into JSON.
    const auto list = Qvl({"list", path, "--json"});
    ASSERT_EQ(list.Code, 0) << list.Err;
    // JSON parsing requires valid UTF-8, so each demo name must come out as valid UTF-8, with one
    // array entry per player.
    EXPECT_EQ(nlohmann::json::parse(list.Out).size(), static_cast<size_t>(players));
  }
  const std::string plain = (dir / "plain.sav").string();
  ASSERT_EQ(Qvl({"demo", plain}).Code, 0);
  // Without --kind, the demo is a roster.
  EXPECT_EQ(Qvl({"info", plain}).Out.rfind("kind: roster\n", 0), 0u);
}

// The real binary: exit codes as a shell sees them.
TEST(CliBinary, ExitCodesOfTheInstalledProgram) {
  TempDir dir;
  SaveFixture f;
  f.AddPlayer(4, "Ann", "Lee");
  const std::string path = f.Write(dir.Path(), "b.ros").string();
  // Runs the built program as a child process, so each code is the exit status a shell would see.
  const auto exitCode = [](const std::vector<std::string>& args) {
    return test::RunProgram(test::QvlProgram(), args).Code;
  };
  EXPECT_EQ(exitCode({"info", path}), 0);
  EXPECT_EQ(exitCode({"set", path, "4", "Jersey=7"}), 0);
  EXPECT_EQ(exitCode({"info", (dir / "missing.ros").string()}), 1);
  // 128 needs an eighth bit, one more than Jersey holds.
  EXPECT_EQ(exitCode({"set", path, "4", "Jersey=128"}), 2);
  EXPECT_EQ(exitCode({"bogus"}), 2);
  EXPECT_EQ(exitCode({"--help"}), 0);
  // Checks that the accepted set was really written: jersey 7 sits above bit 0 of byte 35.
  EXPECT_EQ(ReadBytes(path)[SaveFixture::SlotOffset(f.TableOffset(), 4) + 35] >> 1, 7);
}

}  // namespace
}  // namespace qvl
