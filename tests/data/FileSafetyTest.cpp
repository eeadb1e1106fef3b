// The file layer under attack: special files, huge files, read-only files,
// owners, hard links, interrupted saves and the backup folder. Nothing may
// be lost or replaced, nothing may hang, and every error names its file.
#include <gtest/gtest.h>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <random>
#include <regex>
#include <thread>

#include "data/Backups.h"
#include "data/Errors.h"
#include "data/FileIO.h"
#include "data/SaveFile.h"
#include "support/SaveFixture.h"

namespace qvl {
namespace {

namespace fs = std::filesystem;
using test::ReadBytes;
using test::SaveFixture;
using test::TempDir;

void WriteText(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

std::vector<std::string> FolderNames(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

#ifndef _WIN32
// Fails the test instead of hanging it when a FIFO is opened blocking: after
// a few seconds the watchdog opens the FIFO itself, which releases any
// blocked open.
class FifoWatchdog {
 public:
  explicit FifoWatchdog(fs::path fifo)
      : FThread([this, fifo] {
          for (int i = 0; i < 50 && !FDone; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
          if (FDone) return;
          FFired = true;
          const int fd = ::open(fifo.c_str(), O_RDWR | O_NONBLOCK);
          std::this_thread::sleep_for(std::chrono::milliseconds(200));
          if (fd >= 0) ::close(fd);
        }) {}
  ~FifoWatchdog() {
    FDone = true;
    FThread.join();
  }
  bool Fired() const { return FFired; }

 private:
  std::atomic<bool> FDone{false};
  std::atomic<bool> FFired{false};
  std::thread FThread;
};
#endif

class FileSafety : public ::testing::Test {
 protected:
  fs::path Save(const std::string& name = "r.ros") {
    SaveFixture fixture(sfRoster, 21);
    fixture.AddPlayer(0, "Ann", "First").AddPlayer(3, "Bo", "Fourth");
    return fixture.Write(Dir.Path(), name);
  }
  TempDir Dir;
  TempDir Backups;
};

TEST_F(FileSafety, SpecialFilesAreRefusedAsInputsWithoutBlocking) {
#ifdef _WIN32
  GTEST_SKIP() << "makes a FIFO; WindowsFileTest refuses devices and folders";
#else
  const fs::path fifo = Dir / "pipe.ros";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  fs::create_directory(Dir / "folder.ros");
  for (const fs::path& path : {fifo, Dir / "folder.ros", fs::path("/dev/zero")}) {
    SCOPED_TRACE(path.string());
    FifoWatchdog watchdog(fifo);
    try {
      SaveFile save(path.string());
      ADD_FAILURE() << "opened";
    } catch (const FileError& e) {
      EXPECT_EQ(e.FileName(), path.string());
      EXPECT_NE(std::string(e.what()).find("is not a regular file"), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find(path.string()), std::string::npos) << e.what();
    }
    EXPECT_FALSE(watchdog.Fired()) << "the open waited for a writer";
  }
#endif
}

TEST_F(FileSafety, AHugeFileIsRefusedByItsSizeBeforeItIsRead) {
  const fs::path huge = Dir / "huge.ros";
  { std::ofstream(huge).put('x'); }
  fs::resize_file(huge, 2ull << 30);  // sparse: costs no disk
  try {
    ReadWholeFile(huge.string());
    ADD_FAILURE() << "read";
  } catch (const FileError& e) {
    EXPECT_EQ(e.FileName(), huge.string());
    EXPECT_NE(e.Reason().find("2147483648 bytes"), std::string::npos) << e.Reason();
    EXPECT_NE(e.Reason().find("64 MB"), std::string::npos) << e.Reason();
  }
  // Right at the cap it still reads.
  fs::resize_file(huge, kMaxReadSize);
  EXPECT_EQ(ReadWholeFile(huge.string()).size(), kMaxReadSize);
}

TEST_F(FileSafety, SameFileSeesThroughEveryOtherName) {
  const fs::path save = Save();
  fs::create_directory(Dir / "sub");
  fs::create_hard_link(save, Dir / "hard.ros");
  const fs::path other = Save("other.ros");
  struct Case {
    fs::path Name;
    bool Same;
  };
  std::vector<Case> cases{{save, true},
                          {Dir / "sub" / ".." / "r.ros", true},
                          {Dir / "hard.ros", true},
                          {other, false},
                          {Dir / "missing.ros", false}};
#ifndef _WIN32
  // std::filesystem cannot make symbolic links on Windows.
  fs::create_symlink(save, Dir / "link.ros");
  cases.push_back({Dir / "link.ros", true});
#endif
  for (const Case& c : cases) {
    EXPECT_EQ(SameFile(save.string(), c.Name.string()), c.Same) << c.Name;
  }
}

TEST_F(FileSafety, OutputsOntoSpecialFilesWriteIntoThemOrAreRefusedButNeverReplaceThem) {
#ifdef _WIN32
  GTEST_SKIP() << "writes into /dev/null and FIFOs; WindowsFileTest writes into NUL";
#else
  const std::vector<uint8_t> bytes{'h', 'i', '\n'};
  // A device is written into and stays a device.
  WriteFileAtomically("/dev/null", bytes);
  EXPECT_TRUE(fs::is_character_file("/dev/null"));

  // A FIFO nobody reads is refused at once and stays a FIFO.
  const fs::path fifo = Dir / "out.fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  {
    FifoWatchdog watchdog(fifo);
    try {
      WriteFileAtomically(fifo.string(), bytes);
      ADD_FAILURE() << "wrote";
    } catch (const FileError& e) {
      EXPECT_EQ(e.FileName(), fifo.string());
      EXPECT_NE(e.Reason().find("FIFO"), std::string::npos) << e.Reason();
    }
    EXPECT_FALSE(watchdog.Fired());
  }
  EXPECT_TRUE(fs::is_fifo(fifo));

  // A FIFO with a reader gets the bytes.
  const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  WriteFileAtomically(fifo.string(), bytes);
  char got[8] = {};
  EXPECT_EQ(::read(reader, got, sizeof got), 3);
  EXPECT_EQ(std::string(got), "hi\n");
  ::close(reader);
  EXPECT_TRUE(fs::is_fifo(fifo));

  // A folder is refused and stays.
  fs::create_directory(Dir / "folder");
  EXPECT_THROW(WriteFileAtomically((Dir / "folder").string(), bytes), FileError);
  EXPECT_TRUE(fs::is_directory(Dir / "folder"));
#endif
}

TEST_F(FileSafety, AReadOnlySaveIsNeverWrittenWhoeverSavesIt) {
  const fs::path path = Save();
  SaveFile save(path.string());
  save.Players.Items(0)->Jersey = 5;
  fs::permissions(path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  const auto before = ReadBytes(path);
  try {
    save.Save();
    ADD_FAILURE() << "saved";
  } catch (const FileError& e) {
    EXPECT_EQ(e.FileName(), path.string());
    EXPECT_NE(std::string(e.what()).find("read-only"), std::string::npos) << e.what();
  }
  EXPECT_EQ(ReadBytes(path), before);
  EXPECT_EQ(FolderNames(Dir.Path()), std::vector<std::string>{"r.ros"});
  fs::permissions(path, fs::perms::owner_write, fs::perm_options::add);
  save.Save();  // the edits were kept
  EXPECT_EQ(SaveFile(path.string()).Players.Items(0)->Jersey, 5);
}

TEST_F(FileSafety, AFolderThatRefusesNewFilesIsNamedAsTheCause) {
#ifdef _WIN32
  GTEST_SKIP() << "gives up root in a forked child; a Windows folder refuses files through its access list";
#else
  const fs::path path = Save();
  // Root may create files anywhere, so a user without that right is played
  // by a child process that gives up root first.
  const uid_t nobody = 65534;
  if (geteuid() == 0) {
    ASSERT_EQ(::chown(Dir.Path().c_str(), nobody, nobody), 0);
    ASSERT_EQ(::chown(path.c_str(), nobody, nobody), 0);
  }
  fs::permissions(Dir.Path(), fs::perms::owner_read | fs::perms::owner_exec);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (geteuid() == 0 && (::setgid(nobody) != 0 || ::setuid(nobody) != 0)) ::_exit(20);
    try {
      SaveFile save(path.string());
      save.Players.Items(0)->Jersey = 6;
      save.Save();
      ::_exit(21);
    } catch (const FileError& e) {
      const bool named = e.Reason().find("folder \"" + Dir.Path().string() + "\"") != std::string::npos;
      ::_exit(named ? 0 : 22);
    }
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  fs::permissions(Dir.Path(), fs::perms::owner_all);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "20: could not drop root, 21: saved, 22: the folder was not named";
#endif
}

TEST_F(FileSafety, ASaveKeepsOwnerGroupAndMode) {
#ifdef _WIN32
  GTEST_SKIP() << "POSIX owners and modes";
#else
  if (geteuid() != 0) GTEST_SKIP() << "only root may give a file to another user";
  const fs::path path = Save();
  ASSERT_EQ(::chown(path.c_str(), 4321, 8765), 0);
  ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
  SaveFile save(path.string());
  save.Players.Items(0)->Jersey = 7;
  save.Save();
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, 4321u);
  EXPECT_EQ(st.st_gid, 8765u);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
#endif
}

TEST_F(FileSafety, AFileWithSeveralHardLinksStaysOneFileAndItsOldContentsAreBackedUpFirst) {
  const fs::path path = Save();
  const fs::path other = Dir / "other-name.ros";
  fs::create_hard_link(path, other);
  const auto before = ReadBytes(path);
  SaveFile save(path.string());
  save.BackupFolder = Backups.Path().string();
  save.Players.Items(0)->Jersey = 8;
  save.Save();

  EXPECT_TRUE(fs::equivalent(path, other));
#ifndef _WIN32
  // The C runtime under std::filesystem on Windows counts one link for any file.
  EXPECT_EQ(fs::hard_link_count(path), 2u);
#endif
  EXPECT_EQ(SaveFile(other.string()).Players.Items(0)->Jersey, 8);
  const auto copies = FolderNames(Backups.Path());
  ASSERT_EQ(copies.size(), 1u);
  EXPECT_EQ(ReadBytes(Backups / copies[0]), before);
  EXPECT_EQ(FolderNames(Dir.Path()), (std::vector<std::string>{"other-name.ros", "r.ros"}));
}

TEST_F(FileSafety, OnlyStaleTemporaryFilesOfTheSameSaveAreRemoved) {
  const fs::path path = Save();
  const std::vector<std::string> names{".r.ros.0123456789ab.tmp",    // stale: removed
                                       ".r.ros.0123456789ac.tmp",    // young: may be a save in progress
                                       ".r.ros.0123456789ab.tmp.x",  // not our pattern
                                       ".other.ros.0123456789ab.tmp",
#ifndef _WIN32
                                       // one name with the first on Windows, where case does not count
                                       ".r.ros.0123456789AB.tmp"
#endif
  };
  for (const std::string& name : names) WriteText(Dir / name, "x");
  const auto old = fs::file_time_type::clock::now() - std::chrono::minutes(11);
  for (const std::string& name : names)
    if (name != names[1]) fs::last_write_time(Dir / name, old);
  SaveFile save(path.string());
  save.Players.Items(0)->Jersey = 9;
  save.Save();
  auto expected = std::vector<std::string>(names.begin() + 1, names.end());
  expected.push_back("r.ros");
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(FolderNames(Dir.Path()), expected);
}

// Saves in a child process, over and over, and kills it at random moments:
// the file is always the old or the new one, and no temporary file is left.
TEST_F(FileSafety, SavesKilledAtAnyMomentLeaveNoTemporaryFileAndAWholeSave) {
#ifdef _WIN32
  GTEST_SKIP() << "kills a forked child with POSIX signals";
#else
  const fs::path path = Save();
  const auto original = ReadBytes(path);
  std::mt19937 rng(5);
  for (int round = 0; round < 24; ++round) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      InstallSaveSignalHandlers();
      SaveFile save(path.string());
      for (int i = 0;; ++i) {
        save.Players.Items(0)->Jersey = i % 100;
        save.Save();
      }
    }
    std::this_thread::sleep_for(std::chrono::microseconds(2000 + rng() % 20000));
    ::kill(child, round % 3 == 0 ? SIGKILL : round % 3 == 1 ? SIGTERM : SIGINT);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "round " << round;
    auto names = FolderNames(Dir.Path());
    if (names.size() > 1 && WTERMSIG(status) == SIGKILL) {
      // Nothing can clean up after SIGKILL in the instant between naming
      // the finished temporary file and renaming it; the next save of the
      // file removes it once it is clearly stale.
      for (const std::string& name : names)
        if (name != "r.ros") fs::last_write_time(Dir / name, fs::file_time_type::clock::now() - std::chrono::minutes(11));
      SaveFile(path.string()).Save();
      names = FolderNames(Dir.Path());
    }
    EXPECT_EQ(names, std::vector<std::string>{"r.ros"}) << "round " << round << " signal " << WTERMSIG(status);
    const auto now = ReadBytes(path);
    ASSERT_EQ(now.size(), original.size());
    SaveFile check(path.string());
    EXPECT_EQ(check.Players.Count(), 2);
  }
#endif
}

TEST(Backups, CopiesAreNamedByFilePathHashAndTimeAndTwentyArePerFullPath) {
  TempDir dir, backups;
  fs::create_directories(dir / "a");
  fs::create_directories(dir / "b");
  const std::string a = (dir / "a" / "ROSTER.ROS").string();
  const std::string b = (dir / "b" / "ROSTER.ROS").string();
  const std::regex shape(R"(ROSTER\.[0-9a-f]{8}\.\d{8}-\d{6}-\d{3}\.ROS)");
  EXPECT_TRUE(std::regex_match(BackupCopyName(a, std::chrono::system_clock::now()), shape));
  EXPECT_NE(BackupCopyName(a, {}).substr(0, 16), BackupCopyName(b, {}).substr(0, 16));

  const auto start = std::chrono::system_clock::time_point(std::chrono::hours(24 * 365 * 50));
  const std::vector<uint8_t> bytes{1, 2, 3};
  std::string newest;
  for (int i = 0; i < 25; ++i)
    newest = WriteBackupCopy(backups.Path().string(), a, bytes, start + std::chrono::seconds(i));
  WriteBackupCopy(backups.Path().string(), b, bytes, start);
  const auto names = FolderNames(backups.Path());
  EXPECT_EQ(names.size(), 21u);
  EXPECT_EQ(std::count_if(names.begin(), names.end(),
                          [&](const std::string& n) { return n == BackupCopyName(b, start); }),
            1);
  // The five oldest of a went, the newest stayed.
  EXPECT_FALSE(fs::exists(backups / BackupCopyName(a, start + std::chrono::seconds(4))));
  EXPECT_TRUE(fs::exists(backups / BackupCopyName(a, start + std::chrono::seconds(5))));
  EXPECT_EQ(ReadBytes(newest), bytes);
  // Two copies in the same millisecond both stay.
  const std::string again = WriteBackupCopy(backups.Path().string(), a, bytes, start + std::chrono::seconds(24));
  EXPECT_NE(again, newest);
  EXPECT_TRUE(fs::exists(newest));
}

TEST(Backups, TheFolderCanBeChosenThroughTheEnvironment) {
#ifdef _WIN32
  // A name beyond the ANSI code page must come through whole.
  ASSERT_EQ(::_wputenv_s(L"QVL_BACKUP_FOLDER", L"C:\\Sicherungen \u00e9\u4e2d"), 0);
  EXPECT_EQ(DefaultBackupFolder(), "C:\\Sicherungen \xC3\xA9\xE4\xB8\xAD");
  ::_wputenv_s(L"QVL_BACKUP_FOLDER", L"");
#else
  ::setenv("QVL_BACKUP_FOLDER", "/tmp/somewhere", 1);
  EXPECT_EQ(DefaultBackupFolder(), "/tmp/somewhere");
  ::unsetenv("QVL_BACKUP_FOLDER");
#endif
  EXPECT_NE(DefaultBackupFolder().find("Backups"), std::string::npos);
}

}  // namespace
}  // namespace qvl
