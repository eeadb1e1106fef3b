// The group-by box of the player grid, above the rows.
#pragma once

#include <QFrame>
#include <QList>
#include <QPair>
#include <QString>

class QHBoxLayout;
class QToolButton;

namespace qvlgui {

// The box above the rows that takes column captions dragged from the
// header and shows the grouping columns as chips, in level order.
class GroupByBox : public QFrame {
  Q_OBJECT

 public:
  explicit GroupByBox(QWidget* parent = nullptr);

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

}  // namespace qvlgui
