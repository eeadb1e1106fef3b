/*
 * Builds the charts window and keeps its chart in step with a PlayerGrid. Every grid signal that
 * can change the charted players goes to GridChanged, which only marks the data stale and, while
 * the window is visible, starts a short single-shot timer. Refresh then reads the players,
 * computes the statistics once, updates the count line and calls ShowFigure. ShowFigure rebuilds
 * the figure for the current attribute from the stored players and statistics without reading the
 * grid again, so changing the attribute or the maximum value costs no recomputation. A hidden
 * window stays stale until showEvent refreshes it.
 */
#include "shell/AttributeChartsWindow.h"

#include <QAbstractItemModel>
#include <QBuffer>
#include <QCheckBox>
#include <QClipboard>
#include <QFileInfo>
#include <QDir>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QImageWriter>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>
#include <span>

#include "data/FileIO.h"
#include "data/GridColumns.h"
#include "data/Vocabularies.h"
#include "editors/AttributeChart.h"
#include "grid/PlayerGrid.h"
#include "shell/Modules.h"
#include "shell/RosterWindow.h"
#include "util/ScreenFit.h"
#include "util/UserDialogs.h"

namespace qvlgui {

namespace {

// The grid's changes come in bursts (a rewrite of rows, then the filter's
// count); one redraw follows them.
constexpr int kRefreshDelayMs = 20;
// The same width goes both to qvl::Histogram, which counts the values, and to the histogram panel
// that draws them.
constexpr int kBinWidth = 5;

// Codes inside qvl::PositionNames get their name; any other code, negative or past the end, shows
// as its number (99 gives "99"), so a box for an unknown position still has a caption.
QString PositionLabel(int code) {
  if (code >= 0 && static_cast<size_t>(code) < qvl::PositionNames.size()) {
    const std::string_view name = qvl::PositionNames[static_cast<size_t>(code)];
    // The explicit length is passed because a string_view need not end in a null character.
    return QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
  }
  return QString::number(code);
}

// Qt SVG is loaded with the SVG writer (qvlsvgwriter beside the program)
// when a chart is first saved as SVG, not at every start of the editor.
QByteArray SvgOf(const ChartFigure& figure, const QSize& size, const QPalette& palette, const QFont& font) {
  using SvgWriter = void (*)(const QSize&, const QString&, const std::function<void(QPainter&)>&, QByteArray*);
  // The function is looked up on each SVG save. PaintChart repaints the figure at the chart
  // widget's size onto whatever painter the writer supplies, rather than copying the widget's
  // pixels.
  const auto write = ModuleFunction<SvgWriter>("qvlsvgwriter", "SVG writer", "QvlSvgOf");
  QByteArray svg;
  write(size, figure.Title, [&](QPainter& painter) {
    PaintChart(painter, QRectF(QPointF(0, 0), QSizeF(size)), figure, palette, font);
  }, &svg);
  return svg;
}

// Encodes the image as PNG in memory; SaveChart then writes the bytes to disk in a single call.
QByteArray PngOf(const QImage& image) {
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, "png");
  writer.write(image);
  return buffer.data();
}

}  // namespace

