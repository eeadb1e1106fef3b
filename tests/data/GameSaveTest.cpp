// Opening and saving whole save files: the kind marker, the slot table, and
// a save that writes only what it must and never leaves a broken file.
#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/resource.h>
#include <unistd.h>
#endif

#include <csignal>
#include <cstring>
#include <fstream>

#include "data/Errors.h"
#include "data/SaveFile.h"
#include "support/SaveFixture.h"

namespace qvl {
namespace {

namespace fs = std::filesystem;
using test::ReadBytes;
using test::SaveFixture;
using test::TempDir;

// Builds a zeroed file of the given size with the marker written from kMarkerOffset on. Any marker
// bytes that would fall past the end are dropped, which lets the tests make files that end inside
// the marker.
std::vector<uint8_t> WithMarker(size_t size, std::string_view marker) {
  std::vector<uint8_t> file(size, 0);
  for (size_t i = 0; i < marker.size() && kMarkerOffset + i < size; ++i) file[kMarkerOffset + i] = static_cast<uint8_t>(marker[i]);
  return file;
}

// Truncates and rewrites the whole file, the way another program replacing it would.
void WriteFile(const fs::path& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

TEST(SaveKind, TheMarkerDecidesKindAndTable) {
  struct Case {
    std::string Marker;
    SaveFileKind Kind;
  } cases[] = {
      {"ROSTER01.ROS", sfRoster},
      {"FRANCHISE.FXG", sfFranchise},
      {"A.FXG B.ROS", sfRoster},        // ".ROS" is looked for first
      {"roster.ros", sfUnsupported},    // case matters
      {std::string("XX\0.ROS", 7), sfUnsupported},  // the text stops at the first zero
      {"", sfUnsupported},
      {std::string(28, 'x') + ".ROS", sfRoster},    // the last four of the 32 bytes
      {std::string(29, 'x') + ".ROS", sfUnsupported},  // one byte too far
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Marker);
    // The file is zeroed apart from the marker, so a supported kind must load with empty player
    // and team lists.
    const auto file = WithMarker(600000, c.Marker);
    EXPECT_EQ(DetectFileKind(file), c.Kind);
    if (c.Kind == sfUnsupported) {
      try {
        SaveFile save("x.ros", file);
        ADD_FAILURE() << "opened";
      } catch (const UnsupportedFileType& e) {
        EXPECT_STREQ(e.what(), "Unsupported File Type!");
      }
    } else {
      SaveFile save("x.ros", file);
      EXPECT_EQ(save.FileKind, c.Kind);
      // The player table starts at 53584 for a roster and at 54432 for a franchise.
      EXPECT_EQ(save.PlayerTableOffset, c.Kind == sfRoster ? 53584 : 54432);
      EXPECT_EQ(save.Players.Count(), 0);
      EXPECT_EQ(save.Teams.Count(), 0);
    }
  }
}

TEST(SaveKind, ShortFilesAreJudgedByTheMarkerBytesThatExist) {
  EXPECT_EQ(DetectFileKind({}), sfUnsupported);
  EXPECT_EQ(DetectFileKind(WithMarker(49151, "")), sfUnsupported);
  EXPECT_EQ(DetectFileKind(WithMarker(49152 + 6, "AB.ROS")), sfRoster);
  // With one byte less than the case above, the last character of "AB.ROS" is cut off, so ".ROS"
  // no longer matches.
  EXPECT_EQ(DetectFileKind(WithMarker(49152 + 5, "AB.ROS")), sfUnsupported);  // cut inside the marker
  // A roster that ends inside its marker area has no players, and no error.
  SaveFile save("short.ros", WithMarker(49160, "AB.ROS"));
  EXPECT_EQ(save.Players.Count(), 0);
}

TEST(SaveLoad, EmptySlotsAreDroppedAndSlotOrderKept) {
  SaveFixture fixture(sfRoster, 3);
  // The players are added at slot 9 and then slot 5, but loading lists them in slot order.
  fixture.AddPlayer(9, "Nine", "Player").AddPlayer(5, "Five", "Player");
  SaveFile save("x.ros", fixture.Bytes());
  ASSERT_EQ(save.Players.Count(), 2);
  EXPECT_EQ(save.Players.Items(0)->SlotIndex, 5);
  EXPECT_EQ(save.Players.Items(1)->SlotIndex, 9);
  // Slot 9 lies at 53584 + 9 * 332 = 56572, because slots are 332 bytes apart in this table.
  EXPECT_EQ(save.Players.Items(1)->FilePosition, 53584 + 9 * 332);
  try {
    save.Players.Items(2);
    ADD_FAILURE();
  } catch (const ListError& e) {
    // The error message carries the rejected index.
    EXPECT_STREQ(e.what(), "List index out of bounds (2)");
  }
  EXPECT_THROW(save.Players.Items(-1), ListError);
}

TEST(SaveLoad, AFileEndingInsideTheTableReadsTheMissingBytesAsZero) {
  SaveFixture fixture(sfRoster, 4);
  fixture.AddPlayer(0, "Full", "Record").AddPlayer(1, "Cut", "Short");
  // Byte 217 of slot 1's record lies beyond the cut at byte 100, so Height must read as 0.
  fixture.Record(1)[217] = 0x77;  // height, lost with the cut
  auto bytes = fixture.Bytes();
  // Keep the names (they lie after the table): move them to a file that
  // only holds the table up to slot 1, byte 100.
  SaveFile full("f.ros", bytes);
  // The cut falls 100 bytes into slot 1's record.
  const size_t cut = SaveFixture::SlotOffset(kRosterTableOffset, 1) + 100;
  bytes.resize(cut);
  SaveFile save("cut.ros", bytes);
  ASSERT_EQ(save.Players.Count(), 2);
  const Player& p = *save.Players.Items(1);
  EXPECT_EQ(p.Height, 0);
  EXPECT_EQ(p.GetAttribute(31), 0);
  // Photo lies within the first 100 bytes of the record, because it survives the cut.
  EXPECT_EQ(p.Photo, full.Players.Items(1)->Photo);
  // The names lay beyond the cut: they read as empty, without an error.
  EXPECT_EQ(p.LastName, "");
}

class SaveFiles : public ::testing::Test {
 protected:
  TempDir Dir;
};

TEST_F(SaveFiles, OpenAndSaveWithoutEditLeavesNoisyFilesByteIdentical) {
  for (auto kind : {sfRoster, sfFranchise}) {
    for (uint64_t seed : {1u, 2u, 3u}) {
      SaveFixture fixture(kind, seed);
      // Fills slots 0, 7, 14 and so on below kSlotCount, which gives ceil(kSlotCount / 7) players,
      // the count checked below.
      for (int slot = 0; slot < kSlotCount; slot += 7)
        fixture.AddPlayer(slot, "Pat", "Doe", slot % 2 == 1);
      const auto path = fixture.Write(Dir.Path(), "a.sav");
      const auto before = ReadBytes(path);
      SaveFile save(path.string());
      EXPECT_EQ(save.Players.Count(), (kSlotCount + 6) / 7);
      save.Save();
      // An unedited save must rewrite every byte, including the noise, exactly as it was read.
      EXPECT_EQ(ReadBytes(path), before) << "kind " << int(kind) << " seed " << seed;
    }
  }
}

TEST_F(SaveFiles, AFileChangedByAnotherProgramIsNotOverwrittenUnlessAskedThenOnlyTheChangedPlayers) {
  SaveFixture fixture(sfRoster, 8);
  fixture.AddPlayer(0, "Ann", "First").AddPlayer(2, "Cid", "Third").AddPlayer(5, "Eve", "Sixth");
  const auto path = fixture.Write(Dir.Path(), "r.ros");
  SaveFile save(path.string());
  // Items(1) is Cid at slot 2, because the list runs in slot order 0, 2, 5.
  save.Players.Items(1)->Jersey = 42;

  // Someone else rewrites the file meanwhile: new noise everywhere, slot 1
  // filled, slot 5 emptied, Ann's record changed.
  SaveFixture other(sfRoster, 9);
  other.AddPlayer(0, "Zed", "Other").AddPlayer(1, "Yan", "Other").AddPlayer(2, "Cid", "Third");
  auto replaced = other.Bytes();
  WriteFile(path, replaced);
  // Save refuses with FileChangedOnDisk and leaves the other program's bytes untouched.
  EXPECT_THROW(save.Save(), FileChangedOnDisk);
  EXPECT_EQ(ReadBytes(path), replaced);
  // Only the edited player's slot, 2, is listed, even though Ann's record and slot 5 changed on
  // disk.
  EXPECT_EQ(save.ChangedSlots(), std::vector<int32_t>{2});

  // SaveOverChanges writes only the changed records into the file's current contents.
  save.SaveOverChanges();
  auto expected = replaced;
  Player& cid = *save.Players.Items(2);
  ASSERT_EQ(cid.SlotIndex, 2);
  // The expected file is the replaced file with only slot 2's record swapped for Cid's in-memory
  // record.
  std::memcpy(expected.data() + SaveFixture::SlotOffset(kRosterTableOffset, 2), cid.RawRecord.data(), kRecordSize);
  const auto after = ReadBytes(path);
  EXPECT_EQ(after, expected);
  // The jersey is held in the top seven bits of record byte 35, so 42 is read back by shifting
  // right once.
  EXPECT_EQ(after[SaveFixture::SlotOffset(kRosterTableOffset, 2) + 35] >> 1, 42);

  // The save now holds the file as written: the other program's players,
  // and nothing left to write.
  std::vector<std::string> names;
  for (const Player* p : save.Players) names.push_back(p->FirstName);
  // After the write, the players are those now on disk, in slot order.
  EXPECT_EQ(names, (std::vector<std::string>{"Zed", "Yan", "Cid"}));
  EXPECT_TRUE(save.ChangedSlots().empty());
  save.Save();
  EXPECT_EQ(ReadBytes(path), expected);
}

TEST_F(SaveFiles, AFileReplacedByAnotherKindOrCutShortIsNeverWritten) {
  SaveFixture fixture(sfRoster, 16);
  fixture.AddPlayer(0, "Ann", "First");
  const auto path = fixture.Write(Dir.Path(), "r.ros");
  SaveFile save(path.string());
  save.Players.Items(0)->Jersey = 9;

  SaveFixture franchise(sfFranchise, 16);
  franchise.AddPlayer(0, "Ann", "First");
  auto cut = fixture.Bytes();
  cut.resize(kRosterTableOffset + 100);
  // One case replaces the roster with a franchise file, and the other cuts it off inside its
  // table.
  for (const auto& contents : {franchise.Bytes(), cut}) {
    WriteFile(path, contents);
    // Both Save and SaveOverChanges must refuse here.
    for (auto save_ : {&SaveFile::Save, &SaveFile::SaveOverChanges}) {
      try {
        (save.*save_)();
        ADD_FAILURE() << "saved";
      } catch (const FileChangedOnDisk&) {
        ADD_FAILURE() << "offered to save over it";
      } catch (const FileError& e) {
        EXPECT_EQ(e.FileName(), path.string());
        EXPECT_NE(std::string(e.what()).find("nothing was written"), std::string::npos) << e.what();
      }
      EXPECT_EQ(ReadBytes(path), contents);
    }
  }
  // The refused saves must leave the edit in memory.
  EXPECT_EQ(save.Players.Items(0)->Jersey, 9);
}

TEST_F(SaveFiles, PhotoZeroIsNeverWrittenBecauseItEmptiesTheSlot) {
  SaveFixture fixture(sfRoster, 17);
  fixture.AddPlayer(0, "Ann", "First");
  const auto path = fixture.Write(Dir.Path(), "r.ros");
  const auto before = ReadBytes(path);
  SaveFile save(path.string());
  // A photo of 0 would make the slot read as empty, so Save must reject it with a RangeError.
  save.Players.Items(0)->Photo = 0;
  try {
    save.Save();
    ADD_FAILURE() << "saved";
  } catch (const RangeError& e) {
    EXPECT_NE(std::string(e.what()).find("empty slot"), std::string::npos) << e.what();
  }
  EXPECT_EQ(ReadBytes(path), before);
}

TEST_F(SaveFiles, AFieldThatDoesNotFitStopsTheSaveBeforeAnythingIsWritten) {
  SaveFixture fixture(sfRoster, 10);
  fixture.AddPlayer(0, "Ann", "First").AddPlayer(3, "Bo", "Fourth");
  const auto path = fixture.Write(Dir.Path(), "r.ros");
  const auto before = ReadBytes(path);
  SaveFile save(path.string());
  // Every player is checked before any byte is written, so the valid jersey on slot 0 is not
  // written either.
  save.Players.Items(0)->Jersey = 7;  // fine, but must not be written alone
  save.Players.Items(1)->Photo = 70000;
  EXPECT_THROW(save.Save(), RangeError);
  EXPECT_EQ(ReadBytes(path), before);
  EXPECT_EQ(save.Players.Items(0)->Jersey, 7);
}

TEST_F(SaveFiles, SaveKeepsPermissionsAndLeavesNoTemporaryFile) {
#ifdef _WIN32
  GTEST_SKIP() << "POSIX modes";
#else
  SaveFixture fixture(sfRoster, 12);
  fixture.AddPlayer(0, "Ann", "First");
  const auto path = fixture.Write(Dir.Path(), "r.ros");
  fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  SaveFile save(path.string());
  save.Players.Items(0)->Jersey = 12;
  save.Save();
  EXPECT_EQ(fs::status(path).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  // Exactly one entry must remain in the folder, so no temporary file is left behind.
  EXPECT_EQ(std::distance(fs::directory_iterator(Dir.Path()), fs::directory_iterator()), 1);
  EXPECT_EQ(SaveFile(path.string()).Players.Items(0)->Jersey, 12);
#endif
}

#ifndef _WIN32
// Runs f with the process unable to write files larger than limit bytes;
// the kernel enforces this for every user, root included.
template <class F>
void WithFileSizeLimit(rlim_t limit, F f) {
  // The old limit and SIGXFSZ handler are saved so they can be restored after f. Ignoring SIGXFSZ
  // makes a write past the limit fail with an error instead of killing the process.
  struct rlimit old {};
  getrlimit(RLIMIT_FSIZE, &old);
  auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit low = old;
  low.rlim_cur = limit;
  setrlimit(RLIMIT_FSIZE, &low);
  f();
  setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, oldHandler);
}
#endif

TEST_F(SaveFiles, AFailedWriteLeavesTheFileIntactReportsItAndKeepsTheEdits) {
#ifdef _WIN32
  GTEST_SKIP() << "fails the write through a POSIX file-size limit; WindowsFileTest fails it through a file in use";
#else
  SaveFixture fixture(sfRoster, 13);
  fixture.AddPlayer(0, "Ann", "First");
  const auto path = fixture.Write(Dir.Path(), "r.ros");
  const auto before = ReadBytes(path);
  SaveFile save(path.string());
  save.Players.Items(0)->Jersey = 55;
  // A 4096-byte limit is below the save's size, so the write must fail partway through.
  WithFileSizeLimit(4096, [&] {
    try {
      save.Save();
      ADD_FAILURE() << "saved";
    } catch (const FileError& e) {
      EXPECT_EQ(e.FileName(), path.string());
      EXPECT_NE(std::string(e.what()).find(path.string()), std::string::npos);
      EXPECT_FALSE(e.Reason().empty());
    }
  });
  EXPECT_EQ(ReadBytes(path), before);
  EXPECT_EQ(std::distance(fs::directory_iterator(Dir.Path()), fs::directory_iterator()), 1);
  EXPECT_EQ(save.Players.Items(0)->Jersey, 55);
  // After the limit is lifted, the same save with the kept edit goes through.
  save.Save();  // and the user can try again
  EXPECT_EQ(SaveFile(path.string()).Players.Items(0)->Jersey, 55);
#endif
}

TEST_F(SaveFiles, AReadOnlyFolderLeavesTheFileIntactAndReports) {
#ifdef _WIN32
  GTEST_SKIP() << "POSIX folder modes";
#else
  // Root can write into a read-only folder, so the test would prove nothing when run as root.
  if (geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
  SaveFixture fixture(sfRoster, 14);
  fixture.AddPlayer(0, "Ann", "First");
  const auto path = fixture.Write(Dir.Path(), "r.ros");
  const auto before = ReadBytes(path);
  SaveFile save(path.string());
  save.Players.Items(0)->Jersey = 56;
  fs::permissions(Dir.Path(), fs::perms::owner_read | fs::perms::owner_exec);
  EXPECT_THROW(save.Save(), FileError);
  fs::permissions(Dir.Path(), fs::perms::owner_all);
  EXPECT_EQ(ReadBytes(path), before);
#endif
}

TEST_F(SaveFiles, MissingFilesAreReportedWithTheirName) {
  const auto path = (Dir / "gone.ros").string();
  try {
    SaveFile save(path);
    ADD_FAILURE();
  } catch (const FileError& e) {
    EXPECT_EQ(e.FileName(), path);
    // The message has the form: Cannot open file "path". followed by the reason.
    EXPECT_EQ(std::string(e.what()), "Cannot open file \"" + path + "\". " + e.Reason());
  }
  // A file deleted between load and save: nothing is created.
  SaveFixture fixture(sfRoster, 15);
  fixture.AddPlayer(0, "Ann", "First");
  const auto saved = fixture.Write(Dir.Path(), "r.ros");
  SaveFile save(saved.string());
  // The file is removed between load and save, and Save must throw rather than recreate it.
  fs::remove(saved);
  EXPECT_THROW(save.Save(), FileError);
  EXPECT_FALSE(fs::exists(saved));
}

TEST_F(SaveFiles, SaveAsWritesTheLoadedBytesWithTheEditsWhateverBecameOfTheOriginal) {
  SaveFixture fixture(sfFranchise, 17);
  fixture.AddPlayer(0, "Ann", "First").AddPlayer(3, "Cid", "Fourth");
  const auto original = fixture.Write(Dir.Path(), "season.fxg");
  const auto loaded = ReadBytes(original);
  SaveFile save(original.string());
  // Items(1) is Cid at slot 3 in the franchise table.
  save.Players.Items(1)->Jersey = 42;

  // Another program rewrites the original, then it goes altogether.
  SaveFixture other(sfFranchise, 18);
  other.AddPlayer(1, "Zed", "Other");
  // The original is rewritten first, yet SaveAs must still write the bytes that were loaded, with
  // the edit applied.
  WriteFile(original, other.Bytes());
  const auto copy = (Dir / "copy.fxg").string();
  save.SaveAs(copy);
  // After SaveAs, FileName points to the copy.
  EXPECT_EQ(save.FileName, copy);
  EXPECT_EQ(ReadBytes(original), other.Bytes());
  auto expected = loaded;
  std::memcpy(expected.data() + SaveFixture::SlotOffset(kFranchiseTableOffset, 3), save.Players.Items(1)->RawRecord.data(),
              kRecordSize);
  EXPECT_EQ(ReadBytes(copy), expected);
  fs::remove(original);

  // From now on the save edits the new file.
  save.Players.Items(0)->Jersey = 7;
  save.Save();
  // Later saves go to the copy, and the removed original is not recreated.
  EXPECT_FALSE(fs::exists(original));
  EXPECT_EQ(SaveFile(copy).Players.Items(0)->Jersey, 7);

  // A failed Save As names the new file and leaves the save where it was.
  const auto nowhere = (Dir / "no such folder" / "x.fxg").string();
  try {
    save.SaveAs(nowhere);
    ADD_FAILURE();
  } catch (const FileError& e) {
    EXPECT_EQ(e.FileName(), nowhere);
  }
  // A failed SaveAs leaves FileName unchanged, and the Save that follows still writes to the copy.
  EXPECT_EQ(save.FileName, copy);
  save.Save();
}

TEST(PlayerLists, OwningListsFreeTheirItemsNonOwningOnesDoNot) {
  struct Counted {
    explicit Counted(int& alive) : Alive(alive) { ++Alive; }
    ~Counted() { --Alive; }
    int& Alive;
  };
  int alive = 0;
  auto* kept = new Counted(alive);
  {
    // The argument false makes the list non-owning, so Clear leaves the item alive.
    ObjectList<Counted> refs(false);
    refs.Add(kept);
    refs.Clear();
    EXPECT_EQ(alive, 1);
    ObjectList<Counted> owner(true);
    // The owning list frees both items at the end of the scope, the raw pointer it was given and
    // the unique_ptr, which brings alive back to 0.
    owner.Add(kept);
    owner.Add(std::make_unique<Counted>(alive));
    EXPECT_EQ(alive, 2);
  }
  EXPECT_EQ(alive, 0);
}

}  // namespace
}  // namespace qvl
