// The player table and its import: the table qvl list --format csv writes
// reads back without a change, edited cells become changes in table column
// order, and every kind of problem is found, on its line, before anything
// is applied.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "data/Errors.h"
#include "data/PlayerTable.h"
#include "data/SaveFile.h"
#include "data/TableImport.h"
#include "support/SaveFixture.h"

namespace qvl {
namespace {

using test::SaveFixture;
using test::TempDir;

// Three players: slot 2's last name is Latin-1, slot 7's holds a comma.
class TableImport : public ::testing::Test {
 protected:
  // All three players get Jersey 15, Attribute4 60, Ability24 0 and PlayerType 5, so every table
  // in the tests can state the stored value it is compared with.
  TableImport() {
    // Slot 7's last name holds a comma, which forces the CSV writer to quote it. Slot 2's holds
    // Latin-1 0xE8, which the table shows as UTF-8 C3 A8.
    F.AddPlayer(0, "Kwame", "Dunmore").AddPlayer(2, "Rene", "Lef\xE8vre", true).AddPlayer(7, "Sean", "O'Neil, Jr");
    for (int slot : {0, 2, 7}) {
      Put(slot, "Jersey", 15);
      Put(slot, "Attribute4", 60);
      Put(slot, "Ability24", 0);
      Put(slot, "PlayerType", 5);
    }
    // Save is built from F's bytes only after every store, so its players carry the values set
    // above.
    Save = std::make_unique<SaveFile>("mem.ros", F.Bytes());
  }

  // Writes straight into F's record for the slot. It is used only before Save is built.
  void Put(int slot, const std::string& field, uint32_t value) {
    FindRecordField(field)->Store(F.Record(slot), value);
  }

  // Looks up a player of Save by SlotIndex, so tests can read values after ApplyTableImport. It
  // throws out_of_range when no player holds the slot.
  const Player& InSlot(int slot) const {
    for (const Player* p : Save->Players)
      if (p->SlotIndex == slot) return *p;
    throw std::out_of_range("no player");
  }

  // Planning checks the table against Save's current players and changes nothing. Only
  // ApplyTableImport writes.
  ImportPlan Plan(const std::string& table) const { return PlanTableImport(table, Save->Players); }

  // Every player in Save is listed, in the order Save->Players yields them.
  std::string Csv() const {
    const std::vector<const Player*> players(Save->Players.begin(), Save->Players.end());
    return PlayerTableCsv(players);
  }