AttributeChartsWindow::AttributeChartsWindow(PlayerGrid* grid, QWidget* parent)
    : QWidget(parent, Qt::Window), FGrid(grid) {
  setObjectName(QStringLiteral("AttributeChartsWindow"));
  setWindowTitle(QStringLiteral("Attribute Charts"));

  auto* attributeLabel = new QLabel(QStringLiteral("&Attribute"), this);
  FAttributes = new QListWidget(this);
  FAttributes->setObjectName(QStringLiteral("AttributeList"));
  attributeLabel->setBuddy(FAttributes);
  // The list is fixed at 24 average character widths, so the chart takes all the extra width.
  FAttributes->setFixedWidth(fontMetrics().averageCharWidth() * 24);
  FSelectedOnly = new QCheckBox(QStringLiteral("&Selected players only"), this);
  FSelectedOnly->setObjectName(QStringLiteral("SelectedOnly"));
  FCount = new QLabel(this);
  FCount->setObjectName(QStringLiteral("PlayerCount"));
  FCount->setWordWrap(true);
  FChart = new AttributeChart(this);
  FChart->setObjectName(QStringLiteral("Chart"));
  FChart->setToolTip(QString());
  FSavePng = new QPushButton(QStringLiteral("Save as &PNG..."), this);
  FSavePng->setObjectName(QStringLiteral("SavePng"));
  FSaveSvg = new QPushButton(QStringLiteral("Save as S&VG..."), this);
  FSaveSvg->setObjectName(QStringLiteral("SaveSvg"));
  FCopy = new QPushButton(QStringLiteral("&Copy"), this);
  FCopy->setObjectName(QStringLiteral("CopyChart"));
  FCopy->setToolTip(QStringLiteral("Copy the chart to the clipboard as a picture"));

  auto* left = new QVBoxLayout;
  left->addWidget(attributeLabel);
  left->addWidget(FAttributes, 1);
  left->addWidget(FSelectedOnly);
  left->addWidget(FCount);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(FSavePng);
  buttons->addWidget(FSaveSvg);
  buttons->addWidget(FCopy);
  auto* right = new QVBoxLayout;
  right->addWidget(FChart, 1);
  right->addLayout(buttons);
  auto* layout = new QHBoxLayout(this);
  layout->addLayout(left);
  layout->addLayout(right, 1);

  // Single-shot: each GridChanged restarts the 20 ms wait, so a burst of signals arriving closer
  // together than that ends in a single Refresh after the last one.
  FRefreshTimer = new QTimer(this);
  FRefreshTimer->setSingleShot(true);
  FRefreshTimer->setInterval(kRefreshDelayMs);
  connect(FRefreshTimer, &QTimer::timeout, this, &AttributeChartsWindow::Refresh);

  // The list is filled before currentRowChanged is connected, so selecting its first row does not
  // call ShowFigure yet; the first figure comes from Refresh when the window is shown, since
  // FStale starts out true.
  FillAttributeList();
  connect(FAttributes, &QListWidget::currentRowChanged, this, &AttributeChartsWindow::ShowFigure);
  // Switching between shown and selected players changes the player set, so the window refreshes
  // at once instead of waiting for the timer.
  connect(FSelectedOnly, &QCheckBox::toggled, this, &AttributeChartsWindow::Refresh);
  connect(FChart, &AttributeChart::boxClicked, this, &AttributeChartsWindow::SelectPosition);
  connect(FSavePng, &QPushButton::clicked, this, [this] { util::RunCommand(this, [this] { SavePng(); }); });
  connect(FSaveSvg, &QPushButton::clicked, this, [this] { util::RunCommand(this, [this] { SaveSvg(); }); });
  connect(FCopy, &QPushButton::clicked, this, &AttributeChartsWindow::CopyChart);

  // Whatever changes what the grid shows: its filters, its rows' values
  // (an edit, an undo, a new fill), its selection.
  connect(FGrid, &PlayerGrid::filterChanged, this, &AttributeChartsWindow::GridChanged);
  // Without the check, every selection change would recompute a chart of the visible players that
  // did not change.
  connect(FGrid, &PlayerGrid::selectionChanged, this, [this] {
    if (FSelectedOnly->isChecked()) GridChanged();
  });
  QAbstractItemModel* model = FGrid->ViewModel();
  connect(model, &QAbstractItemModel::modelReset, this, &AttributeChartsWindow::GridChanged);
  connect(model, &QAbstractItemModel::layoutChanged, this, &AttributeChartsWindow::GridChanged);
  connect(model, &QAbstractItemModel::dataChanged, this, &AttributeChartsWindow::GridChanged);
  connect(model, &QAbstractItemModel::rowsInserted, this, &AttributeChartsWindow::GridChanged);
  connect(model, &QAbstractItemModel::rowsRemoved, this, &AttributeChartsWindow::GridChanged);
}

// Row r (counting from 0) holds attribute number r + 1, whose grid column is kFirstAttributeItem +
// r; Attribute and SetAttribute rely on this offset of one.
void AttributeChartsWindow::FillAttributeList() {
  for (int number = 1; number <= qvl::kAttributeCount; ++number)
    FAttributes->addItem(FGrid->ColumnCaption(qvl::kFirstAttributeItem + number - 1));
  FAttributes->setCurrentRow(0);
}

