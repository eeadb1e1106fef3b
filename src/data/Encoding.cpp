/*
 * Converts text between Latin-1, UTF-8 and UTF-16 through code points: a decoder yields one code
 * point at a time and an appender writes it in the target form. Bad input never fails. Each
 * malformed byte or lone surrogate becomes U+FFFD instead.
 */
#include "data/Encoding.h"

namespace qvl {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Picks 1 to 4 bytes by the code point's size. For example, U+00E9 is below 0x800, so it becomes
// 0xC3 0xA9.
void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

// Code points above U+FFFF become a surrogate pair: U+1F600 less 0x10000 is 0xF600, giving 0xD83D
// then 0xDE00.
void AppendUtf16(std::u16string& out, char32_t c) {
  if (c < 0x10000) {
    out.push_back(static_cast<char16_t>(c));
  } else {
    c -= 0x10000;
    out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
    out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
  }
}

// The character that starts at text[i] and its length in bytes; a malformed
// start gives U+FFFD with length 1, so decoding resumes at the next byte.
std::pair<char32_t, size_t> DecodeUtf8(std::string_view text, size_t i) {
  const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char lead = byte(i);
  if (lead < 0x80) return {lead, 1};
  size_t length = 0;
  char32_t c = 0, least = 0;
  // Leads 0xC0 and 0xC1 fall to the else branch, since they could only start overlong two-byte
  // forms.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, c = lead & 0x1F, least = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, c = lead & 0x0F, least = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, c = lead & 0x07, least = 0x10000;
  } else {
    return {kReplacement, 1};
  }
  // A sequence cut off by the end of text yields one replacement for its lead byte.
  if (i + length > text.size()) return {kReplacement, 1};
  for (size_t k = 1; k < length; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return {kReplacement, 1};
    c = (c << 6) | (byte(i + k) & 0x3F);
  }
  // Rejects overlong forms below the length's minimum, values past U+10FFFF and encoded
  // surrogates.
  if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return {kReplacement, 1};
  return {c, length};
}

}  // namespace

std::string Latin1ToUtf8(std::string_view latin1) {
  std::string utf8;
  utf8.reserve(latin1.size());
  // Each Latin-1 byte equals its code point; the unsigned cast keeps bytes above 0x7F from turning
  // negative.
  for (char ch : latin1) AppendUtf8(utf8, static_cast<unsigned char>(ch));
  return utf8;
}

std::u16string Latin1ToUtf16(std::string_view latin1) {
  std::u16string utf16(latin1.size(), u'\0');
  for (size_t i = 0; i < latin1.size(); ++i) utf16[i] = static_cast<unsigned char>(latin1[i]);
  return utf16;
}

std::u16string Utf8ToUtf16(std::string_view utf8) {
  std::u16string utf16;
  utf16.reserve(utf8.size());
  for (size_t i = 0; i < utf8.size();) {
    const auto [c, length] = DecodeUtf8(utf8, i);
    AppendUtf16(utf16, c);
    i += length;
  }
  return utf16;
}

std::string Utf16ToUtf8(std::u16string_view utf16) {
  std::string utf8;
  utf8.reserve(utf16.size());
  for (size_t i = 0; i < utf16.size(); ++i) {
    char32_t c = utf16[i];
    // A high surrogate followed by a low one combines into one code point and consumes both units.
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 && utf16[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (utf16[i + 1] - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      // Any other surrogate unit stands alone and becomes U+FFFD.
      c = kReplacement;
    }
    AppendUtf8(utf8, c);
  }
  return utf8;
}

}  // namespace qvl
