// The display names of the 31 attributes, read from a text file beside the
// program so that users can rename attributes without a rebuild.
//
// Line n of the file, counting from 1, names attribute number n. The file is
// read whole every time a caller asks; nothing is cached, so every window
// shows the file as it is when that window reads it.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/Errors.h"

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
// Raises FileError naming the path when the file cannot be opened or read.
std::vector<std::string> ReadAttributeNames(const std::string& path);

// The same for AttributeNameFilePath().
std::vector<std::string> ReadAttributeNames();

// The caption an attribute column carries until the file names it: "Speed",
// "Agility", "Strength" and "Jumping" for attributes 1, 2, 8 and 9, "Attr"
// followed by the number for every other number.
std::string DefaultAttributeCaption(int number);

// The captions of the 31 attributes for a window or an export that must show
// all of them whatever the file holds: line n of the file names attribute n,
// and a line the file lacks (or a file that cannot be read) leaves the
// built-in caption. Lines past the 31st are not used.
struct AttributeCaptions {
  std::vector<std::string> Names;   // kAttributeCount entries, index 0 = attribute 1
  int NamedByFile = 0;              // how many of them came from the file
  std::optional<FileError> Error;  // why the file could not be read at all

  bool Complete() const { return NamedByFile == static_cast<int>(Names.size()); }
  // What the reader should know when not Complete(): the file error's
  // message, or a sentence naming the file, its line count and the
  // attributes that keep their built-in names. Empty when Complete().
  std::string Problem(const std::string& path) const;
};
AttributeCaptions ReadAttributeCaptions(const std::string& path);

// "has 2 lines instead of 31; attributes 3 to 31 keep their built-in names"
// ("1 line", and for the last one alone "attribute 31 keeps its built-in
// name"): what a file with namedByFile lines lacks, for the editor's
// message and qvl's warning alike.
std::string ShortFileText(int namedByFile);

}  // namespace qvl
