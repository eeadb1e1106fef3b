// The attribute row: value set by its owner (kept and marked when outside
// the range, silent), value moved
// by the user (keys and mouse, with one notification per change), whether
// the user moved it, and the highlight that follows the focus.
#include <QApplication>
#include <QLabel>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include "editors/AttributeRow.h"

using namespace qvlgui;

namespace {

// A row in a shown window, counting its notifications.
struct ShownRow {
  // Tests AttributeRow through its accessors, TrackBar, ValueLabel and NameLabel, and through its
  // OnChange callback. Owner calls such as SetValue and SetMax are tested on rows that are never
  // shown. Key clicks and mouse drags need ShownRow, a row inside a shown, active window. ShownRow
  // records each notified value in Reported and checks that the sender is its own row. The cases
  // cover values outside the range, which stay stored while the bar is clamped, the steps of arrow
  // and page keys, a drag that must not report the same value twice, the UserChanged flag, and the
  // name label's background that follows the focus.
  ShownRow() {
    Row = new AttributeRow(&Window);
    Row->SetMin(0);
    Row->SetMax(99);
    Row->SetAttributeName(QStringLiteral("Speed:"));
    // The check runs inside the notification, and each value is appended in the order it arrives,
    // so Reported can be compared as a whole list.
    Row->OnChange = [this](AttributeRow* sender) {
      QCOMPARE(sender, Row);
      Reported << sender->Value();
    };
    Window.resize(500, 40);
    Window.show();
    Window.activateWindow();
    // Key and mouse events reach the slider only in an active window, so every test that uses
    // ShownRow checks Ready first.
    Ready = QTest::qWaitForWindowActive(&Window);
  }
  QWidget Window;
  AttributeRow* Row;
  QList<int> Reported;
  bool Ready = false;
};

}  // namespace

class AttributeRowTest : public QObject {
  Q_OBJECT

 private slots:
  void settingValueKeepsItAndMarksItOutsideTheRange_data();
  void settingValueKeepsItAndMarksItOutsideTheRange();
  void movingTheBarReplacesAValueOutsideTheRange();
  void settingTheSameValueRefreshesSilently();
  void keysStepTheValueAndNotifyOncePerChange_data();
  void keysStepTheValueAndNotifyOncePerChange();
  void draggingNotifiesOncePerChange();
  void userChangedTellsUserMovesFromOwnerSets();
  void focusHighlightMovesBetweenRows();
};

void AttributeRowTest::settingValueKeepsItAndMarksItOutsideTheRange_data() {
  QTest::addColumn<int>("min");
  QTest::addColumn<int>("max");
  QTest::addColumn<int>("value");
  QTest::addColumn<int>("bar");
  QTest::addColumn<QString>("hint");
  // Each row gives the range, the owner's value, where the bar must sit and the expected tooltip;
  // an empty hint means the value lies inside the range. For 110 in 0..99, the bar clamps to 99
  // while Value and the label keep 110.
  QTest::newRow("above 99") << 0 << 99 << 110 << 99 << "110 is above the range 0..99; it stays stored until the bar is moved";
  QTest::newRow("large values hold 110") << 0 << 127 << 110 << 110 << "";
  QTest::newRow("above 127") << 0 << 127 << 200 << 127 << "200 is above the range 0..127; it stays stored until the bar is moved";
  QTest::newRow("below min") << 0 << 99 << -3 << 0 << "-3 is below the range 0..99; it stays stored until the bar is moved";
  QTest::newRow("inside") << 0 << 99 << 57 << 57 << "";
}

void AttributeRowTest::settingValueKeepsItAndMarksItOutsideTheRange() {
  QFETCH(int, min);
  QFETCH(int, max);
  QFETCH(int, value);
  QFETCH(int, bar);
  QFETCH(QString, hint);
  AttributeRow row;
  row.SetMin(min);
  row.SetMax(max);
  int notified = 0;
  // Any notification here fails the test, because values set by the owner stay silent.
  row.OnChange = [&notified](AttributeRow*) { ++notified; };
  row.SetValue(value);
  QCOMPARE(row.Value(), value);
  QCOMPARE(row.TrackBar()->value(), bar);
  QCOMPARE(row.ValueLabel()->text(), QString::number(value));
  QCOMPARE(row.OutsideRange(), !hint.isEmpty());
  QCOMPARE(row.ValueLabel()->toolTip(), hint);
  QCOMPARE(row.TrackBar()->toolTip(), hint);
  const QColor text = row.ValueLabel()->palette().color(QPalette::WindowText);
  // The mark is seen as a WindowText colour that differs from the name label's, and it must appear
  // exactly when a hint is expected.
  QCOMPARE(text != row.NameLabel()->palette().color(QPalette::WindowText), !hint.isEmpty());
  QCOMPARE(notified, 0);
  QVERIFY(!row.UserChanged());
}

