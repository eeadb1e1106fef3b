#include "util/FontConfigLoader.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <string>
#include <vector>

#ifdef QVL_HAVE_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

#ifndef _WIN32
extern char** environ;

namespace {

std::vector<std::string> Environment() {
  std::vector<std::string> entries;
  for (char** entry = environ; *entry; ++entry) entries.emplace_back(*entry);
  return entries;
}

TEST(MoveToEndOfEnvironment, MovesASetVariableLastAndLeavesTheRest) {
  ::setenv("QVL_TEST_FIRST", "1", 1);
  ::setenv("QVL_TEST_MOVED", "id with = and spaces", 1);
  ::setenv("QVL_TEST_LAST", "3", 1);
  const std::vector<std::string> before = Environment();

  util::MoveToEndOfEnvironment("QVL_TEST_MOVED");

  const std::vector<std::string> after = Environment();
  ASSERT_EQ(after.size(), before.size());
  EXPECT_EQ(after.back(), "QVL_TEST_MOVED=id with = and spaces");
  std::vector<std::string> others;
  for (const std::string& entry : before)
    if (entry.rfind("QVL_TEST_MOVED=", 0) != 0) others.push_back(entry);
  EXPECT_EQ(std::vector<std::string>(after.begin(), after.end() - 1), others);

  // Unset, it stays unset.
  ::unsetenv("QVL_TEST_MOVED");
  const std::vector<std::string> without = Environment();
  util::MoveToEndOfEnvironment("QVL_TEST_MOVED");
  EXPECT_EQ(Environment(), without);
  EXPECT_EQ(std::getenv("QVL_TEST_MOVED"), nullptr);
}

}  // namespace
#endif

#ifdef QVL_HAVE_FONTCONFIG
namespace {

// What the application object does while the loader runs: it sets the
// program's locale and takes the start-up notice's id out of the
// environment. The configuration loaded is the system's all the same, and
// the id is gone as the program asked.
TEST(FontConfigLoader, LoadsTheSystemFontsBesideALocaleAndEnvironmentChange) {
  ::setenv("DESKTOP_STARTUP_ID", "qvl-test_TIME0", 1);
  ::setenv("QVL_TEST_AFTER_ID", "kept", 1);
  {
    util::FontConfigLoader loader;
    std::setlocale(LC_ALL, "");
    ::unsetenv("DESKTOP_STARTUP_ID");
    loader.Wait();
    loader.Wait();
  }
  EXPECT_EQ(std::getenv("DESKTOP_STARTUP_ID"), nullptr);
  ASSERT_NE(std::getenv("QVL_TEST_AFTER_ID"), nullptr);
  EXPECT_STREQ(std::getenv("QVL_TEST_AFTER_ID"), "kept");
  FcConfig* const config = FcConfigGetCurrent();
  ASSERT_NE(config, nullptr);
  const FcFontSet* const fonts = FcConfigGetFonts(config, FcSetSystem);
  ASSERT_NE(fonts, nullptr);
  EXPECT_GT(fonts->nfont, 0);
  // Freed as the toolkit frees it when the program ends: loading leaves a
  // few bytes that only this reaches.
  FcFini();
}

}  // namespace
#endif
