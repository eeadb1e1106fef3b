// The record codec: where each value lives, that encoding touches nothing
// else, the name reading with its retry, and the birth date.
#include <gtest/gtest.h>

#include <bitset>
#include <cstring>

#include "data/Errors.h"
#include "data/SaveFile.h"
#include "data/RecordLayout.h"
#include "support/SaveFixture.h"

namespace qvl {
namespace {

using test::SaveFixture;

// One occupied slot (slot 0) over a zeroed file unless noise is asked for.
struct OnePlayer {
  // Slot 0 gets the names John and Smith on a file made with sfRoster; the seed and the noise flag
  // go straight to the fixture, and every test here finds exactly one player after loading.
  explicit OnePlayer(bool noise = false, uint64_t seed = 7) : Fixture(sfRoster, seed, noise) {
    Fixture.AddPlayer(0, "John", "Smith");
  }
  // Edits through this reference reach the file that Load builds from Fixture.Bytes(), so they
  // must come before Load.
  std::array<uint8_t, kRecordSize>& Record() { return Fixture.Record(0); }
  std::unique_ptr<SaveFile> Load() {
    return std::make_unique<SaveFile>("one.ros", Fixture.Bytes());
  }
  SaveFixture Fixture;
};

// Encode packs the player's fields into RawRecord; the array comes back by value, so later edits
// to the player leave the returned bytes as they were.
std::array<uint8_t, kRecordSize> Encoded(Player& p) {
  p.Encode();
  return p.RawRecord;
}

// Where each scalar lives, written out independently of the codec's table
// so that a slip in either shows: record offset of the big-endian word, its
// width in bytes, the lowest bit and the number of bits.
struct Place {
  const char* Name;
  // Bit counts from the least significant end of the big-endian word, so bits 0..7 always sit in
  // the word's last byte.
  int Offset, Bytes, Bit, Width;
};
// Example: Jersey at byte 35, width 7 from bit 1, covers mask 0xFE of that byte, and Ability12
// takes bit 0, so Jersey 99 with that ability set makes 99 << 1 | 1 = 0xC7.
const Place kPlaces[] = {
    {"PBP", 8, 2, 0, 16},          {"Photo", 10, 2, 0, 16},         {"NeckRoll", 12, 2, 0, 2},
    {"Sleeves", 12, 2, 2, 2},      {"Muscle", 12, 2, 4, 2},         {"SkinTone", 12, 2, 6, 3},
    {"Turtleneck", 12, 2, 9, 2},   {"EyeBlack", 12, 2, 11, 1},      {"Hand", 12, 2, 12, 1},
    {"RightElbow", 14, 2, 0, 4},   {"LeftElbow", 14, 2, 4, 4},      {"RightWrist", 14, 2, 8, 4},
    {"LeftWrist", 14, 2, 12, 4},   {"NasalStrip", 16, 4, 3, 1},     {"Tier", 16, 4, 9, 2},
    {"RightShoe", 16, 4, 11, 3},   {"LeftShoe", 16, 4, 14, 3},      {"RightShoeTape", 16, 4, 17, 1},
    {"LeftShoeTape", 16, 4, 18, 1}, {"RightGlove", 16, 4, 20, 2},   {"LeftGlove", 16, 4, 22, 2},
    {"RightGloveColor", 16, 4, 24, 3}, {"LeftGloveColor", 16, 4, 27, 3}, {"BodyType", 16, 4, 30, 2},
    {"Ability45", 20, 4, 0, 1},    {"Weight", 20, 4, 4, 9},         {"LegPads", 20, 4, 15, 2},
    {"Face", 20, 4, 22, 3},        {"FaceShield", 20, 4, 25, 2},    {"FaceMask", 20, 4, 27, 5},
    {"BirthYear", 24, 2, 0, 7},    {"BirthDay", 24, 2, 7, 5},       {"BirthMonth", 24, 2, 12, 4},
    {"Ability24", 26, 1, 7, 1},    {"Ability3", 27, 1, 0, 1},       {"Ability36", 27, 1, 1, 1},
    {"Ability61", 31, 1, 0, 1},    {"Ability19", 31, 1, 2, 1},      {"Ability12", 35, 1, 0, 1},
    {"Jersey", 35, 1, 1, 7},       {"Ability22", 36, 1, 0, 1},      {"Ability66", 37, 1, 7, 1},
    {"Ability73", 38, 1, 2, 1},    {"Ability20", 39, 1, 7, 1},      {"Ability29", 40, 1, 4, 1},
    {"Ability0", 41, 1, 5, 1},     {"Ability56", 42, 1, 6, 1},      {"Ability10", 43, 1, 7, 1},
    {"Ability59", 44, 1, 7, 1},    {"Position", 52, 1, 0, 8},       {"Attribute1", 186, 1, 0, 8},
    {"Attribute31", 216, 1, 0, 8}, {"Height", 217, 1, 0, 8},
};

// The record bits a place covers, as a 332-byte mask.
std::array<uint8_t, kRecordSize> MaskOf(const Place& p) {
  // Starts all zero, so only the place's own bits end up set.
  std::array<uint8_t, kRecordSize> mask{};
  for (int b = p.Bit; b < p.Bit + p.Width; ++b) {
    // Big-endian: bit b lands b / 8 bytes before the word's last byte. NasalStrip (offset 16, 4
    // bytes, bit 3) gives byte 19, mask 0x08. Tier bits 9..10 give byte 18, mask 0x06.
    const int byte = p.Offset + p.Bytes - 1 - b / 8;
    mask[static_cast<size_t>(byte)] |= static_cast<uint8_t>(1u << (b % 8));
  }
  return mask;
}

TEST(PlayerCodec, EachFieldDecodesFromItsOwnBitsAndEncodesIntoThemAlone) {
  for (const Place& place : kPlaces) {
    SCOPED_TRACE(place.Name);
    // ASSERT returns from the whole test, so one unknown name stops the checks for every later
    // place.
    const RecordField* field = FindRecordField(place.Name);
    ASSERT_NE(field, nullptr);
    const auto mask = MaskOf(place);

    // Every bit of the field set, the rest of the record noise: the decoded
    // value is all ones.
    OnePlayer one(true, 11);
    // No place starts before byte 8, so the mask is zero there and the fixture's first eight bytes
    // stay as written.
    for (size_t i = 8; i < kRecordSize; ++i) one.Record()[i] |= mask[i];
    auto save = one.Load();
    ASSERT_EQ(save->Players.Count(), 1);
    Player& p = *save->Players.Items(0);
    // All ones of the width, e.g. Weight with 9 bits reads 511 and Photo with 16 reads 65535.
    EXPECT_EQ(field->Get(p), (int64_t{1} << place.Width) - 1);

    // Clearing it in the player clears exactly those bits and nothing else.
    const auto before = p.RawRecord;
    field->Set(p, 0);
    const auto after = Encoded(p);
    for (size_t i = 0; i < kRecordSize; ++i) {
      // Each field bit goes from 1 to 0, so the XOR must equal the mask exactly; any other
      // difference means the encoder disturbed noise outside the field.
      EXPECT_EQ(static_cast<uint8_t>(before[i] ^ after[i]), mask[i]) << "byte " << i;
    }
  }
}

// Each index runs on a fresh zeroed player. Setting it must flip exactly one bit, never one an
// earlier index flipped, and only inside bytes 23..27, 31 or 35..44.
TEST(PlayerCodec, EveryAbilityHasOneBitOfItsOwn) {
  // Collects every bit flipped so far, across all indices.
  std::array<uint8_t, kRecordSize> seen{};
  for (int index = 0; index <= MaxAbilityIndex; ++index) {
    OnePlayer one;
    auto save = one.Load();
    Player& p = *save->Players.Items(0);
    const auto before = p.RawRecord;
    p.SetAbility(index, 1);
    const auto after = Encoded(p);
    int changedBits = 0;
    for (size_t i = 0; i < kRecordSize; ++i) {
      const uint8_t diff = before[i] ^ after[i];
      changedBits += static_cast<int>(std::bitset<8>(diff).count());
      // A bit already in seen means two indices share it.
      EXPECT_EQ(seen[i] & diff, 0) << "ability " << index << " shares byte " << i;
      seen[i] |= diff;
      if (diff) {
        EXPECT_TRUE((i >= 23 && i <= 27) || i == 31 || (i >= 35 && i <= 44)) << i;
      }
    }
    EXPECT_EQ(changedBits, 1) << "ability " << index;
  }
}

TEST(PlayerCodec, ExamplesFromTheRecordLayout) {
  OnePlayer one;
  auto& r = one.Record();
  // Word C is bytes 16..19; all ones makes every field in it read its largest value.
  std::memset(r.data() + 16, 0xFF, 4);  // packed word C all ones
  // Big-endian 0x0100 is 256.
  r[10] = 0x01;                         // Photo 256
  r[11] = 0x00;
  auto save = one.Load();
  Player& p = *save->Players.Items(0);
  EXPECT_EQ(p.Photo, 256);
  EXPECT_EQ(p.BodyType, 3);
  EXPECT_EQ(p.LeftGloveColor, 7);
  EXPECT_EQ(p.RightGloveColor, 7);
  EXPECT_EQ(p.LeftGlove, 3);
  EXPECT_EQ(p.RightGlove, 3);
  EXPECT_EQ(p.LeftShoeTape, 1);
  EXPECT_EQ(p.RightShoeTape, 1);
  EXPECT_EQ(p.LeftShoe, 7);
  EXPECT_EQ(p.RightShoe, 7);
  EXPECT_EQ(p.Tier, 3);
  EXPECT_EQ(p.NasalStrip, 1);
  auto rec = Encoded(p);
  // Re-encoding the unchanged player keeps all 32 bits of word C set.
  EXPECT_EQ(rec[16] & rec[17] & rec[18] & rec[19], 0xFF);

  // Only bits 27..29 of word C follow a glove colour change.
  p.LeftGloveColor = 2;
  // LeftGloveColor bits 27..29 are bits 3..5 of byte 16. Value 2 leaves BodyType 11 above it and
  // RightGloveColor 111 below it, giving 11 010 111 = 0xD7.
  rec = Encoded(p);
  EXPECT_EQ(rec[16], 0xD7);  // 11 010 111
  EXPECT_EQ(rec[17] & rec[18] & rec[19], 0xFF);

  p.Jersey = 99;
  p.SetAbility(12, 1);  // Bullet Time
  // 99 << 1 is 0xC6, and Ability12 in bit 0 adds 1.
  EXPECT_EQ(Encoded(p)[35], 0xC7);

  p.SetBirthDate(std::chrono::year{1984} / 12 / 31);
  // The stored year is 84, so the word is 12 << 12 | 31 << 7 | 84 = 0xCFD4, split big-endian over
  // bytes 24 and 25.
  rec = Encoded(p);
  EXPECT_EQ(rec[24], 0xCF);
  EXPECT_EQ(rec[25], 0xD4);

  // A position change reaches byte 52.
  p.Position = 16;
  // Position fills byte 52 whole, so 16 is stored unchanged.
  EXPECT_EQ(Encoded(p)[52], 16);
}

// With noise in every byte no field names, an unedited player must write back exactly the bytes it
// was read from.
TEST(PlayerCodec, UneditedPlayerEncodesToItsOwnBytesEveryTime) {
  OnePlayer one(true, 99);
  auto save = one.Load();
  Player& p = *save->Players.Items(0);
  const auto read = p.RawRecord;
  MemoryStream first, second;
  p.WriteTo(first);
  // A second write must match the first, so writing leaves the player's state unchanged.
  p.WriteTo(second);
  ASSERT_EQ(first.Size(), size_t{kRecordSize});
  EXPECT_EQ(first.Bytes(), second.Bytes());
  EXPECT_EQ(0, std::memcmp(first.Bytes().data(), read.data(), kRecordSize));
}

// Each value lies one step outside its bit group: 65536 needs 17 bits for Photo's 16, 128 needs 8
// for Jersey's 7, 2 is too big for a one-bit ability, and -1 is below Height's range.
TEST(PlayerCodec, ValuesOutsideTheirBitGroupAreRefusedAndNothingChanges) {
  struct Case {
    const char* Field;
    int64_t Value;
  } cases[] = {{"Photo", 65536}, {"Jersey", 128},    {"BirthYear", 128}, {"Position", 256},
               {"Tier", 4},      {"Weight", 512},    {"Attribute7", 256}, {"Ability3", 2},
               {"Height", -1},   {"FaceMask", 32}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Field);
    OnePlayer one(true, 5);
    auto save = one.Load();
    Player& p = *save->Players.Items(0);
    const auto before = p.RawRecord;
    // Set takes the value without complaint; the range is checked only when the record is written.
    FindRecordField(c.Field)->Set(p, c.Value);
    MemoryStream out;
    try {
      p.WriteTo(out);
      // Reached only if WriteTo returned instead of throwing.
      ADD_FAILURE() << "accepted";
    } catch (const RangeError& e) {
      const std::string what = e.what();
      EXPECT_NE(what.find("slot 0"), std::string::npos) << what;
      EXPECT_NE(what.find(c.Field), std::string::npos) << what;
      EXPECT_NE(what.find(std::to_string(c.Value)), std::string::npos) << what;
    }
    // A refused write puts no bytes in the stream and leaves RawRecord as it was read.
    EXPECT_EQ(out.Size(), 0u);
    EXPECT_EQ(p.RawRecord, before);
  }
}

TEST(PlayerCodec, AttributeAndAbilityAccessorsIgnoreNumbersOutsideTheirRange) {
  OnePlayer one(true, 3);
  auto save = one.Load();
  Player& p = *save->Players.Items(0);
  // Attribute n lives at byte 185 + n, so 1 is at 186 and 31 at 216.
  p.SetAttribute(1, 77);
  p.SetAttribute(31, 66);
  EXPECT_EQ(p.GetAttribute(1), 77);
  EXPECT_EQ(Encoded(p)[186], 77);
  // Read straight from RawRecord, because the Encode just before it already packed attribute 31.
  EXPECT_EQ(p.RawRecord[216], 66);
  const auto attributes = p.Attributes;
  // Indices 0 and 32 fall outside 1..31: setting them changes nothing and reading them gives 0.
  p.SetAttribute(0, 50);
  p.SetAttribute(32, 50);
  EXPECT_EQ(p.Attributes, attributes);
  EXPECT_EQ(p.GetAttribute(0), 0);
  EXPECT_EQ(p.GetAttribute(32), 0);
  const auto abilities = p.Abilities;
  p.SetAbility(-1, 1);
  p.SetAbility(74, 1);
  EXPECT_EQ(p.Abilities, abilities);
  EXPECT_EQ(p.GetAbility(74), 0);
}

TEST(PlayerCodec, BirthDate) {
  using namespace std::chrono;
  OnePlayer one;
  auto save = one.Load();
  Player& p = *save->Players.Items(0);

  // BirthYear counts from 1900, so 84 is 1984.
  p.BirthYear = 84, p.BirthMonth = 12, p.BirthDay = 31;
  EXPECT_EQ(p.GetBirthDate(), year{1984} / 12 / 31);

  // A zero month, a zero day or both mean there is no date.
  for (auto [m, d] : {std::pair{0, 5}, std::pair{5, 0}, std::pair{0, 0}}) {
    p.BirthMonth = static_cast<uint16_t>(m), p.BirthDay = static_cast<uint16_t>(d);
    EXPECT_FALSE(p.GetBirthDate().has_value());
    // Storing "no date" back keeps a dateless player exactly as it was.
    p.SetBirthDate(std::nullopt);
    EXPECT_EQ(p.BirthMonth, m);
    EXPECT_EQ(p.BirthDay, d);
  }

  // Month 13, April 31 and February 29 of the non-leap 1985 are impossible dates, so reading them
  // throws ConvertError with this fixed message.
  for (auto [m, d] : {std::pair{13, 1}, std::pair{4, 31}, std::pair{2, 29}}) {
    p.BirthYear = 85, p.BirthMonth = static_cast<uint16_t>(m), p.BirthDay = static_cast<uint16_t>(d);
    try {
      p.GetBirthDate();
      ADD_FAILURE() << m << "/" << d;
    } catch (const ConvertError& e) {
      EXPECT_STREQ(e.what(), "Invalid argument to date encode");
    }
  }
  p.BirthYear = 84, p.BirthMonth = 2, p.BirthDay = 29;  // a leap year
  EXPECT_EQ(p.GetBirthDate(), year{1984} / 2 / 29);

  p.SetBirthDate(std::nullopt);  // a dated player loses its date
  EXPECT_FALSE(p.GetBirthDate().has_value());
  // BirthYear has 7 bits, so only 1900 through 2027 fit; 2027 stores 127.
  EXPECT_THROW(p.SetBirthDate(year{1899} / 12 / 31), RangeError);
  EXPECT_THROW(p.SetBirthDate(year{2028} / 1 / 1), RangeError);
  p.SetBirthDate(year{2027} / 12 / 31);
  EXPECT_EQ(p.BirthYear, 127);
}

// A file image with text at an offset, as 16-bit characters.
void PutWide(std::vector<uint8_t>& file, size_t at, std::string_view text, bool terminate = true) {
  for (char c : text) {
    file[at++] = static_cast<uint8_t>(c);
    file[at++] = 0;
  }
  if (terminate) file[at] = file[at + 1] = 0;
}

// The two arguments 60 and 40 together point 100 past each base. A capitalised name of one or two
// words with single spaces is kept. A double space, three words, a digit, a slash, a lower-case
// start, a non-ASCII letter or an empty name makes the reader take the other base and switch the
// adjustment to it.
TEST(NameReading, PlausibleNamesReadInOnePassOthersAreRetried) {
  // A name stands at 24576 + 100, and "Good" at 32768 + 100; which one is
  // taken depends on whether the first looks like a name.
  struct Case {
    const char* Stored;
    const char* Read;
  } cases[] = {
      {"Smith", "Smith"},       {"Van Dyke", "Van Dyke"}, {"Van  Dyke", "Good"}, {"Van Der Berg", "Good"},
      {"R2D2", "Good"},         {"Ab/c", "Good"},         {"smith", "Good"},    {"\xC9mile", "Good"},
      {"", "Good"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Stored);
    // The filler is nonzero, so the only terminators are the ones PutWide writes.
    std::vector<uint8_t> file(40000, 0x55);
    PutWide(file, 24576 + 100, c.Stored);
    PutWide(file, 32768 + 100, "Good");
    int32_t adjustment = kNameAdjustmentLow;
    EXPECT_EQ(ReadName(file, 60, 40, adjustment, true), c.Read);
    EXPECT_EQ(adjustment, std::string(c.Read) == "Good" ? kNameAdjustmentHigh : kNameAdjustmentLow);
  }
}

// The retry's result is returned even when it is implausible too.
TEST(NameReading, TheSecondReadingIsTakenWhateverItHolds) {
  std::vector<uint8_t> file(40000, 0);
  PutWide(file, 24576 + 10, "bad");
  PutWide(file, 32768 + 10, "x9 y z");
  int32_t adjustment = kNameAdjustmentLow;
  EXPECT_EQ(ReadName(file, 10, 0, adjustment, true), "x9 y z");
  // Starting from 32768 (the last name needed it), an implausible first
  // name switches back to 24576.
  adjustment = kNameAdjustmentHigh;
  EXPECT_EQ(ReadName(file, 10, 0, adjustment, true), "bad");
  EXPECT_EQ(adjustment, kNameAdjustmentLow);
}

TEST(NameReading, ReferencesOutsideTheFileGiveWhatWasReadUpToThere) {
  std::vector<uint8_t> file(30000, 0);
  // "Abc" fills the last six bytes with no terminator after it.
  PutWide(file, file.size() - 6, "Abc", false);  // runs into the end of the file
  int32_t a = kNameAdjustmentLow;
  EXPECT_EQ(ReadName(file, 0, static_cast<int32_t>(file.size() - 6 - 24576), a, false), "Abc");
  a = kNameAdjustmentLow;
  // Offsets far past the end, before the start and at both int32 extremes must all yield an empty
  // name.
  EXPECT_EQ(ReadName(file, 0, 1'000'000, a, true), "");
  a = kNameAdjustmentLow;
  EXPECT_EQ(ReadName(file, 100, -30000, a, true), "");
  a = kNameAdjustmentLow;
  EXPECT_EQ(ReadName(file, 0, INT32_MIN, a, true), "");
  a = kNameAdjustmentHigh;
  EXPECT_EQ(ReadName(file, 0, INT32_MAX, a, true), "");
}

TEST(NameReading, ANameWithoutTerminatorStopsAtTheLengthLimit) {
  // 'A' bytes pair into nonzero units with no terminator anywhere, so only the length limit ends
  // the reading.
  std::vector<uint8_t> file(24576 + 10 * kMaxNameLength, 'A');
  int32_t a = kNameAdjustmentLow;
  EXPECT_EQ(ReadName(file, 0, 0, a, true).size(), kMaxNameLength);
}

TEST(NameReading, FixturePlayersAtBothAdjustments) {
  SaveFixture fixture(sfFranchise, 21);
  // Players stored with and without the extra true, including slot 1553, must all read back their
  // full names.
  fixture.AddPlayer(0, "Anna", "Lowe").AddPlayer(1, "Bert", "High", true).AddPlayer(1553, "Carl", "Last", true);
  SaveFile save("f.fxg", fixture.Bytes());
  ASSERT_EQ(save.Players.Count(), 3);
  EXPECT_EQ(save.Players.Items(0)->FullName(), "Anna Lowe");
  EXPECT_EQ(save.Players.Items(1)->FullName(), "Bert High");
  EXPECT_EQ(save.Players.Items(2)->FullName(), "Carl Last");
}

}  // namespace
}  // namespace qvl
