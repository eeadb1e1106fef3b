// Tools > Attribute Charts driven through the main window on the demo
// roster: the charts follow the grid's filter and edits as they happen,
// "Selected players only" narrows them to the selection, a click on a
// position's box selects that position's shown rows, and the chart saves
// as PNG and SVG (a file that cannot be written is named) and copies. The
// chart paints with the palette it is given, light or dark.
#include <QCheckBox>
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QListWidget>
#include <QPushButton>
#include <QtTest>
#include <numeric>

#include "data/AttributeStatistics.h"
#include "data/DemoSave.h"
#include "data/FileIO.h"
#include "data/GridColumns.h"
#include "editors/AttributeChart.h"
#include "grid/PlayerGrid.h"
#include "shell/AttributeChartsWindow.h"
#include "shell/MainWindow.h"
#include "shell/Options.h"
#include "shell/RosterWindow.h"
#include "support/EditorSession.h"
#include "support/GridRows.h"
#include "support/SaveFixture.h"
#include "support/ScriptedDialogs.h"

using namespace qvlgui;
using qvl::test::ScriptedDialogs;
using qvl::test::TempDir;

namespace {

// Drives the attribute charts window through Main, which opens the demo roster, triggers the
// charts action and keeps pointers to the roster window and its charts window. Tests change the
// grid with filters, selections and player edits, then compare the charted player list and figure
// with what the grid shows. Box statistics are recomputed with the data core's Summarize. Panel 0
// holds one box per position, keyed by position code, and panel 1 holds the histogram. Saving goes
// through ScriptedDialogs, which answers file dialogs and records errors. The palette test renders
// a hand-built figure straight to an image.
constexpr int kPositionItem = 2;
constexpr int kTierItem = 7;
constexpr int kWR = 3;  // position code

struct Main : qvl::test::EditorSession {
  RosterWindow* Roster = nullptr;
  AttributeChartsWindow* Charts = nullptr;

  Main() {
    Roster = OpenDemo();
    // If the demo fails to open, Charts stays null, and every test checks Charts before going on.
    if (!Roster) return;
    Action("AttributeChartsAction")->trigger();
    Charts = Roster->AttributeCharts();
    // The record is cleared after setup, so tests count only the errors and save requests they
    // cause themselves.
    Dialogs.ClearRecord();
  }
  PlayerGrid* Grid() const { return Roster->Grid(); }
  // at() makes a figure with fewer panels throw rather than read past the end.
  const ChartPanel& Boxes() const { return Charts->Chart()->Figure().Panels.at(0); }
  const ChartPanel& Bars() const { return Charts->Chart()->Figure().Panels.at(1); }
};

// Returns the grid's visible players in grid order. With a position given, it keeps only players
// at that position; -1 keeps all.
std::vector<qvl::Player*> Shown(const PlayerGrid* grid, int position = -1) {
  std::vector<qvl::Player*> players;
  for (qvl::Player* player : grid->VisiblePlayers())
    if (position < 0 || player->Position == position) players.push_back(player);
  return players;
}

int Sum(const std::vector<int>& counts) { return std::accumulate(counts.begin(), counts.end(), 0); }

// A point of the chart over the box of key, found as the user finds it.
QPoint PointOverBox(const AttributeChart* chart, int key) {
  const int y = chart->height() / 4;  // inside the upper panel, the box plot
  // Returns the leftmost x on that row whose BoxAt equals key, or (-1, -1) when no column does.
  for (int x = 0; x < chart->width(); ++x)
    if (chart->BoxAt(QPoint(x, y)) == key) return {x, y};
  return {-1, -1};
}

// Only Base, Text and Highlight are set, the three roles whose pixels the paint test checks.
QPalette DarkPalette() {
  QPalette dark;
  dark.setColor(QPalette::Base, QColor(30, 30, 30));
  dark.setColor(QPalette::Text, QColor(230, 230, 230));
  dark.setColor(QPalette::Highlight, QColor(58, 142, 230));
  return dark;
}

}  // namespace

class AttributeChartsTest : public QObject {
  Q_OBJECT

