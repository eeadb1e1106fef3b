// Comparing two saves: field changes per slot in table column order,
// players in one save only, names, and the bytes outside the players'
// records.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "data/SaveDiff.h"
#include "support/SaveFixture.h"

namespace qvl {
namespace {

using test::SaveFixture;

// Each test starts from one roster save with players in slots 0, 2 and 7, each with Jersey 15, and
// keeps its bytes as Old. The test edits a copy of Old and compares the two byte vectors, so the
// fixture itself is never changed.
class SaveDiff : public ::testing::Test {
 protected:
  SaveDiff() {
    // Slot 2's last name holds the single Latin-1 byte 0xE8, so the diff must report names as the
    // save stores them. Only slot 2 gets the extra argument true.
    F.AddPlayer(0, "Kwame", "Dunmore").AddPlayer(2, "Rene", "Lef\xE8vre", true).AddPlayer(7, "Sean", "Price");
    // A known Jersey of 15 lets the tests state exact old values, as in "Jersey 15 -> 7".
    for (int slot : {0, 2, 7}) FindRecordField("Jersey")->Store(F.Record(slot), 15);
    // This is taken after the jersey stores, so Old already holds 15 in all three records.
    Old = F.Bytes();
  }

  // Stores value into field of slot within a copy of the old bytes.
  void Put(std::vector<uint8_t>& bytes, int slot, const std::string& field, uint32_t value) const {
    // Put writes into the caller's byte vector and never into F. The record is found with the same
    // slot offset the fixture uses, so the offset plus kRecordSize must lie inside bytes.
    const size_t at = SaveFixture::SlotOffset(F.TableOffset(), slot);
    std::span<uint8_t, kRecordSize> record(bytes.data() + at, kRecordSize);
    FindRecordField(field)->Store(record, value);
  }

  // Both names end in .ros, so both sides are read as the same kind of save. The last test differs
  // from this.
  SaveDifference Compare(const std::vector<uint8_t>& oldBytes, const std::vector<uint8_t>& newBytes) const {
    const SaveFile a("old.ros", oldBytes);
    const SaveFile b("new.ros", newBytes);
    return CompareSaves(a, b);
  }

