// The filter bar of the player grid, below the rows.
#pragma once

#include <QFrame>
#include <QString>

class QLabel;
class QToolButton;

namespace qvlgui {

// The strip below the rows that says which filters are active, with a
// button that clears them all; hidden while nothing is filtered.
class FilterBar : public QFrame {
  Q_OBJECT

 public:
  explicit FilterBar(QWidget* parent = nullptr);
  void SetText(const QString& text);
  QString Text() const;

 signals:
  void clearRequested();

 private:
  QLabel* FText;
  QToolButton* FClear;
};

}  // namespace qvlgui
