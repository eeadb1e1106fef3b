/*
 * Checks ShortenFileName against a table of paths and limits. Leading folders are replaced by
 * "..." one at a time until the result fits; a bare file name is kept whole even when it is over
 * the limit.
 */
#include <gtest/gtest.h>

#include "util/FilePaths.h"

namespace util {
namespace {

TEST(ShortenFileName, DropsLeadingFoldersUntilItFits) {
  struct Case {
    const char* Path;
    size_t Max;
    const char* Shown;
  } cases[] = {
      {R"(C:\Games\Saves\Rosters\league.ROS)", 30, R"(C:\...\Rosters\league.ROS)"},
      {R"(C:\Games\Saves\Rosters\league.ROS)", 31, R"(C:\...\Saves\Rosters\league.ROS)"},
      {R"(D:\Very Long Folder Name\Another Long One\franchise.FXG)", 30, R"(D:\...\franchise.FXG)"},
      {R"(C:\A\B\file.ROS)", 15, R"(C:\A\B\file.ROS)"},
      {R"(C:\A\B\file.ROS)", 14, R"(...\file.ROS)"},  // through C:\...\B\ and C:\...\ on the way
      {R"(C:\A\B\file.ROS)", 11, "file.ROS"},
      {R"(C:\A\B\file.ROS)", 5, "file.ROS"},
      {R"(C:\short.ROS)", 30, R"(C:\short.ROS)"},
      {"averyveryveryverylongfilename.ROS", 5, "averyveryveryverylongfilename.ROS"},
      {"/home/pat/Games/Saves/Rosters/league.ROS", 30, "/.../Saves/Rosters/league.ROS"},
  };
  // For the 33-character league path at 30, dropping Games gives 31 characters, still too long.
  // Dropping Saves too gives 25.
  for (const Case& c : cases) EXPECT_EQ(ShortenFileName(c.Path, c.Max), c.Shown) << c.Path << " " << c.Max;
}

}  // namespace
}  // namespace util