void AttributeChartsWindow::SetSaveFileName(const QString& fileName) {
  FSaveFileName = fileName;
  // Only the file name part goes into the title: "/saves/team.dat" gives "Attribute Charts -
  // team.dat".
  setWindowTitle(QStringLiteral("Attribute Charts - ") + QFileInfo(fileName).fileName());
}

void AttributeChartsWindow::SetMaxValue(int value) {
  // An unchanged maximum returns early and skips a redraw; a new one only rebuilds the figure,
  // because the statistics do not depend on it.
  if (value == FMaxValue) return;
  FMaxValue = value;
  ShowFigure();
}

void AttributeChartsWindow::ShowBeside(QWidget* owner) {
  // FPlaced makes only the first call size and place the window; later calls leave it where the
  // user put it.
  if (!FPlaced) {
    FPlaced = true;
    resize(sizeHint());
    // Beside the owner's window; showEvent keeps it on the screen, over
    // the window's right part where the screen has no room beside it.
    const QRect frame = owner->window()->frameGeometry();
    // QRect::right() is the last pixel column inside the frame, so adding 1 gives the first column
    // just outside it.
    move(frame.right() + 1, frame.top());
  }
  show();
  raise();
  activateWindow();
  FAttributes->setFocus();
}

void AttributeChartsWindow::showEvent(QShowEvent* event) {
  // The chart refreshes here rather than through the timer, because GridChanged does not start the
  // timer while the window is hidden.
  util::FitToScreen(this, util::ScreenPlacement::Kept);
  QWidget::showEvent(event);
  if (FStale) Refresh();
}

void AttributeChartsWindow::SetAttribute(int number) { FAttributes->setCurrentRow(number - 1); }

// With no current row, currentRow is -1 and this returns 0, which ShowFigure then ignores.
int AttributeChartsWindow::Attribute() const { return FAttributes->currentRow() + 1; }

void AttributeChartsWindow::SetSelectedOnly(bool selectedOnly) { FSelectedOnly->setChecked(selectedOnly); }

bool AttributeChartsWindow::SelectedOnly() const { return FSelectedOnly->isChecked(); }

void AttributeChartsWindow::GridChanged() {
  // While the window is hidden only the flag is set, so no statistics are computed until
  // showEvent.
  FStale = true;
  if (isVisible()) FRefreshTimer->start();
}

void AttributeChartsWindow::Refresh() {
  // Stopping the timer keeps a direct call from being followed by a second refresh that was still
  // pending.
  FRefreshTimer->stop();
  FStale = false;
  FPlayers = FSelectedOnly->isChecked() ? FGrid->SelectedPlayers() : FGrid->VisiblePlayers();
  // ComputeStatistics takes const pointers, so the player list is copied into a vector of const
  // qvl::Player*.
  FStatistics = qvl::ComputeStatistics(std::vector<const qvl::Player*>(FPlayers.begin(), FPlayers.end()));
  const auto count = static_cast<int>(FPlayers.size());
  // The count line agrees in number: 1 gives "1 player shown", 0 gives "0 players shown".
  if (FSelectedOnly->isChecked())
    FCount->setText(count == 1 ? QStringLiteral("1 selected player") : QStringLiteral("%1 selected players").arg(count));
  else
    FCount->setText(count == 1 ? QStringLiteral("1 player shown") : QStringLiteral("%1 players shown").arg(count));
  ShowFigure();
}

