// The layout of the player grid that the editor keeps between runs: which
// columns and bands show, the columns' order and widths, the sort and the
// grouping, and its one-line text form for the options file.
#pragma once

#include <QList>
#include <QString>
#include <array>
#include <optional>
#include <vector>

#include "data/GridColumns.h"

namespace qvlgui {

// The width of a column whose table entry leaves it to the grid, where its
// band does not share out a width of its own.
inline constexpr int kGridDefaultColumnWidth = 64;

struct GridLayoutState {
  // Every item once, left to right; the bands' columns stay together and
  // the bands fixed at the left come first.
  std::vector<int> Order;
  std::array<int, qvl::kGridColumnCount> Widths{};
  // The column's own choice; a column is on screen when its band shows too.
  std::array<bool, qvl::kGridColumnCount> Shown{};
  std::array<bool, qvl::kGridBandCount> BandShown{};
  int SortItem = -1;  // -1: list order
  bool SortDescending = false;
  QList<int> Groups;  // outermost first

  // The layout of a freshly built grid, from the grid column table.
  static GridLayoutState BuiltIn();

  // One line, at most a few hundred characters over the column keys:
  //   1;columns=FirstNameCol:122,...,-PlayerTypeCol:54,...;hiddenbands=Info;sort=TierCol:d;group=PosCol
  // The version comes first; columns are named by their keys in the column
  // table (never by caption: attribute captions change with the attribute
  // name file), "-" marks a hidden column, bands by their captions.
  // The text is never longer than kMaxTextLength (what the options file
  // keeps of a line): grouping levels that would not fit are left out, the
  // innermost first.
  static constexpr qsizetype kMaxTextLength = 2047;
  QString ToText() const;
  // The layout text reads: unknown columns, bands and parts are skipped,
  // columns the text leaves out keep their built-in place (at the end of
  // their band), width and visibility. Returns nothing for a text that is
  // not this format (another version, a part without "=", a width that is
  // no number in 0..4000, a sort order that is neither "a" nor "d").
  static std::optional<GridLayoutState> FromText(const QString& text);

  bool operator==(const GridLayoutState&) const = default;
};

}  // namespace qvlgui
