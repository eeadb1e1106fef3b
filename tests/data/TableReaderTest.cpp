// The CSV reader: the forms spreadsheet programs save a table in, and the
// broken quoting it reports with the line it is on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/TableReader.h"

namespace qvl {
namespace {

using Cells = std::vector<std::string>;

std::vector<Cells> RowCells(const CsvTable& table) {
  std::vector<Cells> rows;
  for (const TableRecord& row : table.Rows) rows.push_back(row.Cells);
  return rows;
}

struct FormCase {
  const char* Name;
  std::string Text;
};

// The same two-row table as different programs and locales save it.
TEST(TableReader, ReadsEveryFormOfTheSameTable) {
  const std::vector<FormCase> cases{
      {"comma, LF", "SlotIndex,LastName,Jersey\n12,Dunmore,7\n40,\"O'Neil, Jr.\",15\n"},
      {"comma, CR LF, BOM", "\xEF\xBB\xBFSlotIndex,LastName,Jersey\r\n12,Dunmore,7\r\n40,\"O'Neil, Jr.\",15\r\n"},
      {"semicolon, CR LF", "SlotIndex;LastName;Jersey\r\n12;Dunmore;7\r\n40;O'Neil, Jr.;15\r\n"},
      {"semicolon, everything quoted", "\"SlotIndex\";\"LastName\";\"Jersey\"\n\"12\";\"Dunmore\";\"7\"\n"
                                       "\"40\";\"O'Neil, Jr.\";\"15\""},
      {"CR only, no last line end", "SlotIndex,LastName,Jersey\r12,Dunmore,7\r40,\"O'Neil, Jr.\",15"},
      {"blank and cleared lines", "\nSlotIndex,LastName,Jersey\n\n12,Dunmore,7\n,,\n40,\"O'Neil, Jr.\",15\n\n"},
  };
  for (const FormCase& c : cases) {
    const CsvTable table = ReadCsvTable(c.Text);
    EXPECT_TRUE(table.Problems.empty()) << c.Name << ": " << table.Problems[0].Describe();
    EXPECT_EQ(table.Captions, (Cells{"SlotIndex", "LastName", "Jersey"})) << c.Name;
    EXPECT_EQ(RowCells(table), (std::vector<Cells>{{"12", "Dunmore", "7"}, {"40", "O'Neil, Jr.", "15"}})) << c.Name;
  }
  EXPECT_EQ(ReadCsvTable(cases[2].Text).Delimiter, ';');
  EXPECT_EQ(ReadCsvTable(cases[0].Text).Delimiter, ',');
}

TEST(TableReader, TheCaptionLineAloneDecidesTheDelimiter) {
  // A semicolon caption line whose cells hold commas: the commas are text.
  CsvTable table = ReadCsvTable("SlotIndex;LastName\n1;Smith, Jr.\n");
  EXPECT_EQ(RowCells(table), (std::vector<Cells>{{"1", "Smith, Jr."}}));
  // Delimiters inside quoted captions do not count.
  table = ReadCsvTable("\"a;b;c\",d\n1,2\n");
  EXPECT_EQ(table.Delimiter, ',');
  EXPECT_EQ(table.Captions, (Cells{"a;b;c", "d"}));
  // A single column has no delimiter to judge: a comma.
  EXPECT_EQ(ReadCsvTable("SlotIndex\n3\n").Delimiter, ',');
}

TEST(TableReader, QuotedCellsHoldQuotesLineEndsAndDelimiters) {
  const CsvTable table = ReadCsvTable("a,b,c\n\"say \"\"hi\"\"\",\"two\nlines\",\"\"\n5,6,7\n");
  EXPECT_TRUE(table.Problems.empty());
  ASSERT_EQ(table.Rows.size(), 2u);
  EXPECT_EQ(table.Rows[0].Cells, (Cells{"say \"hi\"", "two\nlines", ""}));
  EXPECT_EQ(table.Rows[0].Line, 2);
  EXPECT_EQ(table.Rows[1].Line, 4) << "a line end inside quotes is a line of the file";
  // Quotes inside an unquoted cell are text.
  EXPECT_EQ(ReadCsvTable("a\nsix\"2\n").Rows[0].Cells, (Cells{"six\"2"}));
}

TEST(TableReader, BrokenQuotingIsAProblemOnItsLine) {
  CsvTable table = ReadCsvTable("a,b\n1,\"x\"y\n2,3\n");
  ASSERT_EQ(table.Problems.size(), 1u);
  EXPECT_EQ(table.Problems[0].Describe(), "line 2: text after the closing double quote of a cell in column b");
  EXPECT_EQ(table.Rows.size(), 2u) << "the rows after it are still read";

  table = ReadCsvTable("a,b\n1,2\n3,\"open\n4,5\n");
  ASSERT_EQ(table.Problems.size(), 1u);
  EXPECT_EQ(table.Problems[0].Describe(),
            "line 3: a quoted cell in column b is never closed: a double quote is missing");
}

TEST(TableReader, TextThatIsNotUtf8IsLatin1) {
  // Excel's plain CSV on a western system: one byte per accented letter.
  const CsvTable latin1 = ReadCsvTable("SlotIndex;LastName\n2;Lef\xE8vre\n");
  EXPECT_EQ(latin1.Rows[0].Cells[1], "Lef\xC3\xA8vre");
  const CsvTable utf8 = ReadCsvTable("\xEF\xBB\xBFSlotIndex,LastName\n2,Lef\xC3\xA8vre\n");
  EXPECT_EQ(utf8.Rows[0].Cells[1], "Lef\xC3\xA8vre");
}

TEST(TableReader, AnEmptyTextHasNoCaptionLine) {
  for (const char* text : {"", "\xEF\xBB\xBF", "\r\n\r\n", ";;\n"}) {
    const CsvTable table = ReadCsvTable(text);
    EXPECT_EQ(table.CaptionLine, 0) << text;
    EXPECT_TRUE(table.Rows.empty());
  }
}

}  // namespace
}  // namespace qvl
