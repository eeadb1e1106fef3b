// The group-by box of the player grid, above the rows.
#pragma once

#include <QColor>
#include <QFrame>
#include <QList>
#include <QPair>
#include <QString>

class QHBoxLayout;
class QToolButton;

namespace qvlgui {

// The box above the rows that takes column captions dragged from the
// header and shows the grouping columns as chips, in level order.
// The contrast ratio of two colours as the web's accessibility guidelines
// define it: 1 (the same) to 21 (black on white).
double ContrastRatio(const QColor& a, const QColor& b);

class GroupByBox : public QFrame {
  Q_OBJECT

 public:
  explicit GroupByBox(QWidget* parent = nullptr);

  // The grouping columns: item index and caption, outermost first.
  void SetGroups(const QList<QPair<int, QString>>& groups);
  QList<QToolButton*> Chips() const { return FChips; }

  static QString HintText() { return QStringLiteral("Drag a column header here to group by that column"); }
  // The colour of the hint: the palette's text colour softened towards the
  // box's background, as far as a contrast of 4.5:1 against it allows.
  QColor HintColor() const;

 signals:
  void columnDropped(int item);
  void chipClicked(int item, const QPoint& globalPos);
  // A chip was dragged out of the box and dropped where nothing took it.
  void chipDraggedAway(int item);

 protected:
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void StartChipDrag(QToolButton* chip);

  QPoint FPressPos;
  QHBoxLayout* FLayout;
  QList<QToolButton*> FChips;
};

}  // namespace qvlgui
