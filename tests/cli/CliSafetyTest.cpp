// qvl refuses what would destroy its inputs or hang: outputs that are the
// save itself, an existing file for the demo, Photo 0, special files, and a
// file-size limit that would otherwise kill it without a word.
#include <gtest/gtest.h>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <filesystem>
#include <string>
#include <vector>

#include "cli/QvlRun.h"
#include "support/SaveFixture.h"

namespace qvl {
namespace {

namespace fs = std::filesystem;
using test::Qvl;
using test::ReadBytes;
using test::RunResult;
using test::SaveFixture;
using test::TempDir;

class CliSafety : public ::testing::Test {
 protected:
  void SetUp() override {
    SaveFixture fixture(sfRoster, 31);
    fixture.AddPlayer(12, "Kim", "Oh");
    // Original keeps the bytes as written so each test can check that a refused command left the
    // save untouched.
    Path = fixture.Write(Dir.Path(), "S.ROS");
    Original = ReadBytes(Path);
  }
  TempDir Dir;
  fs::path Path;
  std::vector<uint8_t> Original;
};

TEST_F(CliSafety, AnOutputThatIsTheSaveUnderAnyNameIsRefused) {
  // The sub directory must exist for the path sub/../S.ROS to resolve to the save.
  fs::create_directory(Dir / "sub");
  fs::create_hard_link(Path, Dir / "hard.ROS");
  // The save can be named by its own path, by a path through "..", or by a hard link, and each of
  // these must be seen as the same file.
  std::vector<fs::path> outs{Path, Dir / "sub" / ".." / "S.ROS", Dir / "hard.ROS"};
#ifndef _WIN32
  // std::filesystem cannot make symbolic links on Windows.
  fs::create_symlink(Path, Dir / "link.ROS");
  outs.push_back(Dir / "link.ROS");
#endif
  const std::string save = Path.string();
  for (const fs::path& out : outs) {
    // Each name is tried as the output of export-player and of export, and also as the input of
    // export with the save as its output.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"export-player", save, "12", out.string()},
          std::vector<std::string>{"export", save, out.string(), "--format", "text"},
          std::vector<std::string>{"export", out.string(), save, "--format", "html"}}) {
      SCOPED_TRACE(args[0] + " " + out.string());
      const RunResult r = Qvl(args);
      EXPECT_EQ(r.Code, 2);
      EXPECT_NE(r.Err.find("same file"), std::string::npos) << r.Err;
      // The refusal must name both the given file and S.ROS.
      EXPECT_NE(r.Err.find(out.filename().string()), std::string::npos) << r.Err;
      EXPECT_NE(r.Err.find("S.ROS"), std::string::npos) << r.Err;
      EXPECT_EQ(ReadBytes(Path), Original);
    }
  }
  // The same player exported to a separate file still succeeds, so the refusals above come from
  // the name check alone.
  EXPECT_EQ(Qvl({"export-player", save, "12", (Dir / "Kim.QVLPlayer").string()}).Code, 0);
}

TEST_F(CliSafety, TheDemoReplacesAnExistingFileOnlyWithForce) {
  RunResult r = Qvl({"demo", Path.string()});
  EXPECT_EQ(r.Code, 2);
  EXPECT_NE(r.Err.find(Path.string()), std::string::npos) << r.Err;
  EXPECT_NE(r.Err.find("--force"), std::string::npos) << r.Err;
  EXPECT_EQ(ReadBytes(Path), Original);
  // With --force the demo overwrites the save, and a file name that does not exist yet needs no
  // flag.
  EXPECT_EQ(Qvl({"demo", Path.string(), "--force"}).Code, 0);
  EXPECT_NE(ReadBytes(Path), Original);
  EXPECT_EQ(Qvl({"demo", (Dir / "new.ROS").string()}).Code, 0);
}

TEST_F(CliSafety, PhotoZeroIsRefusedBecauseThePlayerWouldVanish) {
  const RunResult r = Qvl({"set", Path.string(), "12", "Photo=0"});
  EXPECT_EQ(r.Code, 2);
  EXPECT_NE(r.Err.find("empty slot"), std::string::npos) << r.Err;
  EXPECT_EQ(ReadBytes(Path), Original);
  // Photo=1 is accepted, so only the value 0 is refused.
  EXPECT_EQ(Qvl({"set", Path.string(), "12", "Photo=1"}).Code, 0);
}

TEST_F(CliSafety, SpecialFilesAreRefusedNamingThem) {
#ifdef _WIN32
  GTEST_SKIP() << "makes a FIFO; WindowsCliTest refuses a device";
#else
  const fs::path fifo = Dir / "pipe.ROS";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // Should qvl ever open it blocking, this writer-side open releases it.
  const int keepOpen = ::open(fifo.c_str(), O_RDWR | O_NONBLOCK);
  // Each command must fail with code 1 and the exact message that names the FIFO.
  for (const std::string command : {"info", "list", "resave"}) {
    const RunResult r = Qvl({command, fifo.string()});
    EXPECT_EQ(r.Code, 1) << command;
    EXPECT_EQ(r.Err, "qvl: " + fifo.string() + ": it is not a regular file (it is a FIFO)\n") << command;
  }
  ::close(keepOpen);
#endif
}

TEST_F(CliSafety, ReadOnlyFilesAreRefusedNamingThem) {
  // Only read bits are left, so the write check must refuse before anything is changed.
  fs::permissions(Path, fs::perms::owner_read | fs::perms::group_read);
  const RunResult r = Qvl({"set", Path.string(), "12", "Jersey=3"});
  EXPECT_EQ(r.Code, 1);
  EXPECT_EQ(r.Err, "qvl: " + Path.string() + ": it is read-only\n");
  EXPECT_EQ(ReadBytes(Path), Original);
}

// The real program under a file-size limit: without care it dies from
// SIGXFSZ, silently, leaving its temporary file.
TEST_F(CliSafety, AFileSizeLimitGivesAnErrorNamingTheFile) {
#ifdef _WIN32
  GTEST_SKIP() << "POSIX file-size limits and their signal";
#else
  // The pipe carries the child's standard error back to the parent.
  int err[2];
  ASSERT_EQ(::pipe(err), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::dup2(err[1], 2);
    ::close(err[0]);
    // The current limits are read first so the hard limit stays as it is; only the soft limit is
    // cut to 4096 bytes.
    struct rlimit limit {};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = 4096;
    ::setrlimit(RLIMIT_FSIZE, &limit);
    ::execl(QVL_BINARY, "qvl", "set", Path.c_str(), "12", "Jersey=4", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(err[1]);
  std::string text;
  char buffer[512];
  for (ssize_t n; (n = ::read(err[0], buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<size_t>(n));
  ::close(err[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  // A child killed by SIGXFSZ fails here, reporting the signal number.
  ASSERT_TRUE(WIFEXITED(status)) << "killed by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_NE(text.find(Path.string()), std::string::npos) << text;
  EXPECT_EQ(ReadBytes(Path), Original);
  // Only S.ROS may remain in the directory, which proves no temporary file was left behind.
  EXPECT_EQ(std::distance(fs::directory_iterator(Dir.Path()), fs::directory_iterator()), 1);
#endif
}

}  // namespace
}  // namespace qvl
