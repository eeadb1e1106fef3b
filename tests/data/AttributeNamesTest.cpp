// Reading the attribute name file and splitting it into lines.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "data/AttributeNames.h"
#include "data/Errors.h"
#include "support/SaveFixture.h"

namespace qvl {
namespace {

using LineList = std::vector<std::string>;

// Splitting rules: CRLF, a lone LF and a lone CR each end a line. A final break adds no empty
// line. Spaces, tabs and a byte order mark stay part of the line.
TEST(AttributeNames, LinesEndAtCrLfLoneLfOrLoneCr) {
  struct Case {
    const char* Text;
    LineList Lines;
  };
  const Case cases[] = {
      {"", {}},
      {"Speed", {"Speed"}},
      {"Speed\r\nAgility", {"Speed", "Agility"}},
      {"Speed\r\nAgility\r\n", {"Speed", "Agility"}},
      {"Speed\nAgility\n", {"Speed", "Agility"}},
      {"Speed\rAgility\r", {"Speed", "Agility"}},
      {"Speed\r\nAgility\nPower\rHops", {"Speed", "Agility", "Power", "Hops"}},
      {"\n", {""}},
      {"a\n\nb", {"a", "", "b"}},
      {"a\n\n", {"a", ""}},
      {"a\r\rb", {"a", "", "b"}},
      {"a\n\rb", {"a", "", "b"}},  // LF CR is two breaks, not one
      {"a\r\r\n", {"a", ""}},
      {"  Speed \t\r\n", {"  Speed \t"}},
      {"\xEF\xBB\xBFSpeed\r\n", {"\xEF\xBB\xBFSpeed"}},
  };
  for (const Case& c : cases) EXPECT_EQ(SplitLines(c.Text), c.Lines) << testing::PrintToString(c.Text);
}

TEST(AttributeNames, ReadsTheWholeFileByteForByte) {
  test::TempDir dir;
  const std::string path = (dir / "QVLAttributes.txt").string();
  std::string text;
  // Writes 33 CRLF lines, the fifth of them empty, then a last line without a break, so 34 names
  // are expected.
  for (int n = 1; n <= 33; ++n) text += (n == 5 ? std::string() : "Name " + std::to_string(n)) + "\r\n";
  // The length argument keeps the NUL byte, so this checks that NUL and a non-UTF-8 byte survive
  // reading.
  text += std::string("Z\0\xE9", 3);  // no line break after the last line
  std::ofstream(path, std::ios::binary) << text;

  const LineList names = ReadAttributeNames(path);
  ASSERT_EQ(names.size(), 34u);
  EXPECT_EQ(names[0], "Name 1");
  EXPECT_EQ(names[4], "");
  EXPECT_EQ(names[30], "Name 31");
  EXPECT_EQ(names[33], std::string("Z\0\xE9", 3));
}

TEST(AttributeNames, AMissingFileRaisesAnErrorNamingIt) {
  test::TempDir dir;
  const std::string path = (dir / "ConfigFiles" / "QVLAttributes.txt").string();
  // The error must be a FileError that carries the path. If nothing is thrown, FAIL ends the test.
  try {
    ReadAttributeNames(path);
    FAIL() << "no error";
  } catch (const FileError& e) {
    EXPECT_EQ(e.FileName(), path);
    EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
  }
}

TEST(AttributeNames, TheFileLivesInConfigFilesBesideTheProgram) {
  const std::filesystem::path path = AttributeNameFilePath();
  EXPECT_EQ(path.filename(), "QVLAttributes.txt");
  EXPECT_EQ(path.parent_path().filename(), "ConfigFiles");
  EXPECT_TRUE(path.is_absolute());
}

TEST(AttributeNames, BuiltInCaptions) {
  // Numbers 1, 2, 8 and 9 have names. Every other number gets "Attr" followed by the number.
  const std::pair<int, const char*> cases[] = {
      {1, "Speed"}, {2, "Agility"}, {3, "Attr3"}, {7, "Attr7"},     {8, "Strength"},
      {9, "Jumping"}, {10, "Attr10"}, {14, "Attr14"}, {31, "Attr31"},
  };
  for (const auto& [number, caption] : cases) EXPECT_EQ(DefaultAttributeCaption(number), caption);
}

// Windows and exports show all 31 captions whatever the file holds, and say
// once what is missing.
TEST(AttributeNames, CaptionsCompleteAShortOrMissingFile) {
  test::TempDir dir;
  // Writes a file of `lines` CRLF lines named "Name 1", "Name 2" and so on, and returns its path.
  const auto write = [&](const std::string& name, int lines) {
    std::string text;
    for (int n = 1; n <= lines; ++n) text += "Name " + std::to_string(n) + "\r\n";
    std::ofstream((dir / name).string(), std::ios::binary) << text;
    return (dir / name).string();
  };
  struct Case {
    int Lines;
    const char* Tail;  // end of the problem sentence, or "" when complete
  };
  // Extra lines beyond 31 are ignored, so NamedByFile is min(lines, 31). The problem sentence
  // changes wording for one line and for one missing attribute, as in the 1-line and 30-line
  // cases.
  const Case cases[] = {
      {33, ""},
      {31, ""},
      {30, "has 30 lines instead of 31; attribute 31 keeps its built-in name."},
      {2, "has 2 lines instead of 31; attributes 3 to 31 keep their built-in names."},
      {1, "has 1 line instead of 31; attributes 2 to 31 keep their built-in names."},
      {0, "has 0 lines instead of 31; attributes 1 to 31 keep their built-in names."},
  };
  for (const Case& c : cases) {
    const std::string path = write("names" + std::to_string(c.Lines) + ".txt", c.Lines);
    const AttributeCaptions captions = ReadAttributeCaptions(path);
    ASSERT_EQ(captions.Names.size(), 31u);
    EXPECT_EQ(captions.NamedByFile, std::min(c.Lines, 31));
    // Attributes the file does not name keep their built-in captions, such as "Speed" for 1 and
    // "Attr31" for 31.
    EXPECT_EQ(captions.Names[0], c.Lines >= 1 ? "Name 1" : "Speed");
    EXPECT_EQ(captions.Names[30], c.Lines >= 31 ? "Name 31" : "Attr31");
    const std::string problem = captions.Problem(path);
    if (*c.Tail == 0) {
      EXPECT_TRUE(captions.Complete());
      EXPECT_EQ(problem, "");
    } else {
      EXPECT_EQ(problem, "The attribute name file \"" + path + "\" " + c.Tail);
    }
  }

  // A missing file raises no exception. Error holds it, all 31 built-in captions remain, and
  // Problem returns the error's own message.
  const std::string missing = (dir / "missing.txt").string();
  const AttributeCaptions none = ReadAttributeCaptions(missing);
  ASSERT_TRUE(none.Error.has_value());
  EXPECT_EQ(none.NamedByFile, 0);
  EXPECT_EQ(none.Names[7], "Strength");
  EXPECT_EQ(none.Problem(missing), none.Error->what());
}

}  // namespace
}  // namespace qvl