 private slots:
  void followsTheGridsFilterAndEdits();
  void selectedPlayersOnlyNarrowsToTheSelection();
  void clickOnABoxSelectsThePositionsShownRows();
  void savesAsPngAndSvgAndCopies();
  void paintsWithThePalette_data();
  void paintsWithThePalette();
};

void AttributeChartsTest::followsTheGridsFilterAndEdits() {
  Main m;
  QVERIFY(m.Charts);
  QVERIFY(QTest::qWaitForWindowExposed(m.Charts));
  // At first the charts show exactly the grid's visible players, on attribute 1, titled with the
  // first attribute column's caption.
  QCOMPARE(m.Charts->Players(), Shown(m.Grid()));
  QCOMPARE(m.Charts->Attribute(), 1);
  QCOMPARE(m.Charts->Chart()->Figure().Title, m.Grid()->ColumnCaption(qvl::kFirstAttributeItem));

  // The keyboard picks the attribute; the figures are the data core's.
  m.Charts->findChild<QListWidget*>(QStringLiteral("AttributeList"))->setFocus();
  // Down moves the list from attribute 1 to 2, and the title follows to the next column's caption.
  QTest::keyClick(m.Charts->findChild<QListWidget*>(QStringLiteral("AttributeList")), Qt::Key_Down);
  QCOMPARE(m.Charts->Attribute(), 2);
  QCOMPARE(m.Charts->Chart()->Figure().Title, m.Grid()->ColumnCaption(qvl::kFirstAttributeItem + 1));

  m.Grid()->SetColumnFilter(kPositionItem, {QStringLiteral("QB"), QStringLiteral("WR")});
  // The charts may update only after the filter call returns, so the comparison retries while
  // events are processed.
  QTRY_COMPARE(m.Charts->Players(), Shown(m.Grid()));
  const std::vector<qvl::Player*> receivers = Shown(m.Grid(), kWR);
  std::vector<const qvl::Player*> wr(receivers.begin(), receivers.end());
  // With QB and WR shown there are two boxes, and WR is the second. Its count, median and Q3 must
  // equal Summarize over attribute 2 of the same receivers.
  QCOMPARE(m.Boxes().Boxes.size(), size_t(2));
  const ChartBox& box = m.Boxes().Boxes[1];
  QCOMPARE(box.Label, QStringLiteral("WR"));
  QCOMPARE(box.Key, kWR);
  const qvl::ValueSummary expected = qvl::Summarize(qvl::AttributeValues(wr, 2));
  QCOMPARE(box.Summary.Count, expected.Count);
  QCOMPARE(box.Summary.Median, expected.Median);
  QCOMPARE(box.Summary.Q3, expected.Q3);
  // The histogram counts add up to the number of charted players, so every player falls into some
  // bar.
  QCOMPARE(Sum(m.Bars().Series.at(0).Counts), static_cast<int>(m.Charts->Players().size()));

  // An edit of a shown player redraws: the receivers' minimum follows.
  receivers.front()->SetAttribute(2, 1);
  m.Roster->PlayerChanged(receivers.front());
  // Attribute 2 of one receiver set to 1 and reported through PlayerChanged must bring the WR
  // box's minimum down to 1.0.
  QTRY_COMPARE(m.Boxes().Boxes[1].Summary.Min, 1.0);

  m.Grid()->ClearAllFilters();
  QTRY_COMPARE(m.Charts->Players().size(), static_cast<size_t>(m.Roster->GameSave()->Players.Count()));
  QVERIFY(m.Boxes().Boxes.size() > 2);

  // Hidden, the window does no work; shown again it catches up.
  m.Charts->hide();
  m.Grid()->SetColumnFilter(kPositionItem, {QStringLiteral("K")});
  QTest::qWait(50);
  // After 50 ms of events the hidden window still holds more players than the K filter leaves.
  QVERIFY(m.Charts->Players().size() > Shown(m.Grid()).size());
  m.Form.findChild<QAction*>(QStringLiteral("AttributeChartsAction"))->trigger();
  QCOMPARE(m.Roster->AttributeCharts(), m.Charts);  // one window per roster window
  // Once shown again the list matches with no retry, so the catching up is done by the time the
  // action returns.
  QCOMPARE(m.Charts->Players(), Shown(m.Grid()));
}

