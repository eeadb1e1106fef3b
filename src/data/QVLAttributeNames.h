// The display names of the 31 attributes, read from a text file beside the
// program so that users can rename attributes without a rebuild.
//
// Line n of the file, counting from 1, names attribute number n. The file is
// read whole every time a caller asks; nothing is cached, so every window
// shows the file as it is when that window reads it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace qvl {

// ConfigFiles/QVLAttributes.txt in the folder of the running executable,
// built anew on each call (the current directory plays no part).
std::string AttributeNameFilePath();

// The lines of text. A line ends at CR LF, at a lone LF or at a lone CR; a
// line break after the last line adds no entry, an empty line is an entry
// (an empty name), and nothing is trimmed. Empty text gives no lines.
std::vector<std::string> SplitLines(std::string_view text);

// Every line of the file at path, in file order, byte for byte: no code page
// conversion and no byte-order mark handling (a mark stays part of line 1).
// Raises EFileError naming the path when the file cannot be opened or read.
std::vector<std::string> ReadAttributeNames(const std::string& path);

// The same for AttributeNameFilePath().
std::vector<std::string> ReadAttributeNames();

// The caption an attribute column carries until the file names it: "Speed",
// "Agility", "Strength" and "Jumping" for attributes 1, 2, 8 and 9, "Attr"
// followed by the number for every other number.
std::string DefaultAttributeCaption(int number);

}  // namespace qvl