  SaveFixture F;
  std::unique_ptr<SaveFile> Save;
};

// The written table starts with a UTF-8 byte order mark and a fixed run of leading columns, ends
// each line with a bare LF, and reads straight back as a plan with no problems and no changes.
TEST_F(TableImport, TheListedTableHoldsEveryColumnAndReadsBackUnchanged) {
  const std::string csv = Csv();
  ASSERT_TRUE(csv.starts_with("\xEF\xBB\xBFSlotIndex,FirstName,LastName,Jersey,Position,PlayerType,Tier,"));
  EXPECT_NE(csv.find(",RightWrist,Attribute1,"), std::string::npos);
  EXPECT_NE(csv.find(",Attribute31,Ability0,Ability1,"), std::string::npos);
  EXPECT_NE(csv.find(",Ability73\n"), std::string::npos);
  // The 144 columns include Attribute1 to Attribute31 (31 columns) and Ability0 to Ability73 (74
  // columns).
  EXPECT_EQ(PlayerTableColumns().size(), 3u + 36u + 31u + 74u);
  EXPECT_NE(csv.find("\n2,Rene,Lef\xC3\xA8vre,15,"), std::string::npos);
  EXPECT_NE(csv.find("\n7,Sean,\"O'Neil, Jr\",15,"), std::string::npos);
  EXPECT_EQ(csv.find('\r'), std::string::npos);

  const ImportPlan plan = Plan(csv);
  // gtest evaluates the streamed message only when the expectation fails, so Problems[0] is read
  // only when it exists.
  EXPECT_TRUE(plan.Problems.empty()) << plan.Problems[0].Describe();
  EXPECT_TRUE(plan.Players.empty());
}

TEST_F(TableImport, EditedCellsBecomeChangesInColumnOrder) {
  // Columns in any order, semicolons; equal and empty cells change nothing.
  const ImportPlan plan = Plan(
      "Ability24;Attribute4;LastName;SlotIndex;Jersey;PlayerType\r\n"
      "1;61;Dunmore;0;7;5\r\n"
      ";60;;2;15;\r\n"
      "0;;;7;;\r\n");
  // Slot 0's row changes Ability24, Attribute4 and Jersey. Its LastName and PlayerType equal the
  // stored values, so they count as unchanged. The rows for slots 2 and 7 hold only equal or empty
  // cells, so they add no player to the plan.
  ASSERT_TRUE(plan.Problems.empty()) << plan.Problems[0].Describe();
  ASSERT_EQ(plan.Players.size(), 1u);
  EXPECT_EQ(plan.ValueCount(), 3u);
  // DescribeChanges follows table column order, Jersey then Attribute4 then Ability24, although
  // Ability24 came first in the input.
  EXPECT_EQ(DescribeChanges(plan.Players[0]),
            (std::vector<std::string>{"slot 0 (Kwame Dunmore): Jersey 15 -> 7",
                                      "slot 0 (Kwame Dunmore): Attribute4 60 -> 61",
                                      "slot 0 (Kwame Dunmore): Ability24 0 -> 1"}));

  // Only slot 0 is written, so slot 2's Jersey stays 15.
  ApplyTableImport(plan, Save->Players);
  EXPECT_EQ(InSlot(0).Jersey, 7);
  EXPECT_EQ(InSlot(0).GetAttribute(4), 61);
  EXPECT_EQ(InSlot(0).GetAbility(24), 1);
  EXPECT_EQ(InSlot(2).Jersey, 15);
}

TEST_F(TableImport, PlayersComeInSlotOrderWhateverTheRowOrder) {
  // The rows name slots 7, 0 and 2, yet the plan lists them as 0, 2, 7.
  const ImportPlan plan = Plan("SlotIndex,Jersey\n7,1\n0,2\n2,3\n");
  ASSERT_EQ(plan.Players.size(), 3u);
  EXPECT_EQ(plan.Players[0].Slot, 0);
  EXPECT_EQ(plan.Players[1].Slot, 2);
  EXPECT_EQ(plan.Players[2].Slot, 7);
  // The player is named with the UTF-8 form of the stored Latin-1 name.
  EXPECT_EQ(DescribeChanges(plan.Players[1])[0], "slot 2 (Rene Lef\xC3\xA8vre): Jersey 15 -> 3");
}

// Pairs a table with the Describe() text of the first problem found in it.
struct ProblemCase {
  std::string Table;
  std::string Problem;  // the first problem, as Describe() gives it
};

TEST_F(TableImport, EveryProblemIsFoundOnItsLineAndBlocksTheImport) {
  const std::vector<ProblemCase> cases{
      {"", "line 1: the table is empty: its first line must name the columns, SlotIndex among them"},
      {"Jersey\n15\n", "line 1: no SlotIndex column: every row must name its player by slot"},
      {"SlotIndex,Foo\n0,1\n", "line 1: unknown column \"Foo\""},
      {"SlotIndex,AbilitiesText\n0,x\n",
       "line 1: unknown column \"AbilitiesText\""},
      {"SlotIndex,Jersey,Jersey\n0,1,2\n", "line 1: column Jersey is named twice"},
      {"SlotIndex,Jersey\n0,7.5\n", "line 2: Jersey: \"7.5\" is not a whole number"},
      {"SlotIndex,Jersey\n0,seven\n", "line 2: Jersey: \"seven\" is not a whole number"},
      {"SlotIndex,Jersey\n0,200\n", "line 2: Jersey value 200 does not fit (0..127)"},
      {"SlotIndex,Attribute1\n0,-1\n", "line 2: Attribute1 value -1 does not fit (0..255)"},
      {"SlotIndex,Ability3\n0,2\n", "line 2: Ability3 value 2 does not fit (0..1)"},
      {"SlotIndex,Photo\n0,0\n", "line 2: Photo 0 marks an empty slot: the player would vanish from the file"},
      {"SlotIndex,FirstName\n0,Kwam\n",
       "line 2: FirstName \"Kwam\" differs from the stored \"Kwame\": names identify the player and cannot be "
       "changed by a table"},
      {"SlotIndex,LastName\n2,Lefevre\n",
       "line 2: LastName \"Lefevre\" differs from the stored \"Lef\xC3\xA8vre\": names identify the player and "
       "cannot be changed by a table"},
      {"SlotIndex,PlayerType\n0,6\n",
       "line 2: PlayerType 6 differs from the stored 5: it identifies the player, and the save never writes it"},
      {"SlotIndex,Jersey\n1,7\n", "line 2: slot 1 holds no player"},
      {"SlotIndex,Jersey\n1554,7\n", "line 2: slot 1554 holds no player (slots are 0..1553)"},
      {"SlotIndex,Jersey\n-1,7\n", "line 2: slot -1 holds no player (slots are 0..1553)"},
      {"SlotIndex,Jersey\nzero,7\n", "line 2: SlotIndex: \"zero\" is not a whole number"},
      {"SlotIndex,Jersey\n,7\n", "line 2: SlotIndex is empty: every row must name its player by slot"},
      {"SlotIndex,Jersey\n0,7\n2,7\n0,8\n", "line 4: slot 0 is given twice (first on line 2)"},
      {"SlotIndex,Jersey\n0,7,9\n", "line 2: the row has 3 cells, the caption line only 2"},
      {"SlotIndex,,Jersey\n0,x,7\n", "line 2: a cell without a column caption holds \"x\""},
      {"SlotIndex,Jersey\n0,\"7\n", "line 2: a quoted cell in column Jersey is never closed: a double quote is missing"},
  };
  for (const ProblemCase& c : cases) {
    const ImportPlan plan = Plan(c.Table);
    ASSERT_FALSE(plan.Problems.empty()) << c.Problem;
    EXPECT_EQ(plan.Problems[0].Describe(), c.Problem);
    // Every plan with a problem must make ApplyTableImport throw invalid_argument, even plans
    // whose other rows are valid.
    EXPECT_THROW(ApplyTableImport(plan, Save->Players), std::invalid_argument) << c.Problem;
  }
  // Several cases would have set slot 0's Jersey, yet it keeps the fixture's 15.
  EXPECT_EQ(InSlot(0).Jersey, 15) << "nothing was applied";
}

TEST_F(TableImport, EveryProblemOfATableIsListedInLineOrder) {
  const ImportPlan plan = Plan("SlotIndex,Jersey,Bar\n0,200,\n2,x,\n9,1,\n0,1,\n");
  std::vector<std::string> lines;
  for (const TableProblem& p : plan.Problems) lines.push_back(p.Describe());
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "line 1: unknown column \"Bar\"",
                       "line 2: Jersey value 200 does not fit (0..127)",
                       "line 3: Jersey: \"x\" is not a whole number",
                       "line 4: slot 9 holds no player",
                       "line 5: slot 0 is given twice (first on line 2)",
                   }));
}