void AttributeChartsTest::selectedPlayersOnlyNarrowsToTheSelection() {
  Main m;
  QVERIFY(m.Charts);
  auto* box = m.Charts->findChild<QCheckBox*>(QStringLiteral("SelectedOnly"));
  QCOMPARE(box->text(), QStringLiteral("&Selected players only"));
  const std::vector<qvl::Player*> all = Shown(m.Grid());
  // The rows are picked out of grid order, and only these three players then feed the histogram.
  qvl::test::Select(m.Roster, {all[7], all[3], all[40]});
  QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(5, box->height() / 2));
  QVERIFY(m.Charts->SelectedOnly());
  // In the grid's order.
  QCOMPARE(m.Charts->Players(), (std::vector<qvl::Player*>{all[3], all[7], all[40]}));
  // Three charted players give histogram counts summing to 3.
  QCOMPARE(Sum(m.Bars().Series.at(0).Counts), 3);

  qvl::test::Select(m.Roster, {all[5]});
  // A new selection replaces the old one in the charts.
  QTRY_COMPARE(m.Charts->Players(), std::vector<qvl::Player*>{all[5]});
  // Selected rows the filter then hides are not charted.
  QVERIFY(all[5]->Position != 1);
  m.Grid()->SetColumnFilter(kPositionItem, {QStringLiteral("K")});
  // Once the K filter hides the selected row, nothing is charted, although the row stays selected.
  QTRY_VERIFY(m.Charts->Players().empty());

  m.Charts->SetSelectedOnly(false);
  // Switching the option off in code brings back every shown row at once.
  QCOMPARE(m.Charts->Players(), Shown(m.Grid()));
}

void AttributeChartsTest::clickOnABoxSelectsThePositionsShownRows() {
  Main m;
  QVERIFY(m.Charts);
  QVERIFY(QTest::qWaitForWindowExposed(m.Charts));
  // Filtering to Bronze narrows the grid; the WR rows left are exactly what a click on the WR box
  // must select.
  m.Grid()->SetColumnFilter(kTierItem, {QStringLiteral("Bronze")});
  QTRY_COMPARE(m.Charts->Players(), Shown(m.Grid()));
  const std::vector<qvl::Player*> bronzeReceivers = Shown(m.Grid(), kWR);
  QVERIFY(!bronzeReceivers.empty());

  AttributeChart* chart = m.Charts->Chart();
  const QPoint point = PointOverBox(chart, kWR);
  QVERIFY(point.x() >= 0);
  QTest::mouseClick(chart, Qt::LeftButton, Qt::NoModifier, point);
  // The click selects the shown WR rows in grid order, and the roster window's count agrees.
  QCOMPARE(m.Grid()->SelectedPlayers(), bronzeReceivers);
  QCOMPARE(m.Roster->SelectedCount(), static_cast<int>(bronzeReceivers.size()));
  // Outside the plot nothing is clicked.
  QCOMPARE(chart->BoxAt(QPoint(1, 1)), -1);
}

