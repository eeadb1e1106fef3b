/*
 * Orders and shows cell values. Values of different kinds order by their variant index and
 * integers by number. Texts compare with only ASCII A to Z folded, then by length, then by exact
 * bytes. Display text is decoded as Latin-1, after a non-text value is first written out by its
 * column's rule.
 */
#include "grid/GridCells.h"

#include <algorithm>

namespace qvlgui {

namespace {

const qvl::GridColumn& ColumnOf(int item) { return qvl::GridColumns()[static_cast<size_t>(item)]; }

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

int CompareText(const std::string& a, const std::string& b) {
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    const char ca = Lower(a[i]), cb = Lower(b[i]);
    // Bytes compare as unsigned, so Latin-1 characters above 127 sort after all of ASCII.
    if (ca != cb) return static_cast<unsigned char>(ca) < static_cast<unsigned char>(cb) ? -1 : 1;
  }
  // When one text is a prefix of the other, the shorter sorts first.
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  // Breaks case-only ties: "Smith" comes before "smith" because 'S' is below 's', so the result is
  // zero only for identical texts.
  const int exact = a.compare(b);
  return exact < 0 ? -1 : (exact > 0 ? 1 : 0);
}

QString Latin1(const std::string& text) {
  return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

int CompareCellValues(const qvl::CellContent& a, const qvl::CellContent& b) {
  if (a.index() != b.index()) return a.index() < b.index() ? -1 : 1;
  if (const auto* x = std::get_if<int64_t>(&a)) {
    const int64_t y = std::get<int64_t>(b);
    return *x < y ? -1 : (*x > y ? 1 : 0);
  }
  return CompareText(std::get<std::string>(a), std::get<std::string>(b));
}

QString CellDisplayText(int item, const qvl::CellContent& value) {
  if (const auto* text = std::get_if<std::string>(&value)) return Latin1(*text);
  return Latin1(qvl::CellText(ColumnOf(item), value));
}
}  // namespace qvlgui
