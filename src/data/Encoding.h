// Conversions between the core's texts and Unicode.
//
// The core keeps player names, attribute names and grid texts as the single
// bytes the save file and the attribute name file hold, read as Latin-1:
// byte b is the character U+00bb, so no byte is ever lost or refused. File
// names, on the other hand, are UTF-8 (see FileIO.h). Whatever leaves the
// program for a reader that expects Unicode (JSON, HTML, text exports, Excel
// workbooks) goes through these functions.
#pragma once

#include <string>
#include <string_view>

namespace qvl {

// Latin-1 bytes as UTF-8: bytes below 128 stay, every other byte becomes
// two bytes.
std::string Latin1ToUtf8(std::string_view latin1);

// Latin-1 bytes as UTF-16 code units: one unit per byte, of the same value.
std::u16string Latin1ToUtf16(std::string_view latin1);

// UTF-8 as UTF-16. Anything that is not well-formed UTF-8 (a stray
// continuation byte, a cut or overlong sequence, an encoded surrogate, a
// value above U+10FFFF) becomes U+FFFD, one per offending byte, so that a
// file name from a file system that does not enforce UTF-8 still converts.
std::u16string Utf8ToUtf16(std::string_view utf8);

// UTF-16 as UTF-8; an unpaired surrogate becomes U+FFFD.
std::string Utf16ToUtf8(std::u16string_view utf16);

}  // namespace qvl
