// One row of the player editor's Attributes tab: the attribute's name, its
// value as a number and a track bar that sets it. The row knows nothing of
// players or files; its owner gives it a name, a range and a value and
// takes the value back.
#pragma once

#include <QFrame>
#include <QString>
#include <functional>
#include <optional>

class QLabel;
class QSlider;

namespace qvlgui {

class AttributeRow : public QFrame {
  Q_OBJECT

 public:
  // Design size; the owner may widen the row, which moves the value and the
  // bar to the right and gives the name more room. The bar takes 28 pixels
  // of the height, so an owner may also stack rows closer than this.
  static constexpr int DesignWidth = 418;
  static constexpr int DesignHeight = 31;

  explicit AttributeRow(QWidget* parent = nullptr);

  void SetAttributeName(const QString& name);
  QString AttributeName() const;
  void SetMin(int min);
  void SetMax(int max);
  int Min() const;
  int Max() const;

  // The row's value. Setting it raises no OnChange and refreshes the label
  // even when the bar stays. A value outside Min..Max (an attribute stored
  // as 110 where the range ends at 99) puts the bar at the nearer end but
  // is kept: the label shows it, marked as outside the range, and Value
  // returns it until the user moves the bar. A later range that holds it
  // shows it plainly.
  int Value() const;
  void SetValue(int value);

  // Whether the row holds a value outside its range, as set by its owner.
  bool OutsideRange() const;

  // True once the user has moved the bar since the value was last set by
  // code. An owner that must not touch values the user left alone asks
  // this before taking Value.
  bool UserChanged() const { return FUserChanged; }

  // The attribute number this row stands for; kept for the owner.
  int AttributeNumber = 0;
  // Raised when the user moves the bar, with this row as sender.
  std::function<void(AttributeRow*)> OnChange;

  QLabel* NameLabel() const { return FAttribute; }
  QLabel* ValueLabel() const { return FValue; }
  QSlider* TrackBar() const { return FTrackBar; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;

 private:
  void FTrackBarChange();
  // Puts the bar at FValueSet, as near as the range allows, and shows it.
  void ShowValueSet();
  void ShowValue();
  void FrameEnter();
  void FrameExit();
  void BuildLayout();

  QLabel* FAttribute;
  QLabel* FValue;
  QSlider* FTrackBar;
  bool FUpdating = false;
  bool FUserChanged = false;
  // The value the owner set, kept until the user moves the bar; the bar
  // holds it unless it lies outside the range.
  std::optional<int> FValueSet;
};

}  // namespace qvlgui
