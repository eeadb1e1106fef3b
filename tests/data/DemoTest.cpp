/*
 * Checks the demo save that MakeDemoSave builds against the expected list from DemoPlayers. It
 * loads the save through SaveFile, confirms that building it twice gives the same bytes, and
 * confirms that PatchPlayers leaves an unedited save unchanged. It also drives ReadName's switch
 * between the two name adjustments and checks that every loaded field stays in the range the
 * editors offer. The parameterized tests run for both sfRoster and sfFranchise, and the rest use
 * the roster kind only. Each test indexes the expected list in step with save.Players, so the
 * loaded order must match DemoPlayers.
 */
#include <gtest/gtest.h>

#include <map>

#include "data/DemoSave.h"
#include "data/SaveFile.h"
#include "data/Player.h"

namespace qvl {
namespace {

// Carries only the save kind as its parameter and holds no state of its own.
class DemoSaveTest : public ::testing::TestWithParam<SaveFileKind> {};

// The name generator turns the parameter into the readable suffixes "Roster" and "Franchise" in
// test output.
INSTANTIATE_TEST_SUITE_P(BothKinds, DemoSaveTest, ::testing::Values(sfRoster, sfFranchise),
                         [](const auto& kind) { return kind.param == sfRoster ? "Roster" : "Franchise"; });

TEST_P(DemoSaveTest, LoadsEveryPlayerInItsSlotWithTheNamesWritten) {
  const std::vector<DemoPlayer> expected = DemoPlayers();
  SaveFile save("demo", MakeDemoSave(GetParam()));

  EXPECT_EQ(save.FileKind, GetParam());
  // This is an ASSERT rather than an EXPECT because the loop below indexes expected by i, and a
  // count mismatch would read past the vector.
  ASSERT_EQ(save.Players.Count(), static_cast<int>(expected.size()));
  // Together with the next check, this demands at least 1500 players but fewer than kSlotCount,
  // which proves that empty slots are dropped on load.
  EXPECT_GE(save.Players.Count(), 1500);
  EXPECT_LT(save.Players.Count(), kSlotCount) << "the demo keeps a few slots empty";
  for (int i = 0; i < save.Players.Count(); ++i) {
    const Player& p = *save.Players.Items(i);
    const DemoPlayer& e = expected[static_cast<size_t>(i)];
    // This is an ASSERT so that a shifted slot stops the test at the first mismatch instead of
    // reporting every later name as wrong.
    ASSERT_EQ(p.SlotIndex, e.SlotIndex);
    EXPECT_EQ(p.LastName, e.LastName) << "slot " << e.SlotIndex;
    EXPECT_EQ(p.FirstName, e.FirstName) << "slot " << e.SlotIndex;
  }
}

TEST_P(DemoSaveTest, IsDeterministicAndSurvivesAnUneditedSave) {
  const std::vector<uint8_t> bytes = MakeDemoSave(GetParam());
  // Two separate builds must match byte for byte, so nothing in the demo may vary between runs.
  EXPECT_EQ(bytes, MakeDemoSave(GetParam()));

  SaveFile save("demo", bytes);
  std::vector<uint8_t> patched = bytes;
  // PatchPlayers writes the players into a copy of the bytes, and with nothing edited the copy
  // must come out identical.
  save.PatchPlayers(patched);
  EXPECT_TRUE(patched == bytes) << "re-encoding the unedited demo changed its bytes";
}

// Each name must be found with the adjustment the demo claims for it and be
// missed with the other one, and every way of combining the two adjustments must occur, so the demo
// really exercises the reader's retry in both directions.
TEST(DemoNames, NeedBothAdjustmentsInEveryCombination) {
  const std::vector<uint8_t> bytes = MakeDemoSave(sfRoster);
  const std::vector<DemoPlayer> expected = DemoPlayers();
  SaveFile save("demo", bytes);
  ASSERT_EQ(save.Players.Count(), static_cast<int>(expected.size()));

  // Maps an adjustment to the other one; any value other than kNameAdjustmentHigh maps to
  // kNameAdjustmentHigh.
  auto other = [](int32_t a) { return a == kNameAdjustmentHigh ? kNameAdjustmentLow : kNameAdjustmentHigh; };
  std::map<std::pair<int32_t, int32_t>, int> combinations;
  for (int i = 0; i < save.Players.Count(); ++i) {
    const Player& p = *save.Players.Items(i);
    const DemoPlayer& e = expected[static_cast<size_t>(i)];
    // The last name is read at the record position R and the first name at R + 4, as the tuples
    // below pair them.
    const int64_t R = p.FilePosition;
    for (auto [at, V, A, name] : {std::tuple{R, p.LastNameOffset, e.LastNameAdjustment, e.LastName},
                                  std::tuple{R + 4, p.FirstNameOffset, e.FirstNameAdjustment, e.FirstName}}) {
      int32_t a = A;
      // Starting from the claimed adjustment, with false as the last argument, the name must be
      // read correctly.
      EXPECT_EQ(ReadName(bytes, at, V, a, false), name) << "slot " << e.SlotIndex;
      // Started with the other adjustment, the reader must reject what it
      // finds there and switch.
      a = other(A);
      EXPECT_EQ(ReadName(bytes, at, V, a, true), name) << "slot " << e.SlotIndex;
      // ReadName updates the adjustment in place, so after the retry it must hold the claimed
      // value.
      EXPECT_EQ(a, A) << "slot " << e.SlotIndex;
    }
    // Counts players per (last, first) adjustment pair so the loop below can check that all four
    // pairs occur.
    ++combinations[{e.LastNameAdjustment, e.FirstNameAdjustment}];
  }
  // operator[] inserts a zero for any pair that never occurred, so a missing pair fails the check
  // at 20 instead of being skipped.
  for (int32_t last : {kNameAdjustmentLow, kNameAdjustmentHigh})
    for (int32_t first : {kNameAdjustmentLow, kNameAdjustmentHigh})
      EXPECT_GE((combinations[{last, first}]), 20) << "last " << last << ", first " << first;
}

// What the grid and the editors will show must be values they can offer.
TEST(DemoValues, StayWithinWhatTheEditorsOffer) {
  SaveFile save("demo", MakeDemoSave(sfRoster));
  int withoutDate = 0;
  std::map<int32_t, int> positions;
  for (const Player* p : save.Players) {
    SCOPED_TRACE("slot " + std::to_string(p->SlotIndex));
    ++positions[p->Position];
    EXPECT_LE(p->Jersey, 99);
    EXPECT_LE(p->Tier, 3);
    EXPECT_TRUE(p->Height >= 66 && p->Height <= 80) << p->Height;
    EXPECT_TRUE(p->Weight >= 160 && p->Weight <= 350) << p->Weight;
    EXPECT_GT(p->Photo, 0);
    EXPECT_GT(p->PBP, 0);
    EXPECT_TRUE(p->FaceMask >= 1 && p->FaceMask <= 30);
    EXPECT_TRUE(p->Muscle <= 2 && p->FaceShield <= 2 && p->LegPads <= 2 && p->SkinTone <= 5 && p->Face <= 5);
    EXPECT_TRUE(p->LeftWrist <= 14 && p->RightWrist <= 14 && p->LeftElbow <= 14 && p->RightElbow <= 14);
    // Attributes are numbered from 1 through kAttributeCount inclusive.
    for (int n = 1; n <= kAttributeCount; ++n) EXPECT_LE(p->GetAttribute(n), 99);
    BirthDate date;
    // GetBirthDate must not throw for any demo player, and an empty result stands for a player
    // without a date.
    ASSERT_NO_THROW(date = p->GetBirthDate());
    if (!date) ++withoutDate;
    else EXPECT_TRUE(int{date->year()} >= 1980 && int{date->year()} <= 2005);
  }
  // With the next check, this requires between 1 and 49 players without a birth date, so both
  // branches of the date display are exercised.
  EXPECT_GT(withoutDate, 0);
  EXPECT_LT(withoutDate, 50);
  // The map keeps its keys sorted, so 17 distinct keys running from 0 to 16 means every position
  // from 0 to 16 appears.
  EXPECT_EQ(positions.size(), 17u);
  EXPECT_EQ(positions.begin()->first, 0);
  EXPECT_EQ(positions.rbegin()->first, 16);
}

}  // namespace
}  // namespace qvl
