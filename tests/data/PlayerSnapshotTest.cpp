// Snapshots of players for undo, the paste rule, the clipboard form of a
// copy and the player file check.
#include <gtest/gtest.h>

#include <fstream>
#include <random>

#include "data/Errors.h"
#include "data/PlayerSnapshot.h"
#include "data/PlayerTransfer.h"
#include "data/SaveFile.h"
#include "support/SaveFixture.h"

namespace qvl {
namespace {

using test::SaveFixture;
using test::TempDir;

// Two players over noise, so that every byte no field names holds
// something a careless copy would carry over.
std::unique_ptr<SaveFile> TwoPlayers() {
  // Seed 5 with noise fills every unnamed byte, so a test can tell whether a copy dropped or
  // carried those bytes.
  SaveFixture fixture(sfRoster, 5, true);
  fixture.AddPlayer(0, "John", "Smith").AddPlayer(1, "Kwame", "Dunmore");
  return std::make_unique<SaveFile>("two.ros", fixture.Bytes());
}

// The same seed always gives the same record; each byte is the low eight bits of one draw.
PlayerRecord Noise(uint64_t seed) {
  std::mt19937_64 rng(seed);
  PlayerRecord record;
  for (uint8_t& b : record) b = static_cast<uint8_t>(rng());
  return record;
}

// The bits of the record that the fields chosen by keep cover.
PlayerRecord BitsOf(bool (*keep)(const RecordField&)) {
  // Storing each kept field's MaxValue into a zeroed record sets that field's bits, assuming the
  // maximum fills the whole width.
  PlayerRecord mask{};
  for (const RecordField& field : RecordFields())
    if (keep(field)) field.Store(mask, field.MaxValue());
  return mask;
}

TEST(PlayerSnapshot, RestoringGivesBackEveryValueAndByteOfTheRecord) {
  auto save = TwoPlayers();
  Player& p = *save->Players.Items(1);
  const PlayerRecord before = TakeSnapshot(p);
  // A snapshot is what the save would write, unchanged bytes included.
  EXPECT_EQ(before, p.RawRecord);

  p.SetAttribute(1, 120);  // a value no box of 0..99 can show
  // Flips ability 45 whatever it was, so the snapshot is sure to change.
  p.SetAbility(45, 1 - p.GetAbility(45));
  p.Jersey = 99;
  p.BirthYear = 3;
  const PlayerRecord after = TakeSnapshot(p);
  EXPECT_NE(after, before);

  RestoreSnapshot(p, before);
  EXPECT_EQ(TakeSnapshot(p), before);
  // Restoring brings back every field value and the names as well as the bytes.
  for (const RecordField& field : RecordFields()) EXPECT_EQ(field.Get(p), field.Load(before)) << field.Name;
  EXPECT_EQ(p.FullName(), "Kwame Dunmore");

  RestoreSnapshot(p, after);
  EXPECT_EQ(p.GetAttribute(1), 120);
  EXPECT_EQ(p.Jersey, 99);
  // After a restore, Encode must reproduce the restored bytes exactly.
  p.Encode();
  EXPECT_EQ(p.RawRecord, after);
}

TEST(PlayerSnapshot, AFieldThatDoesNotFitIsRefusedAndThePlayerLeftAlone) {
  auto save = TwoPlayers();
  Player& p = *save->Players.Items(0);
  const PlayerRecord raw = p.RawRecord;
  p.Jersey = 200;
  // 200 does not fit Jersey's 7 bits, and the snapshot throws before RawRecord is touched.
  EXPECT_THROW(TakeSnapshot(p), RangeError);
  EXPECT_EQ(p.RawRecord, raw);
}

TEST(PlayerSnapshot, ChangedValueCountCountsNamedFields) {
  const PlayerRecord a = Noise(1);
  EXPECT_EQ(ChangedValueCount(a, a), 0);
  PlayerRecord b = a;
  const char* const changed[] = {"Attribute5", "Ability12", "Jersey", "BirthMonth"};
  for (const char* name : changed) {
    const RecordField* field = FindRecordField(name);
    // Flipping the lowest bit changes exactly one value per field, so four fields give a count of
    // 4.
    field->Store(b, field->Load(a) ^ 1u);
  }
  EXPECT_EQ(ChangedValueCount(a, b), 4);
  // A byte outside every field is no value.
  b = a;
  // Byte 300 lies in no field, so changing it counts as no changed value.
  b[300] ^= 0xFF;
  EXPECT_EQ(ChangedValueCount(a, b), 0);
}

TEST(PlayerPaste, CarriesExactlyThePastedFieldsBitForBit) {
  const PlayerRecord pasted = BitsOf(PastedField);
  for (uint64_t seed = 1; seed <= 20; ++seed) {
    const PlayerRecord target = Noise(seed);
    const PlayerRecord source = Noise(seed + 1000);
    // Every result byte must take the source's bits under the pasted mask and keep the target's
    // bits elsewhere, checked over 20 pairs of noise records.
    const PlayerRecord result = PastedRecord(target, source);
    for (size_t i = 0; i < kRecordSize; ++i)
      ASSERT_EQ(result[i], static_cast<uint8_t>((source[i] & pasted[i]) | (target[i] & ~pasted[i])))
          << "seed " << seed << " byte " << i;
  }
}

TEST(PlayerPaste, TheFieldsThatBelongToThePersonStay) {
  struct Case {
    const char* Field;
    bool Pasted;
  };
  const Case cases[] = {
      {"Photo", false},    {"PBP", false},       {"PlayerType", false}, {"Jersey", true},
      {"Position", true},  {"Tier", true},       {"Weight", true},      {"Height", true},
      {"BirthYear", true}, {"FaceMask", true},   {"LeftGloveColor", true},
      {"Ability0", true},  {"Ability73", true},  {"Attribute1", true},  {"Attribute31", true},
  };
  // Photo, PBP and PlayerType stay with the target; everything else listed is pasted.
  for (const Case& c : cases) EXPECT_EQ(PastedField(*FindRecordField(c.Field)), c.Pasted) << c.Field;
  // The name references are no field at all: they stay.
  const PlayerRecord pasted = BitsOf(PastedField);
  // Bytes 0..7 hold the name references, so no pasted bits lie there.
  for (size_t i = 0; i < 8; ++i) EXPECT_EQ(pasted[i], 0) << i;
}

TEST(PlayerPaste, OntoALoadedPlayerKeepsItsNamesAndEverythingOutsideTheFields) {
  auto save = TwoPlayers();
  Player& source = *save->Players.Items(0);
  Player& target = *save->Players.Items(1);
  // 127 is set so that the attribute's arrival in the target can be seen.
  source.SetAttribute(3, 127);
  const int photo = target.Photo;
  const int pbp = target.PBP;
  // Paste chain: snapshot both players, merge them, then restore the merge into the target.
  RestoreSnapshot(target, PastedRecord(TakeSnapshot(target), TakeSnapshot(source)));
  EXPECT_EQ(target.FullName(), "Kwame Dunmore");
  EXPECT_EQ(target.Photo, photo);
  EXPECT_EQ(target.PBP, pbp);
  EXPECT_EQ(target.GetAttribute(3), 127);
  EXPECT_EQ(target.Abilities, source.Abilities);
  EXPECT_EQ(target.Jersey, source.Jersey);
}

TEST(PlayerTransfer, ACopyRoundTripsThroughItsClipboardForm) {
  CopiedPlayers copied;
  copied.Kind = sfFranchise;
  copied.Records = {Noise(1), Noise(2), Noise(3)};
  const std::vector<uint8_t> bytes = EncodeCopiedPlayers(copied);
  // A 10-byte header followed by the records back to back.
  EXPECT_EQ(bytes.size(), 10u + 3 * kRecordSize);
  const auto back = DecodeCopiedPlayers(bytes);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->Kind, sfFranchise);
  EXPECT_EQ(back->Records, copied.Records);
}

TEST(PlayerTransfer, AnythingButAWholeCopyIsNoCopy) {
  CopiedPlayers copied;
  copied.Records = {Noise(1), Noise(2)};
  const std::vector<uint8_t> good = EncodeCopiedPlayers(copied);
  ASSERT_TRUE(DecodeCopiedPlayers(good));
  struct Case {
    const char* What;
    std::vector<uint8_t> Bytes;
  };
  auto changed = [&good](size_t at, uint8_t value) {
    auto bytes = good;
    bytes[at] = value;
    return bytes;
  };
  // The labels place a magic from byte 0, the version at byte 4, the kind at byte 5 and the record
  // count at byte 9. A count that disagrees with the bytes present, or an otherwise well-formed
  // copy holding zero records, is refused.
  const Case cases[] = {
      {"empty", {}},
      {"header only", std::vector<uint8_t>(good.begin(), good.begin() + 10)},
      {"one byte short", std::vector<uint8_t>(good.begin(), good.end() - 1)},
      {"one byte more", [&] { auto b = good; b.push_back(0); return b; }()},
      {"other magic", changed(0, 'X')},
      {"other version", changed(4, 2)},
      {"unsupported kind", changed(5, sfUnsupported)},
      {"count says three", changed(9, 3)},
      {"no records", EncodeCopiedPlayers(CopiedPlayers{})},
  };
  for (const Case& c : cases) EXPECT_FALSE(DecodeCopiedPlayers(c.Bytes)) << c.What;
}

TEST(PlayerTransfer, APlayerFileIsOneRecordWithAPhoto) {
  TempDir dir;
  const auto write = [&dir](const std::string& name, const std::vector<uint8_t>& bytes) {
    const std::string path = (dir / name).string();
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                 static_cast<std::streamsize>(bytes.size()));
    return path;
  };
  PlayerRecord record = Noise(4);
  // A player file is exactly one record and must have a nonzero Photo.
  FindRecordField("Photo")->Store(record, 17);
  const std::string good = write("Good.QVLPlayer", {record.begin(), record.end()});
  EXPECT_EQ(ReadPlayerFile(good), record);

  struct Case {
    const char* Name;
    std::vector<uint8_t> Bytes;
    const char* Reason;
  };
  PlayerRecord empty = record;
  FindRecordField("Photo")->Store(empty, 0);
  // Each refusal throws a FileError that names the path and puts it in quotes in the message,
  // along with the reason, such as the byte count.
  const Case cases[] = {
      {"Short.QVLPlayer", std::vector<uint8_t>(record.begin(), record.end() - 1), "it has 331 bytes"},
      {"Long.QVLPlayer", std::vector<uint8_t>(kRecordSize + 1, 1), "it has 333 bytes"},
      {"Empty.QVLPlayer", {}, "it has 0 bytes"},
      {"NoPhoto.QVLPlayer", {empty.begin(), empty.end()}, "its Photo is 0"},
  };
  for (const Case& c : cases) {
    const std::string path = write(c.Name, c.Bytes);
    try {
      ReadPlayerFile(path);
      ADD_FAILURE() << c.Name << " was read";
    } catch (const FileError& e) {
      EXPECT_EQ(e.FileName(), path);
      EXPECT_NE(std::string(e.what()).find("\"" + path + "\""), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find(c.Reason), std::string::npos) << e.what();
    }
  }
}

}  // namespace
}  // namespace qvl
