// The widgets the player grid is made of besides its header: the row view
// (two of them: the frozen "Players" band and the scrolling rest), the
// group-by box above the rows and the filter bar below them.
#pragma once

#include <QFrame>
#include <QList>
#include <QPair>
#include <QTreeView>
#include <functional>

class QLabel;
class QHBoxLayout;
class QToolButton;

namespace qvlgui {

class TGridHeader;

// A tree view showing the grid's rows: read-only, whole rows selected,
// odd rows in the button-face colour. Group rows are drawn across the whole
// row; the view that carries the tree (SetShowsGroupText) draws their
// expand arrow and text, the other one only their background. The current
// row keeps its focus rectangle when the view has no focus, so that the
// row stays marked in both views at once.
class TGridView : public QTreeView {
  Q_OBJECT

 public:
  explicit TGridView(QWidget* parent = nullptr);

  TGridHeader* GridHeader() const;
  void SetShowsGroupText(bool shows);
  bool ShowsGroupText() const { return FShowsGroupText; }
  // What Ctrl+A does: the grid selects rows inside collapsed groups too.
  void SetSelectAllHandler(std::function<void()> handler) { FSelectAll = std::move(handler); }
  void selectAll() override;

  // The background of group rows and of the indentation in front of the
  // rows they hold.
  QColor GroupBackground() const;

 protected:
  void drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  void drawBranches(QPainter* painter, const QRect& rect, const QModelIndex& index) const override;
  void changeEvent(QEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  void DrawGroupRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const;
  void ApplyRowColours();

  bool FShowsGroupText = false;
  bool FDoubleClicked = false;
  std::function<void()> FSelectAll;
};

// The box above the rows that takes column captions dragged from the
// header and shows the grouping columns as chips, in level order.
class TGroupByBox : public QFrame {
  Q_OBJECT

 public:
  explicit TGroupByBox(QWidget* parent = nullptr);

  // The grouping columns: item index and caption, outermost first.
  void SetGroups(const QList<QPair<int, QString>>& groups);
  QList<QToolButton*> Chips() const { return FChips; }

  static QString HintText() { return QStringLiteral("Drag a column header here to group by that column"); }

 signals:
  void columnDropped(int item);
  void chipClicked(int item, const QPoint& globalPos);

 protected:
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  QHBoxLayout* FLayout;
  QList<QToolButton*> FChips;
};

// The strip below the rows that says which filters are active, with a
// button that clears them all; hidden while nothing is filtered.
class TFilterBar : public QFrame {
  Q_OBJECT

 public:
  explicit TFilterBar(QWidget* parent = nullptr);
  void SetText(const QString& text);
  QString Text() const;

 signals:
  void clearRequested();

 private:
  QLabel* FText;
  QToolButton* FClear;
};

}  // namespace qvlgui