  SaveFixture F;
  std::vector<uint8_t> Old;
};

// Integers are printed in decimal and anything else must be a string. Otherwise std::get throws
// bad_variant_access.
std::string Text(const TableValue& value) {
  if (const auto* n = std::get_if<int64_t>(&value)) return std::to_string(*n);
  return std::get<std::string>(value);
}

// Each line is "Key old -> new", kept in the order PlayerDifference lists its values, so a test
// can check the column order.
std::vector<std::string> Lines(const PlayerDifference& player) {
  std::vector<std::string> lines;
  for (const ValueDifference& v : player.Values)
    lines.push_back(std::string(v.Column->Key) + " " + Text(v.Old) + " -> " + Text(v.New));
  return lines;
}

TEST_F(SaveDiff, ASaveEqualsItself) {
  const SaveDifference d = Compare(Old, Old);
  EXPECT_TRUE(d.Changed.empty());
  EXPECT_TRUE(d.OnlyInOld.empty());
  EXPECT_TRUE(d.OnlyInNew.empty());
  EXPECT_EQ(d.ValueCount(), 0u);
  EXPECT_FALSE(d.OtherBytesDiffer);
}

// Four fields change across two slots, written out of column order and slot 2 first, to show that
// CompareSaves sorts both slots and columns.
TEST_F(SaveDiff, ChangedFieldsListInTableColumnOrderPerSlot) {
  std::vector<uint8_t> changed = Old;
  // One minus the stored flag turns a 0/1 ability around: 0 becomes 1 and 1 becomes 0.
  Put(changed, 2, "Ability24", 1 - FindRecordField("Ability24")->Load(F.Record(2)));
  Put(changed, 2, "Jersey", 7);
  // Adding one modulo 256 changes an 8-bit value whatever it was, with 255 wrapping to 0.
  // PlayerType uses 65536 in the same way.
  Put(changed, 2, "Attribute4", (FindRecordField("Attribute4")->Load(F.Record(2)) + 1) % 256);
  Put(changed, 0, "PlayerType", (FindRecordField("PlayerType")->Load(F.Record(0)) + 1) % 65536);

  const SaveDifference d = Compare(Old, changed);
  // Slot 0 comes first even though slot 2 was written first.
  ASSERT_EQ(d.Changed.size(), 2u);
  EXPECT_EQ(d.Changed[0].Slot, 0);
  EXPECT_EQ(d.Changed[1].Slot, 2);
  EXPECT_EQ(d.Changed[1].LastName, "Lef\xE8vre");
  const std::vector<std::string> lines = Lines(d.Changed[1]);
  ASSERT_EQ(lines.size(), 3u);
  // Within slot 2 the order is Jersey, Attribute4, Ability24, which is table column order rather
  // than the order of the Put calls.
  EXPECT_EQ(lines[0], "Jersey 15 -> 7");
  // rfind at position 0 checks only the prefix, because the old values of these two fields were
  // not fixed.
  EXPECT_EQ(lines[1].rfind("Attribute4 ", 0), 0u);
  EXPECT_EQ(lines[2].rfind("Ability24 ", 0), 0u);
  EXPECT_EQ(Lines(d.Changed[0]).size(), 1u) << "PlayerType is compared though never written";
  // The 4 counts values over all slots: 3 in slot 2 plus 1 in slot 0.
  EXPECT_EQ(d.ValueCount(), 4u);
  EXPECT_FALSE(d.OtherBytesDiffer) << "every change lies in a player's record";
}

// Setting Photo to 0 empties slot 7 in the new save. Its player then appears only in the old save,
// under the old save's names.
TEST_F(SaveDiff, APlayerInOneSaveOnly) {
  std::vector<uint8_t> emptied = Old;
  Put(emptied, 7, "Photo", 0);  // an empty slot
  SaveDifference d = Compare(Old, emptied);
  EXPECT_TRUE(d.Changed.empty());
  ASSERT_EQ(d.OnlyInOld.size(), 1u);
  EXPECT_EQ(d.OnlyInOld[0].Slot, 7);
  EXPECT_EQ(d.OnlyInOld[0].FirstName, "Sean");
  EXPECT_EQ(d.OnlyInOld[0].LastName, "Price");
  EXPECT_FALSE(d.OtherBytesDiffer) << "the emptied slot's record is a player's slot in the old save";

  // With the arguments swapped, the same player moves to OnlyInNew.
  d = Compare(emptied, Old);
  ASSERT_EQ(d.OnlyInNew.size(), 1u);
  EXPECT_EQ(d.OnlyInNew[0].Slot, 7);
  EXPECT_TRUE(d.OnlyInOld.empty());
}

// The first name is found in the raw bytes as two-byte letters with a zero high byte. It therefore
// lies outside the player records, and the change still shows as a FirstName value.
TEST_F(SaveDiff, NamesCompareAsTextsAndLiveOutsideTheRecords) {
  std::vector<uint8_t> renamed = Old;
  const std::vector<uint8_t> kwame{'K', 0, 'w', 0, 'a', 0, 'm', 0, 'e', 0};
  const auto at = std::search(renamed.begin(), renamed.end(), kwame.begin(), kwame.end());
  ASSERT_NE(at, renamed.end());
  // Each letter takes two bytes, so the fifth letter, 'e', starts at byte 8. Writing 'y' there
  // gives Kwamy.
  at[8] = 'y';
  const SaveDifference d = Compare(Old, renamed);
  ASSERT_EQ(d.Changed.size(), 1u);
  EXPECT_EQ(d.Changed[0].FirstName, "Kwame") << "a player is named as the old save names him";
  EXPECT_EQ(Lines(d.Changed[0]), (std::vector<std::string>{"FirstName Kwame -> Kwamy"}));
  EXPECT_TRUE(d.OtherBytesDiffer);
}

// Two kinds of change count as differences outside player records: a flipped byte in the record of
// a slot empty in both saves, and one extra byte appended to the file.
TEST_F(SaveDiff, BytesOutsideThePlayersRecordsCount) {
  std::vector<uint8_t> touched = Old;
  // The record of slot 1, which holds no player in either save.
  touched[SaveFixture::SlotOffset(F.TableOffset(), 1) + 40] ^= 0xFF;
  EXPECT_TRUE(Compare(Old, touched).OtherBytesDiffer);
  touched = Old;
  touched.push_back(0);
  EXPECT_TRUE(Compare(Old, touched).OtherBytesDiffer);
}

// A roster holding slots 0, 2 and 7 is compared with a franchise save holding only slot 0. Slots 2
// and 7 therefore exist only in the old save, and any changed player can only be slot 0.
TEST_F(SaveDiff, SavesOfDifferentKindsCompareBySlot) {
  SaveFixture franchise(sfFranchise);
  franchise.AddPlayer(0, "Kwame", "Dunmore");
  FindRecordField("Jersey")->Store(franchise.Record(0), 15);
  const SaveFile a("old.ros", Old);
  const SaveFile b("new.fxg", franchise.Bytes());
  const SaveDifference d = CompareSaves(a, b);
  EXPECT_EQ(d.OnlyInOld.size(), 2u);
  EXPECT_TRUE(d.OtherBytesDiffer);
  for (const PlayerDifference& p : d.Changed) EXPECT_EQ(p.Slot, 0);
}

}  // namespace
}  // namespace qvl
