// The row view of the player grid; the grid shows two of them: the frozen
// "Players" band and the scrolling rest.
#pragma once

#include <QTreeView>
#include <functional>
#include <memory>

namespace qvlgui {

class GridHeader;


// A tree view showing the grid's rows: read-only, whole rows selected,
// odd rows in the button-face colour. Group rows are drawn across the whole
// row; the view that carries the tree (SetShowsGroupText) draws their
// expand arrow and text, the other one only their background. The current
// row keeps its focus rectangle when the view has no focus, so that the
// row stays marked in both views at once.
//
// Every key that moves the current row selects the row it moves to (Shift
// extends the selection instead), with or without Ctrl, so the focus frame
// never parts from the selection. Left and Right move the current column
// (on group rows they close and open the group, as in any tree).
class GridView : public QTreeView {
  Q_OBJECT

 public:
  explicit GridView(QWidget* parent = nullptr);

  // Makes this view a second window on other's rows: one selection, one
  // current row, and one row that Shift selections grow from (where the
  // last plain click or move ended, in either view).
  void ShareSelectionWith(GridView* other);

  GridHeader* Header() const;
  void SetShowsGroupText(bool shows);
  bool ShowsGroupText() const { return FShowsGroupText; }
  // What Ctrl+A does: the grid selects rows inside collapsed groups too.
  void SetSelectAllHandler(std::function<void()> handler) { FSelectAll = std::move(handler); }
  void selectAll() override;

  // The background of group rows and of the indentation in front of the
  // rows they hold.
  QColor GroupBackground() const;

  void keyboardSearch(const QString& search) override;
  void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;

 signals:
  // Enter or Return on a row (the view's own handling of the key is left
  // to group rows, which it opens and closes).
  void rowActivated(const QModelIndex& index);
  // Shift+F10 or the Menu key: the pop-up menu for the current row, at pos
  // in viewport coordinates.
  void menuKeyPressed(const QPoint& pos);
  // Left (-1) or Right (+1) on a data row: the current column is to move
  // to its neighbour on screen, which the grid finds across both views.
  void columnStepRequested(int step);

 protected:
  void drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  void drawBranches(QPainter* painter, const QRect& rect, const QModelIndex& index) const override;
  void changeEvent(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                       const QEvent* event = nullptr) const override;
  void setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command) override;
  void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
  void scrollContentsBy(int dx, int dy) override;

 private:
  void DrawGroupRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const;
  void ApplyRowColours();
  // The leftmost column the view shows whose left edge is in sight, or its
  // first shown column; -1 when it shows none.
  int ShownColumn() const;
  // Moves the current index, in its row, to a column this view shows.
  void ShowCurrentColumn();
  // The whole width of index's row in the viewport; empty when the row is
  // not laid out (inside a closed group).
  QRect RowRect(const QModelIndex& index) const;
  // The rows from one index to the other in the order the view lists them.
  QItemSelection RowsBetween(const QModelIndex& from, const QModelIndex& to) const;

  bool FShowsGroupText = false;
  bool FDoubleClicked = false;
  std::function<void()> FSelectAll;
  std::shared_ptr<QPersistentModelIndex> FAnchor = std::make_shared<QPersistentModelIndex>();
};

}  // namespace qvlgui