void AttributeRowTest::movingTheBarReplacesAValueOutsideTheRange() {
  ShownRow shown;
  QVERIFY(shown.Ready);
  AttributeRow* row = shown.Row;
  row->SetValue(110);
  // At the end of the range the bar cannot go further: the value stays.
  QTest::keyClick(row->TrackBar(), Qt::Key_Right);
  QCOMPARE(row->Value(), 110);
  QVERIFY(!row->UserChanged());
  // Left moves the bar from the clamped 99 to 98. That replaces the stored 110 and is reported
  // once.
  QTest::keyClick(row->TrackBar(), Qt::Key_Left);
  QCOMPARE(shown.Reported, QList<int>{98});
  QCOMPARE(row->Value(), 98);
  QCOMPARE(row->ValueLabel()->text(), QStringLiteral("98"));
  QVERIFY(!row->OutsideRange());
  QVERIFY(row->ValueLabel()->toolTip().isEmpty());
  QVERIFY(row->UserChanged());
  // A range that comes to hold the owner's value shows it plainly.
  row->SetValue(110);
  // Raising the maximum to 127 brings 110 inside the range, so the bar moves to 110 and the mark
  // and tooltip clear.
  row->SetMax(127);
  QCOMPARE(row->TrackBar()->value(), 110);
  QVERIFY(!row->OutsideRange());
  QVERIFY(row->ValueLabel()->toolTip().isEmpty());
}

void AttributeRowTest::settingTheSameValueRefreshesSilently() {
  AttributeRow row;
  row.SetMax(99);
  row.SetValue(40);
  int notified = 0;
  row.OnChange = [&notified](AttributeRow*) { ++notified; };
  // The label is spoiled by hand, so the second SetValue(40) shows that an unchanged value still
  // rewrites the label.
  row.ValueLabel()->setText(QStringLiteral("stale"));
  row.SetValue(40);
  QCOMPARE(row.ValueLabel()->text(), QStringLiteral("40"));
  QCOMPARE(notified, 0);
}

void AttributeRowTest::keysStepTheValueAndNotifyOncePerChange_data() {
  QTest::addColumn<int>("start");
  QTest::addColumn<int>("key");
  QTest::addColumn<int>("presses");
  QTest::addColumn<QList<int>>("reported");
  // Arrow keys step by 1 and page keys by 5, with one report per press. A press that cannot move
  // the bar adds nothing, so from 97 two Page Ups report only 99, and from 1 three Lefts report
  // only 0.
  QTest::newRow("right") << 50 << int(Qt::Key_Right) << 2 << QList<int>{51, 52};
  QTest::newRow("left") << 50 << int(Qt::Key_Left) << 3 << QList<int>{49, 48, 47};
  QTest::newRow("up") << 50 << int(Qt::Key_Up) << 1 << QList<int>{51};
  QTest::newRow("page up") << 50 << int(Qt::Key_PageUp) << 2 << QList<int>{55, 60};
  QTest::newRow("page down") << 50 << int(Qt::Key_PageDown) << 1 << QList<int>{45};
  QTest::newRow("page up stops at max") << 97 << int(Qt::Key_PageUp) << 2 << QList<int>{99};
  QTest::newRow("left stops at min") << 1 << int(Qt::Key_Left) << 3 << QList<int>{0};
}

void AttributeRowTest::keysStepTheValueAndNotifyOncePerChange() {
  QFETCH(int, start);
  QFETCH(int, key);
  QFETCH(int, presses);
  QFETCH(QList<int>, reported);
  ShownRow shown;
  QVERIFY(shown.Ready);
  shown.Row->SetValue(start);
  // The data table stores the key as an int, and Qt::Key(key) turns it back into a key.
  for (int i = 0; i < presses; ++i) QTest::keyClick(shown.Row->TrackBar(), Qt::Key(key));
  QCOMPARE(shown.Reported, reported);
  QCOMPARE(shown.Row->Value(), reported.back());
  QCOMPARE(shown.Row->ValueLabel()->text(), QString::number(reported.back()));
}

