/*
 * Checks that StripChars folds case for ASCII letters only when case-insensitive, and otherwise
 * removes exactly the listed bytes.
 */
#include <gtest/gtest.h>

#include "util/TextChars.h"

namespace util {
namespace {

TEST(StripChars, CaseSensitivityAppliesToAsciiLettersOnly) {
  EXPECT_EQ(StripChars("Eve eats E", "E", false), "v ats ");
  EXPECT_EQ(StripChars("Eve eats E", "E", true), "ve eats ");
  EXPECT_EQ(StripChars("$1,234.50", "$,", false), "1234.50");
  EXPECT_EQ(StripChars("\xC9t\xE9", "\xC9", false), "t\xE9");  // only that byte
}

}  // namespace
}  // namespace util