void AttributeChartsTest::savesAsPngAndSvgAndCopies() {
  Main m;
  QVERIFY(m.Charts);
  QVERIFY(QTest::qWaitForWindowExposed(m.Charts));
  AttributeChart* chart = m.Charts->Chart();
  const QString png = QString::fromStdString((m.Dir / "chart").string());  // the extension is added
  const QString svg = QString::fromStdString((m.Dir / "chart.svg").string());
  // Each queued name answers the next save dialog. SavePng gets a name without an extension and
  // SaveSvg one with it.
  m.Dialogs.QueueSaveFile(png);
  QTest::mouseClick(m.Charts->findChild<QPushButton*>(QStringLiteral("SavePng")), Qt::LeftButton);
  m.Dialogs.QueueSaveFile(svg);
  QTest::mouseClick(m.Charts->findChild<QPushButton*>(QStringLiteral("SaveSvg")), Qt::LeftButton);
  QCOMPARE(m.Dialogs.Errors(), QStringList());
  QCOMPARE(m.Dialogs.SaveRequests.size(), 2);
  // The name the dialog is offered ends in "Demo ", the chart title and .png.
  QVERIFY(m.Dialogs.SaveRequests[0].FileName.endsWith(QStringLiteral("Demo ") + chart->Figure().Title +
                                                       QStringLiteral(".png")));

  // .png was appended to the name given, so the image is loaded from that name plus the extension.
  const QImage image(png + QStringLiteral(".png"));
  // The PNG is in device pixels, the widget size times the device pixel ratio, and after format
  // conversion it matches ToImage pixel for pixel.
  QCOMPARE(image.size(), chart->size() * chart->devicePixelRatio());
  QCOMPARE(image, chart->ToImage().convertToFormat(image.format()));
  QFile file(svg);
  QVERIFY(file.open(QIODevice::ReadOnly));
  const QByteArray text = file.readAll();
  QVERIFY(text.contains("<svg"));
  QVERIFY(text.contains(chart->Figure().Title.toUtf8()));

  // A folder that does not exist: the message names the file.
  const QString missing = QString::fromStdString((m.Dir / "no folder" / "chart.png").string());
  m.Dialogs.QueueSaveFile(missing);
  QTest::mouseClick(m.Charts->findChild<QPushButton*>(QStringLiteral("SavePng")), Qt::LeftButton);
  // Saving into a folder that does not exist gives exactly one error, whose text contains the full
  // path.
  QCOMPARE(m.Dialogs.Errors().size(), 1);
  QVERIFY2(m.Dialogs.Errors()[0].contains(missing), qPrintable(m.Dialogs.Errors()[0]));

  // The clipboard is cleared first, so an image found afterwards can only come from CopyChart.
  QGuiApplication::clipboard()->clear();
  QTest::mouseClick(m.Charts->findChild<QPushButton*>(QStringLiteral("CopyChart")), Qt::LeftButton);
  // The copied image has the same pixel size as the saved PNG.
  QCOMPARE(QGuiApplication::clipboard()->image().size(), image.size());
}

void AttributeChartsTest::paintsWithThePalette_data() {
  QTest::addColumn<QPalette>("palette");
  QTest::newRow("light") << QPalette(Qt::white);
  QTest::newRow("dark") << DarkPalette();
}

void AttributeChartsTest::paintsWithThePalette() {
  QFETCH(QPalette, palette);
  ChartFigure figure;
  figure.Title = QStringLiteral("Speed");
  ChartPanel panel;
  panel.Kind = ChartKind::Histogram;
  panel.ValueCaption = QStringLiteral("Value");
  panel.CountCaption = QStringLiteral("Players");
  // The one panel's bars come from the data core's Histogram over four values, so the test needs
  // no roster.
  panel.Series = {{QStringLiteral("Players"), qvl::Histogram({10, 50, 52, 90}, 5, 99), false}};
  figure.Panels = {panel};
  QFont font(QStringLiteral("Arial"));
  font.setPixelSize(12);
  // At ratio 2.0 the image must be 600x400, double the requested 300x200.
  for (const qreal ratio : {1.0, 2.0}) {
    const QImage image = ChartImage(figure, QSize(300, 200), ratio, palette, font);
    QCOMPARE(image.size(), QSize(300, 200) * ratio);
    // The corner pixel shows the background is filled with exactly Base.
    QCOMPARE(image.pixelColor(0, 0), palette.color(QPalette::Base));
    // The texts and axes in Text, the bars in Highlight over Base.
    int ink = 0, bars = 0;
    const QColor text = palette.color(QPalette::Text);
    const QColor accent = palette.color(QPalette::Highlight);
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) {
        const QColor c = image.pixelColor(x, y);
        if (c == text) ++ink;
        if (c == accent) ++bars;
      }
    QVERIFY2(ink > 100, qPrintable(QString::number(ink)));
    QVERIFY2(bars > 10, qPrintable(QString::number(bars)));
  }
}

QTEST_MAIN(AttributeChartsTest)
#include "AttributeChartsTest.moc"
