#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include "util/SystemInfo.h"
#include "util/VersionBlock.h"

// This test program carries a version of its own, as the editor does.
QVL_VERSION_BLOCK(7, 8, 9, 10)

namespace util {
namespace {

// Each id and version triple must map to the name of the first table row it matches. Platform id 3
// matches no row and gives an empty name.
TEST(WindowsVersionName, FirstMatchingRow) {
  struct Case {
    unsigned Id, Major, Minor;
    const char* Name;
  } cases[] = {{0, 3, 1, "Win32s on Windows 3.1"}, {1, 4, 10, "Windows95"}, {2, 5, 1, "Windows XP:"},
               {2, 5, 2, "Windows 2000:"},       {2, 6, 1, "Windows 7:"}, {2, 6, 2, "Windows Vista:"},
               {2, 10, 0, "Windows NT:"},        {3, 10, 0, ""}};
  for (const Case& c : cases) EXPECT_EQ(WindowsVersionName(c.Id, c.Major, c.Minor), c.Name);
  EXPECT_EQ(OperatingSystemLine({"Windows 7:", "6.1", "7601", "Service Pack 1"}),
            "Windows 7: 6.1 (Build 7601 Service Pack 1)");
  // An empty service pack still leaves the space before the closing parenthesis.
  EXPECT_EQ(OperatingSystemLine({"Windows 7:", "6.1", "7601", ""}), "Windows 7: 6.1 (Build 7601 )");
}

TEST(GetFileVersion, FindsTheMarkedBlockOrSaysWhichFileHasNone) {
  const auto dir = std::filesystem::temp_directory_path();
  const auto with = (dir / "vek-version-with.bin").string();
  const auto without = (dir / "vek-version-without.bin").string();
  {
    std::ofstream out(with, std::ios::binary);
    // A stray marker with a broken check comes first; it must be skipped.
    std::string stray = MakeVersionBlock({9, 9, 9, 9});
    stray[stray.size() - 1] ^= 0x10;
    out << std::string(1000, '\0') << stray << "padding" << MakeVersionBlock({2, 3, 4, 5});
    // 5000 bytes with no marker stand for a file that has no block.
    std::ofstream(without, std::ios::binary) << std::string(5000, 'x');
  }
#ifndef _WIN32
  // Windows reads the version resource instead; a block is no version there.
  const FileVersion v = GetFileVersion(with);
  EXPECT_EQ(v.Major, 2);
  EXPECT_EQ(v.Minor, 3);
  EXPECT_EQ(v.Release, 4);
  EXPECT_EQ(v.Build, 5);
#endif
  // A path that does not exist must fail with the same message as a file without a block.
  std::vector<std::string> noVersion = {without, (dir / "vek-no-such-file").string()};
#ifndef _WIN32
  // A pipe nobody writes to must not hang the lookup.
  const auto fifo = (dir / "vek-version-fifo").string();
  std::filesystem::remove(fifo);
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  noVersion.push_back(fifo);
#endif
  for (const std::string& path : noVersion) {
    try {
      GetFileVersion(path);
      ADD_FAILURE() << path;
    } catch (const std::runtime_error& e) {
      // The message must name the exact path that was passed in.
      EXPECT_EQ(std::string(e.what()), "Can't get file version information for " + path);
    }
  }
  std::filesystem::remove(with);
  std::filesystem::remove(without);
#ifndef _WIN32
  std::filesystem::remove(fifo);
#endif
}

TEST(GetFileVersion, ReadsTheBlockAProgramCarries) {
#ifdef __linux__
  const FileVersion v = GetFileVersion("/proc/self/exe");
  EXPECT_EQ(v.Major, 7);
  EXPECT_EQ(v.Minor, 8);
  EXPECT_EQ(v.Release, 9);
  EXPECT_EQ(v.Build, 10);
#else
  GTEST_SKIP() << "reads the running program through /proc";
#endif
}

TEST(SystemInfo, MemoryCaptionNamesTheSystemItRunsOn) {
#if defined(_WIN32)
  EXPECT_EQ(MemoryCaption(), "Memory Available to Windows:");
#elif defined(__APPLE__)
  EXPECT_EQ(MemoryCaption(), "Memory Available to macOS:");
#elif defined(__linux__)
  EXPECT_EQ(MemoryCaption(), "Memory Available to Linux:");
#else
  // Any other system builds the caption from SystemFamilyName.
  EXPECT_EQ(MemoryCaption(), "Memory Available to " + SystemFamilyName() + ":");
#endif
}

TEST(SystemInfo, MemoryInKilobytesWithoutWrapping) {
  const MemoryInfo m = GetMemoryInfo();
  EXPECT_GT(m.TotalPhysKB, 0);
  // MemoryLoad is a percentage, so it must lie within 0..100.
  EXPECT_LE(m.AvailPhysKB, m.TotalPhysKB);
  EXPECT_GE(m.MemoryLoad, 0);
  EXPECT_LE(m.MemoryLoad, 100);
  EXPECT_FALSE(GetWindowsVersion().Name.empty());
  // Digits are grouped in threes from the right; three or fewer digits and zero get no separator.
  EXPECT_EQ(FormatThousands(24'576'000, ","), "24,576,000");
  EXPECT_EQ(FormatThousands(999, "."), "999");
  // The literal is split so that the hex escape does not absorb the following 0 digits. The
  // two-byte separator must be inserted whole.
  EXPECT_EQ(FormatThousands(1000, "\xC2\xA0"), "1\xC2\xA0" "000");
  EXPECT_EQ(FormatThousands(0, ","), "0");
}

}  // namespace
}  // namespace util
