/*
 * Locates the attribute name file beside the executable, reads it whole and splits it into lines,
 * and supplies fallback captions by attribute number.
 */
#include "data/QVLAttributeNames.h"

#include "data/QVLFileIO.h"

namespace qvl {

std::string AttributeNameFilePath() {
  return PathBesideExecutable({"ConfigFiles", "QVLAttributes.txt"});
}

std::vector<std::string> SplitLines(std::string_view text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    const size_t end = text.find_first_of("\r\n", start);
    // When no further break follows, the last line runs to the end of the text.
    if (end == std::string_view::npos) {
      lines.emplace_back(text.substr(start));
      break;
    }
    lines.emplace_back(text.substr(start, end - start));
    start = end + 1;
    // A CR directly followed by LF counts as one break: "a\r\nb" gives "a" and "b", while "a\r\rb"
    // gives "a", "" and "b".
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

}  // namespace qvl