void AttributeRowTest::draggingNotifiesOncePerChange() {
  ShownRow shown;
  QVERIFY(shown.Ready);
  shown.Row->SetValue(50);
  QSlider* bar = shown.Row->TrackBar();
  QStyleOptionSlider option;
  option.initFrom(bar);
  option.orientation = bar->orientation();
  option.minimum = bar->minimum();
  option.maximum = bar->maximum();
  option.sliderPosition = bar->value();
  option.sliderValue = bar->value();
  // The handle's rectangle comes from the slider's own style, so the drag starts on the handle
  // whichever style is running.
  const QRect handle = bar->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, bar);
  QPoint at = handle.center();
  QTest::mousePress(bar, Qt::LeftButton, {}, at);
  // Six moves of 2 pixels, 12 in all. How many values that crosses depends on the slider's width,
  // so the checks below ask only for growth, a final report and no repeats.
  for (int i = 0; i < 6; ++i) {
    at.rx() += 2;
    QTest::mouseMove(bar, at);
  }
  QTest::mouseRelease(bar, Qt::LeftButton, {}, at);
  QVERIFY(shown.Row->Value() > 50);
  QVERIFY(!shown.Reported.isEmpty());
  // The last report equals the final value, so no change goes unreported.
  QCOMPARE(shown.Reported.back(), shown.Row->Value());
  // Each notification stands for a new value: none repeats the one before.
  for (int i = 1; i < shown.Reported.size(); ++i) QVERIFY(shown.Reported[i] != shown.Reported[i - 1]);
  QVERIFY(shown.Row->UserChanged());
}

void AttributeRowTest::userChangedTellsUserMovesFromOwnerSets() {
  ShownRow shown;
  QVERIFY(shown.Ready);
  AttributeRow* row = shown.Row;
  row->SetValue(99);
  QVERIFY(!row->UserChanged());
  // A narrower range that moves the bar is the owner's doing, not the
  // user's; the owner's value stays the row's.
  row->SetMax(80);
  // SetMax(80) clamps the bar to 80 but keeps Value at 99, now marked as outside the range.
  QCOMPARE(row->TrackBar()->value(), 80);
  QCOMPARE(row->Value(), 99);
  QVERIFY(row->OutsideRange());
  QVERIFY(!row->UserChanged());
  // Left from the clamped 80 is a real move and sets UserChanged; the next SetValue(10) by the
  // owner clears it again.
  QTest::keyClick(row->TrackBar(), Qt::Key_Left);
  QVERIFY(row->UserChanged());
  row->SetValue(10);
  QVERIFY(!row->UserChanged());
  // A key that cannot move the bar is no change.
  row->SetValue(0);
  // At 0, the minimum, Left cannot move the bar, so there is no change.
  QTest::keyClick(row->TrackBar(), Qt::Key_Left);
  QVERIFY(!row->UserChanged());
}

void AttributeRowTest::focusHighlightMovesBetweenRows() {
  QWidget window;
  auto* first = new AttributeRow;
  auto* second = new AttributeRow;
  // A plain focusable widget ahead of the rows gives Tab a starting point outside them.
  auto* button = new QWidget;
  button->setFocusPolicy(Qt::StrongFocus);
  auto* layout = new QVBoxLayout(&window);
  layout->addWidget(button);
  layout->addWidget(first);
  layout->addWidget(second);
  window.show();
  window.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&window));
  button->setFocus();
  // A row without focus shows its name on the Button role; the focused row's name uses Highlight.
  QCOMPARE(first->NameLabel()->backgroundRole(), QPalette::Button);

  QTest::keyClick(button, Qt::Key_Tab);
  QVERIFY(first->TrackBar()->hasFocus());
  QCOMPARE(first->NameLabel()->backgroundRole(), QPalette::Highlight);
  QCOMPARE(second->NameLabel()->backgroundRole(), QPalette::Button);

  QTest::keyClick(first->TrackBar(), Qt::Key_Tab);
  QVERIFY(second->TrackBar()->hasFocus());
  QCOMPARE(first->NameLabel()->backgroundRole(), QPalette::Button);
  QCOMPARE(second->NameLabel()->backgroundRole(), QPalette::Highlight);

  // Clicking a bar brings the highlight with the focus.
  QTest::mouseClick(first->TrackBar(), Qt::LeftButton, {}, QPoint(2, first->TrackBar()->height() / 2));
  QVERIFY(first->TrackBar()->hasFocus());
  QCOMPARE(first->NameLabel()->backgroundRole(), QPalette::Highlight);
  QCOMPARE(second->NameLabel()->backgroundRole(), QPalette::Button);
}

QTEST_MAIN(AttributeRowTest)
#include "AttributeRowTest.moc"