void AttributeChartsWindow::ShowFigure() {
  const int number = Attribute();
  // Skips drawing when no row is current, or when the number falls outside the attribute range.
  if (number < 1 || number > qvl::kAttributeCount) return;
  const auto index = static_cast<size_t>(number - 1);
  ChartFigure figure;
  figure.Title = FAttributes->item(number - 1)->text();
  // The axis top is the configured maximum, raised to the largest stored value among the charted
  // players: 99 and a stored 104 give 104, so no box or bin is cut off.
  figure.MaxValue = std::max(FMaxValue, static_cast<int>(FStatistics.All.Attributes[index].Max));
  figure.EmptyText = FSelectedOnly->isChecked() ? QStringLiteral("No player of the grid is selected.")
                                                : QStringLiteral("The grid shows no players.");
  ChartPanel boxes;
  boxes.Kind = ChartKind::BoxPlot;
  boxes.CategoryCaption = QStringLiteral("Position");
  boxes.ValueCaption = QStringLiteral("Value");
  // One box per group in FStatistics, carrying the group's position code, which boxClicked hands
  // back to SelectPosition.
  for (const qvl::GroupStatistics& group : FStatistics.Groups)
    boxes.Boxes.push_back({PositionLabel(group.Position), group.Attributes[index], group.Position, false});
  ChartPanel histogram;
  histogram.Kind = ChartKind::Histogram;
  histogram.ValueCaption = QStringLiteral("Value");
  histogram.CountCaption = QStringLiteral("Players");
  histogram.BinWidth = kBinWidth;
  const std::vector<const qvl::Player*> players(FPlayers.begin(), FPlayers.end());
  // The values of the chosen attribute are counted in bins of kBinWidth up to the same axis
  // maximum the box plot uses.
  histogram.Series.push_back(
      {QStringLiteral("Players"), qvl::Histogram(qvl::AttributeValues(players, number), kBinWidth, figure.MaxValue), false});
  figure.Panels = {std::move(boxes), std::move(histogram)};
  FChart->SetFigure(std::move(figure));
}

// Matching players are taken from all shown players, not only the charted ones, so with "Selected
// players only" a click can widen the selection to every shown player of that position; the
// resulting selectionChanged then refreshes the chart.
void AttributeChartsWindow::SelectPosition(int code) {
  std::vector<qvl::Player*> players;
  for (qvl::Player* player : FGrid->VisiblePlayers())
    if (player->Position == code) players.push_back(player);
  FGrid->SelectPlayers(players);
}

void AttributeChartsWindow::SaveChart(const QString& title, const QString& filter, const QString& extension, bool svg) {
  util::SaveFileRequest request;
  request.Title = title;
  const QFileInfo save(FSaveFileName);
  // The proposed name is the save file's base name, a space and the attribute title, passed
  // through FileNameSafe: "/saves/team.dat" and "Speed" give "/saves/team Speed.png". With no save
  // file the name has no directory.
  const QString name = FileNameSafe(save.completeBaseName() + QLatin1Char(' ') + FChart->Figure().Title) + extension;
  request.FileName = FSaveFileName.isEmpty() ? name : save.absoluteDir().filePath(name);
  request.Filter = filter;
  // The suffix is the extension without its dot: ".png" gives "png".
  request.DefaultSuffix = extension.mid(1);
  QString fileName = util::Dialogs().GetSaveFileName(this, request);
  if (fileName.isEmpty()) return;
  fileName = WithExtension(fileName, extension);
  // Both formats are built from the chart's current figure, size, palette and font, so the file
  // matches what the window shows.
  const QByteArray bytes = svg ? SvgOf(FChart->Figure(), FChart->size(), FChart->palette(), FChart->font())
                               : PngOf(FChart->ToImage());
  util::WaitCursor wait;
  // WriteFileAtomically takes a span of bytes, so the QByteArray's characters are viewed as
  // uint8_t without copying them.
  qvl::WriteFileAtomically(fileName.toStdString(),
                           std::span(reinterpret_cast<const uint8_t*>(bytes.constData()), static_cast<size_t>(bytes.size())));
}

void AttributeChartsWindow::SavePng() {
  SaveChart(QStringLiteral("Save Chart as PNG"), QStringLiteral("PNG Images (*.png)"), QStringLiteral(".png"), false);
}

void AttributeChartsWindow::SaveSvg() {
  SaveChart(QStringLiteral("Save Chart as SVG"), QStringLiteral("SVG Images (*.svg)"), QStringLiteral(".svg"), true);
}

// The clipboard gets the same ToImage picture that the PNG save encodes.
void AttributeChartsWindow::CopyChart() { QGuiApplication::clipboard()->setImage(FChart->ToImage()); }

}  // namespace qvlgui
