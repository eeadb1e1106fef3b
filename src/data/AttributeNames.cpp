/*
 * Loads user-chosen attribute captions from a text file and fills any gaps with built-in ones.
 * ReadAttributeNames reads the file's bytes and splits them with SplitLines. ReadAttributeCaptions
 * keeps the first kAttributeCount lines and supplies DefaultAttributeCaption for the rest, storing
 * a FileError instead of letting it escape. Problem then turns the stored error or the shortfall
 * into a message, using ShortFileText.
 */
#include "data/AttributeNames.h"

#include <algorithm>

#include "data/FileIO.h"
#include "data/Player.h"

namespace qvl {

std::string AttributeNameFilePath() {
  return PathBesideExecutable({"ConfigFiles", "QVLAttributes.txt"});
}

std::vector<std::string> SplitLines(std::string_view text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    const size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) {
      lines.emplace_back(text.substr(start));
      break;
    }
    lines.emplace_back(text.substr(start, end - start));
    start = end + 1;
    // A CR directly followed by LF is one break: for "a\r\nb" the break is found at 1, start moves
    // past 2 to 3, and the lines are "a" and "b" with no empty one between.
    if (text[end] == '\r' && start < text.size() && text[start] == '\n') ++start;
  }
  return lines;
}

std::vector<std::string> ReadAttributeNames(const std::string& path) {
  const std::vector<uint8_t> bytes = ReadWholeFile(path);
  return SplitLines(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

std::vector<std::string> ReadAttributeNames() { return ReadAttributeNames(AttributeNameFilePath()); }

std::string DefaultAttributeCaption(int number) {
  switch (number) {
    case 1: return "Speed";
    case 2: return "Agility";
    case 8: return "Strength";
    case 9: return "Jumping";
    default: return "Attr" + std::to_string(number);
  }
}

AttributeCaptions ReadAttributeCaptions(const std::string& path) {
  AttributeCaptions captions;
  std::vector<std::string> lines;
  try {
    lines = ReadAttributeNames(path);
  } catch (const FileError& e) {
    captions.Error = e;
  }
  // A read failure leaves lines empty, so NamedByFile is 0 and every caption is a default.
  captions.NamedByFile = static_cast<int>(std::min<size_t>(lines.size(), kAttributeCount));
  for (int n = 1; n <= kAttributeCount; ++n)
    captions.Names.push_back(n <= captions.NamedByFile ? lines[static_cast<size_t>(n - 1)] : DefaultAttributeCaption(n));
  return captions;
}

std::string ShortFileText(int namedByFile) {
  std::string text = "has " + std::to_string(namedByFile) + (namedByFile == 1 ? " line" : " lines") + " instead of " +
                     std::to_string(kAttributeCount) + "; ";
  const int first = namedByFile + 1;
  if (first == kAttributeCount) return text + "attribute " + std::to_string(first) + " keeps its built-in name";
  return text + "attributes " + std::to_string(first) + " to " + std::to_string(kAttributeCount) +
         " keep their built-in names";
}

std::string AttributeCaptions::Problem(const std::string& path) const {
  // The read error is reported ahead of any shortfall, since a failed read also leaves the
  // captions incomplete.
  if (Error) return Error->what();
  if (Complete()) return {};
  return "The attribute name file \"" + path + "\" " + ShortFileText(NamedByFile) + ".";
}

}  // namespace qvl
