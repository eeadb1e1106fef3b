// The banded player grid of a roster window: one row per player, the bands
// and 69 items of the grid column table (data/GridColumns.h), a "Players"
// band that stays at the left while the rest scrolls sideways, sorting by
// clicking a header, filter drop-downs in the headers, grouping by dragging
// headers into a group-by box, and hiding/showing columns and bands.
//
// The grid shows copies of player values made by FillGrid and PlayerChanged;
// every row remembers its player so the selection leads back to it.
#pragma once

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <vector>

#include "data/PlayerList.h"

class QAbstractItemModel;
class QMenu;
class QTreeView;

namespace qvlgui {

class FindBar;

class PlayerGrid : public QWidget {
  Q_OBJECT

 public:
  explicit PlayerGrid(QWidget* parent = nullptr);
  ~PlayerGrid() override;

  // Rebuilds every row from players, in list order (until the user sorts),
  // keeping the sort order, filters and grouping the user chose; the views
  // sort, filter, group and redraw once.
  void FillGrid(const qvl::PlayerList& players);

  // Rewrites the row of player, also when the filter hides it (the row then
  // shows the new values once the filter lets it through, and a row whose
  // new values pass the filter appears). Returns whether a row holds
  // player. filterChanged follows when the new values let the row through
  // the filter where the old ones did not, or the other way round.
  bool PlayerChanged(qvl::Player* player);
  // PlayerChanged for many players at once (an undo, a paste): their rows
  // are rewritten in one change, so the grid sorts, filters and groups once
  // instead of once per player.
  void PlayersChanged(const std::vector<qvl::Player*>& players);

  // The caption of attribute column number 1..31.
  void SetAttributeCaption(int number, const QString& caption);
  QString ColumnCaption(int item) const;

  // Data rows that pass the filter (group rows not counted).
  int VisibleRowCount() const;

  // The players of the selected data rows, in the order the view lists its
  // selected rows; group rows are skipped.
  std::vector<qvl::Player*> SelectedPlayers() const;
  void SelectAll();
  // Makes the rows of players the selection and nothing else (players
  // without a row, or hidden by the filter, are left out; none clears the
  // selection). The current row stays.
  void SelectPlayers(const std::vector<qvl::Player*>& players);

  // The players of all data rows in the order the view lists them, rows
  // of collapsed groups included (what an export writes).
  std::vector<qvl::Player*> VisiblePlayers() const;
  // The items of the columns on screen, left to right, the frozen band
  // first (what an export writes as columns).
  QList<int> VisibleColumns() const;
  // The width in pixels the column has on screen (what an export gives the
  // workbook's column), or -1 for an item outside 0..68.
  int ColumnWidth(int item) const;

  // What the user does with the mouse, for menus and tests. item is the
  // column's item index (0..68).
  //
  // Sorting orders the rows by the column's stored values (codes, numbers,
  // texts without regard to case); equal values keep list order. item -1
  // returns to list order.
  void SortByColumn(int item, Qt::SortOrder order);
  int SortColumn() const;  // -1: list order
  Qt::SortOrder SortOrder() const;
  // Filters: several texts of one column admit a row showing any of them;
  // filters on several columns must all admit it. filterChanged follows
  // every change.
  QStringList FilterValueTexts(int item) const;            // the column's distinct values as display texts, in value order, over all rows
  void SetColumnFilter(int item, const QStringList& texts);  // show rows whose text is one of texts; empty texts: no filter
  QStringList ColumnFilter(int item) const;                 // the texts set for the column, empty when none
  void ClearColumnFilter(int item);
  void ClearAllFilters();
  // Grouping: one level per column, outermost first; a grouping column
  // leaves the header while it groups. New groups start collapsed.
  void GroupByColumn(int item);  // adds a grouping level
  void UngroupColumn(int item);
  void UngroupAll();
  QList<int> GroupedColumns() const;
  void ExpandAllGroups();
  void CollapseAllGroups();
  void SetGroupByBoxVisible(bool visible);
  bool IsGroupByBoxVisible() const;
  // Whether the user shows a column or a band. A column is on screen when
  // it and its band are shown; IsColumnVisible reports the column's own
  // choice. PlayerCol is never shown.
  void SetColumnVisible(int item, bool visible);
  bool IsColumnVisible(int item) const;
  void SetBandVisible(int band, bool visible);
  bool IsBandVisible(int band) const;

  // The layout the editor keeps between runs (shown columns and bands, the
  // columns' order and widths, the sort, the grouping; not the filters),
  // as one line of text, or empty when it is the built-in layout.
  QString LayoutText() const;
  // Takes a layout that LayoutText gave, in this run or an earlier one. An
  // empty text, or one that is not such a layout, gives the built-in
  // layout; columns the text does not know are skipped. layoutEdited does
  // not follow.
  void RestoreLayout(const QString& text);
  // Back to the built-in layout (the column chooser's "Reset Layout").
  void ResetLayout();

  // The column the keyboard commands of the row menu work on: the current
  // cell's column, which Left and Right move across the columns on screen
  // (both panes), marked in its header; -1 when no column is on screen.
  int CurrentColumn() const;
  // Opens the column's filter drop-down under its caption, with the
  // keyboard in its value list (arrow keys move, Space ticks, Esc closes).
  void ShowFilterDropDown(int item);
  // Opens the column chooser (the menu of the button at the header's left).
  void ShowColumnChooser();

  // Puts the keyboard focus on the rows, the current row on the first one
  // (without selecting it), as a freshly opened roster wants.
  void FocusFirstRow();

  // Finding players (Search > "Search for players..."): shows the find bar
  // above the rows with the keyboard in its text (see grid/FindBar.h). The
  // bar is made on first use; FindBarWidget is null until then.
  void ShowFindBar();
  FindBar* FindBarWidget() const;
  // A filter on the players themselves beside the column filters (the
  // find bar's "Show only matches"): rows whose player it refuses are
  // hidden, and a rewritten row is asked again. An empty function removes
  // it. filterChanged follows.
  void SetPlayerFilter(std::function<bool(const qvl::Player&)> accepts);
  // Makes player's row the current row and the only one selected, opens
  // the groups around it and scrolls it into view, keeping the current
  // column. Returns false, changing nothing, when no row shows player.
  bool ShowPlayer(qvl::Player* player);
  // The player of the current row; null without one or on a group row.
  qvl::Player* CurrentPlayer() const;

  // The pop-up menu shown on a right click over the rows, and on Shift+F10
  // or the Menu key with its first command highlighted (not owned). The
  // grid adds its column commands at its end, for the keyboard: sorting,
  // filtering and grouping by the current column, and choosing columns.
  void SetRowMenu(QMenu* menu);

  // The model the views show (group rows included; roles in
  // grid/GridRoles.h), the scrolling view and the frozen "Players"
  // view, for exports, tests and benchmarks.
  QAbstractItemModel* ViewModel() const;
  QTreeView* MainView() const;
  QTreeView* FrozenView() const;

 signals:
  void selectionChanged();
  void filterChanged();
  // A data row was double-clicked, or Enter was pressed on one (which
  // then is selected).
  void rowDoubleClicked();
  // The user changed the layout (see LayoutText): a column shown, hidden,
  // moved or resized, a band shown, hidden or moved, the sort, the grouping,
  // or Reset Layout.
  void layoutEdited();

 private:
  class Private;
  Private* FImpl;
};

}  // namespace qvlgui