TEST_F(TableImport, TrailingEmptyCellsAndCaptionlessEmptyColumnsAreHarmless) {
  // The caption line ends with an empty caption, the first row has extra empty cells, and the row
  // "2" has fewer cells than captions. None of these is a problem. The only value is slot 0's
  // Jersey 7.
  const ImportPlan plan = Plan("SlotIndex,Jersey,\n0,7,,,\n2\n");
  EXPECT_TRUE(plan.Problems.empty()) << plan.Problems[0].Describe();
  EXPECT_EQ(plan.ValueCount(), 1u);
}

TEST_F(TableImport, APlanForASlotThatLostItsPlayerChangesNothing) {
  // This plan, made against Save, includes slot 7, which the smaller save lacks.
  const ImportPlan plan = Plan("SlotIndex,Jersey\n0,7\n7,8\n");
  SaveFixture other;
  other.AddPlayer(0, "Kwame", "Dunmore");
  SaveFile smaller("other.ros", other.Bytes());
  const int32_t before = smaller.Players.Items(0)->Jersey;
  // The throw comes before any write, so slot 0, which the plan would also change, keeps its
  // Jersey.
  EXPECT_THROW(ApplyTableImport(plan, smaller.Players), std::invalid_argument);
  EXPECT_EQ(smaller.Players.Items(0)->Jersey, before);
}

TEST(TableFile, WorkbooksAndUtf16AreRefusedWithAWayOut) {
  TempDir dir;
  const std::vector<std::pair<std::string, std::string>> cases{
      {"t.xlsx", std::string("PK\x03\x04", 4) + "rest"},
      {"t.xls", "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1rest"},
      {"t.csv", "\xFF\xFES\0l\0"},
  };
  // Each of these contents must raise a FileError that names the path and advises saving the sheet
  // as CSV.
  for (const auto& [name, bytes] : cases) {
    const std::string path = (dir / name).string();
    // The file is written in binary mode so the bytes reach the file unchanged.
    std::ofstream(path, std::ios::binary) << bytes;
    try {
      ReadTableFile(path);
      ADD_FAILURE() << name << " was read";
    } catch (const FileError& e) {
      EXPECT_EQ(e.FileName(), path);
      EXPECT_NE(e.Reason().find("save the sheet as CSV"), std::string::npos) << e.Reason();
    }
  }
  const std::string plain = (dir / "plain.csv").string();
  std::ofstream(plain, std::ios::binary) << "SlotIndex\n1\n";
  // A plain CSV file comes back byte for byte.
  EXPECT_EQ(ReadTableFile(plain), "SlotIndex\n1\n");
}

}  // namespace
}  // namespace qvl
