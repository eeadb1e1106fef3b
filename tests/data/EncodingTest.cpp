// The conversions between the core's Latin-1 texts, UTF-8 and UTF-16.
#include <gtest/gtest.h>

#include "data/Encoding.h"

namespace qvl {
namespace {

// Latin-1 bytes below 0x80 pass through unchanged, and each byte from 0x80 up becomes a two-byte
// UTF-8 sequence.
TEST(Encoding, Latin1BecomesUtf8AndUtf16WithoutLoss) {
  EXPECT_EQ(Latin1ToUtf8("Smith"), "Smith");
  // For example, 0xE8 becomes C3 A8 in UTF-8.
  EXPECT_EQ(Latin1ToUtf8("Lef\xE8vre"), "Lef\xC3\xA8vre");
  EXPECT_EQ(Latin1ToUtf8("\x80\xFF"), "\xC2\x80\xC3\xBF");
  EXPECT_EQ(Latin1ToUtf16("M\xFCller\xFF"), u"M\u00FCller\u00FF");
  std::string every;
  for (int b = 0; b < 256; ++b) every.push_back(static_cast<char>(b));
  // All 256 byte values must reach the same result by either route, which means each Latin-1 byte
  // maps to a single UTF-16 unit.
  EXPECT_EQ(Utf16ToUtf8(Latin1ToUtf16(every)), Latin1ToUtf8(every));
  EXPECT_EQ(Utf8ToUtf16(Latin1ToUtf8(every)), Latin1ToUtf16(every));
}

TEST(Encoding, Utf8AndUtf16RoundTripAndMalformedInputBecomesReplacements) {
  // The 4-byte sequence here must become a UTF-16 surrogate pair and come back unchanged.
  const std::string text = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x8F\x88";  // a é € U+1F3C8
  EXPECT_EQ(Utf8ToUtf16(text), u"a\u00E9\u20AC\U0001F3C8");
  EXPECT_EQ(Utf16ToUtf8(Utf8ToUtf16(text)), text);

  // Each case lists how many U+FFFD replacements it must produce. For example, the overlong C0 AF
  // gives two, and the encoded surrogate ED A0 80 gives three. In the last case the cut E2 82
  // gives two replacements while the following x is kept.
  const std::vector<std::pair<std::string, std::u16string>> malformed{
      {"\x80", u"\uFFFD"},                      // stray continuation byte
      {"a\xC3", u"a\uFFFD"},                    // cut sequence
      {"\xC0\xAF", u"\uFFFD\uFFFD"},            // overlong
      {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},  // encoded surrogate
      {"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},  // above U+10FFFF
      {"\xE2\x82x", u"\uFFFD\uFFFDx"},
  };
  for (const auto& [in, out] : malformed) EXPECT_EQ(Utf8ToUtf16(in), out) << in;
  // A lone surrogate in UTF-16 becomes EF BF BD, the UTF-8 form of U+FFFD.
  EXPECT_EQ(Utf16ToUtf8(u"x\xD800y"), "x\xEF\xBF\xBDy");
  EXPECT_EQ(Utf16ToUtf8(std::u16string(1, u'\xDC00')), "\xEF\xBF\xBD");
}

}  // namespace
}  // namespace qvl
