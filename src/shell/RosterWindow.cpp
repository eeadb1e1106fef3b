#include "shell/RosterWindow.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QScopeGuard>
#include <QScrollArea>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QToolButton>
#include <QUndoStack>
#include <QVBoxLayout>
#include <memory>
#include <optional>
#include <span>
#include <limits>
#include <stdexcept>

#include "data/AttributeNames.h"
#include "data/FileIO.h"
#include "data/GridExport.h"
#include "data/MemoryStream.h"
#include "data/PlayerTable.h"
#include "data/PlayerTransfer.h"
#include "editors/PlayerEditorDialog.h"
#include "editors/GlobalAttributeEditor.h"
#include "data/GridColumns.h"
#include "grid/GridContent.h"
#include "grid/GridPrinter.h"
#include "grid/PlayerGrid.h"
#include "shell/AttributeChartsWindow.h"
#include "shell/Options.h"
#include "shell/Modules.h"
#include "shell/PlayerHistory.h"
#include "shell/PrintingModule.h"
#include "util/UserDialogs.h"

namespace qvlgui {

namespace {

// Player files live here on the machines of the editor family's users.
const char* const kPlayerFilesFolder = "C:\\Video Game Editors\\Football\\QVL\\Data Files\\";

const char* const kSavedMessage = "Save Complete. File still needs to\r\nbe re-signed in order to work in game.";

// How a step's text names the players it changed: one by name, more by
// their number.
QString PlayersText(const std::vector<PlayerChange>& changes) {
  if (changes.size() == 1) return QString::fromLatin1(changes.front().Player->FullName());
  return QStringLiteral("%1 Players").arg(changes.size());
}

// A cell of the copied text: tabs and line breaks would split the table.
QString TableCellText(const qvl::ExportCell& cell) {
  if (const auto* number = std::get_if<int64_t>(&cell)) return QString::number(*number);
  QString text = QString::fromLatin1(std::get<std::string>(cell));
  for (QChar& c : text)
    if (c == QLatin1Char('\t') || c == QLatin1Char('\r') || c == QLatin1Char('\n')) c = QLatin1Char(' ');
  return text;
}

const qvl::PlayerList& NoPlayers() {
  static const qvl::PlayerList players{false};
  return players;
}

// The picture at the left of the team panel: the program's own icon on
// white, so the roster window shows the picture every other window shows.
class TeamImage : public QWidget {
 public:
  explicit TeamImage(QWidget* parent) : QWidget(parent) { setFixedWidth(65); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    const int side = std::min(width(), height()) - 12;
    QApplication::windowIcon().paint(&p, QRect((width() - side) / 2, (height() - side) / 2, side, side));
  }
};

}  // namespace

RosterWindow::RosterWindow(Options* options, QWidget* parent) : QWidget(parent), FOptions(options) {
  QFont font(QStringLiteral("Arial"));
  font.setPointSize(8);
  setFont(font);

  FUndoStack = new QUndoStack(this);
  FUndoStack->setUndoLimit(100);
  connect(FUndoStack, &QUndoStack::cleanChanged, this, &RosterWindow::UpdateModified);
  // The texts of Undo and Redo change with every step.
  connect(FUndoStack, &QUndoStack::indexChanged, this, &RosterWindow::stateChanged);

  // Panel and grid scroll as one when the window is smaller than they can
  // be; the status bar stays below.
  auto* scroller = new QScrollArea(this);
  scroller->setObjectName(QStringLiteral("RosterScrollArea"));
  scroller->setFrameShape(QFrame::NoFrame);
  scroller->setFocusPolicy(Qt::NoFocus);
  scroller->setWidgetResizable(true);
  auto* content = new QWidget(scroller);
  QWidget* teamPanel = BuildTeamPanel();
  teamPanel->setParent(content);
  FGrid = new PlayerGrid(content);
  FGrid->setObjectName(QStringLiteral("PlayerGrid"));
  if (FOptions) FGrid->RestoreLayout(FOptions->GridLayout);
  BuildPlayerMenu();
  auto* contentLayout = new QVBoxLayout(content);
  contentLayout->setContentsMargins(0, 0, 0, 0);
  contentLayout->setSpacing(0);
  contentLayout->addWidget(teamPanel);
  contentLayout->addWidget(FGrid, 1);
  scroller->setWidget(content);

  FStatusBar = new QStatusBar(this);
  FStatusBar->setObjectName(QStringLiteral("StatusBar"));
  FStatusBar->setSizeGripEnabled(false);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(scroller, 1);
  layout->addWidget(FStatusBar);

  connect(FGrid, &PlayerGrid::layoutEdited, this, [this] {
    if (FOptions) FOptions->GridLayout = FGrid->LayoutText();
  });

  connect(FGrid, &PlayerGrid::selectionChanged, this, &RosterWindow::SelectionChanged);
  connect(FGrid, &PlayerGrid::filterChanged, this, &RosterWindow::UpdatePlayerCount);
  connect(FGrid, &PlayerGrid::rowDoubleClicked, this, [this] {
    if (FSelection.Count() > 0) util::RunCommand(this, [this] { EditPlayers(); });
  });

  NameAttributeColumns();
  UpdateTeamActions();
}

QWidget* RosterWindow::BuildTeamPanel() {
  // The team panel: picture, team navigation, team name, player count.
  auto* teamPanel = new QWidget(this);
  teamPanel->setObjectName(QStringLiteral("TeamPanel"));
  FTeamPanel = teamPanel;
  teamPanel->setFixedHeight(69);
  teamPanel->setAutoFillBackground(true);
  QPalette dark = teamPanel->palette();
  dark.setColor(QPalette::Window, Qt::black);
  dark.setColor(QPalette::WindowText, Qt::white);
  teamPanel->setPalette(dark);

  CreateTeamActions();
  auto* previousTeam = new QToolButton(teamPanel);
  previousTeam->setObjectName(QStringLiteral("sbPreviousTeam"));
  previousTeam->setDefaultAction(FTeamActions[0]);
  previousTeam->setFocusPolicy(Qt::NoFocus);
  auto* nextTeam = new QToolButton(teamPanel);
  nextTeam->setObjectName(QStringLiteral("sbNextTeam"));
  nextTeam->setDefaultAction(FTeamActions[1]);
  nextTeam->setFocusPolicy(Qt::NoFocus);

  FTeamName = new QLabel(teamPanel);
  FTeamName->setObjectName(QStringLiteral("lblTeamName"));
  // As wide as the longest team name where there is room, narrower (the
  // name elided by the label's clipping) in a narrow window.
  FTeamName->setMinimumWidth(80);
  FTeamName->setMaximumWidth(348);
  FTeamName->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  FTeamName->setAlignment(Qt::AlignCenter);
  QFont bold = font();
  bold.setBold(true);
  bold.setPointSize(12);
  FTeamName->setFont(bold);
  BuildTeamMenu();

  QWidget* countStrip = BuildPlayerCountStrip(teamPanel);

  auto* navRow = new QHBoxLayout;
  navRow->setContentsMargins(0, 0, 0, 0);
  navRow->addStretch();
  navRow->addWidget(previousTeam);
  navRow->addWidget(FTeamName);
  navRow->addWidget(nextTeam);
  navRow->addStretch();
  FTeamColumn = new QVBoxLayout;
  FTeamColumn->setContentsMargins(0, 4, 0, 0);
  FTeamColumn->setSpacing(4);
  FTeamColumn->addLayout(navRow, 1);
  FTeamColumn->addWidget(countStrip);
  auto* teamLayout = new QHBoxLayout(teamPanel);
  teamLayout->setContentsMargins(0, 0, 0, 0);
  teamLayout->setSpacing(0);
  FTeamImage = new TeamImage(teamPanel);
  teamLayout->addWidget(FTeamImage);
  teamLayout->addLayout(FTeamColumn, 1);
  return teamPanel;
}

void RosterWindow::CreateTeamActions() {
  auto* previousTeamAction = new QAction(QStringLiteral("<"), this);
  previousTeamAction->setObjectName(QStringLiteral("PreviousTeamAction"));
  previousTeamAction->setToolTip(QStringLiteral("Previous Team"));
  auto* nextTeamAction = new QAction(QStringLiteral(">"), this);
  nextTeamAction->setObjectName(QStringLiteral("NextTeamAction"));
  nextTeamAction->setToolTip(QStringLiteral("Next Team"));
  // The cycle runs All Players, team 0 .. team n-1, All Players.
  connect(nextTeamAction, &QAction::triggered, this, [this] {
    const int n = FGameSave ? FGameSave->Teams.Count() : 0;
    ShowTeam(FTeamIndex + 1 < n ? FTeamIndex + 1 : -1);
  });
  connect(previousTeamAction, &QAction::triggered, this, [this] {
    const int n = FGameSave ? FGameSave->Teams.Count() : 0;
    ShowTeam(FTeamIndex == -1 ? n - 1 : FTeamIndex - 1);
  });
  FTeamActions = {previousTeamAction, nextTeamAction};
}

void RosterWindow::BuildTeamMenu() {
  // The team commands: there is no team format to export or import yet, so
  // they stay disabled (no team is ever shown).
  auto* teamMenu = new QMenu(this);
  teamMenu->setObjectName(QStringLiteral("TeamMenu"));
  for (const char* caption : std::initializer_list<const char*>{"Export Team", nullptr, "Import Team", "Import Team (Players Only)"}) {
    if (!caption) {
      teamMenu->addSeparator();
      continue;
    }
    QAction* a = teamMenu->addAction(QString::fromLatin1(caption));
    a->setEnabled(false);
  }
  FTeamName->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(FTeamName, &QLabel::customContextMenuRequested, this,
          [this, teamMenu](const QPoint& pos) { teamMenu->popup(FTeamName->mapToGlobal(pos)); });
}

QWidget* RosterWindow::BuildPlayerCountStrip(QWidget* parent) {
  auto* countStrip = new QWidget(parent);
  countStrip->setObjectName(QStringLiteral("PlayerCountStrip"));
  countStrip->setAutoFillBackground(true);
  QPalette light = countStrip->palette();
  light.setColor(QPalette::Window, Qt::white);
  light.setColor(QPalette::WindowText, Qt::black);
  countStrip->setPalette(light);
  FPlayerCount = new QLabel(countStrip);
  FPlayerCount->setObjectName(QStringLiteral("lblPlayerCount"));
  FPlayerCount->setAlignment(Qt::AlignCenter);
  QFont countFont = font();
  countFont.setBold(true);
  FPlayerCount->setFont(countFont);
  auto* countLayout = new QHBoxLayout(countStrip);
  countLayout->setContentsMargins(2, 1, 2, 1);
  countLayout->addWidget(FPlayerCount);
  return countStrip;
}

void RosterWindow::BuildPlayerMenu() {
  // The grid's pop-up menu. Both player commands need a selected player
  // and show disabled without one.
  FPlayerMenu = new QMenu(this);
  FPlayerMenu->setObjectName(QStringLiteral("PlayerMenu"));
  FPlayerMenu->setToolTipsVisible(true);
  FEditPlayerAction = FPlayerMenu->addAction(QStringLiteral("&Edit Player(s)"));
  FEditPlayerAction->setObjectName(QStringLiteral("EditPlayers1"));
  FEditPlayerAction->setToolTip(QStringLiteral("Edit the selected player(s)."));
  FEditPlayerAction->setEnabled(false);
  connect(FEditPlayerAction, &QAction::triggered, this, [this] { util::RunCommand(this, [this] { EditPlayers(); }); });
  FExportPlayerAction = FPlayerMenu->addAction(QStringLiteral("E&xport Player"));
  FExportPlayerAction->setObjectName(QStringLiteral("ExportPlayer1"));
  FExportPlayerAction->setEnabled(false);
  connect(FExportPlayerAction, &QAction::triggered, this, [this] { util::RunCommand(this, [this] { ExportPlayer(); }); });
  FImportPlayerAction = FPlayerMenu->addAction(QStringLiteral("&Import Player..."));
  FImportPlayerAction->setObjectName(QStringLiteral("ImportPlayer1"));
  FImportPlayerAction->setToolTip(QStringLiteral("Overwrite the selected player with a player file."));
  FImportPlayerAction->setEnabled(false);
  connect(FImportPlayerAction, &QAction::triggered, this, [this] { util::RunCommand(this, [this] { ImportPlayer(); }); });
  FPlayerMenu->addSeparator();
  QAction* selectAll = FPlayerMenu->addAction(QStringLiteral("Select &All"));
  selectAll->setObjectName(QStringLiteral("SelectAll1"));
  // The shortcut is shown here; the main window owns the key itself, so
  // one Ctrl+A never has two owners.
  selectAll->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_A));
  selectAll->setShortcutContext(Qt::WidgetShortcut);
  connect(selectAll, &QAction::triggered, this, [this] { SelectAllPlayers(); });
  FGrid->SetRowMenu(FPlayerMenu);
}

RosterWindow::~RosterWindow() {
  // The history, a child, clears itself on its way out and says so; the
  // window is no longer there to listen.
  disconnect(FUndoStack, nullptr, this, nullptr);
}

void RosterWindow::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // Below about 30 lines of text the full panel would leave the grid only
  // a handful of rows.
  SetTeamPanelCompact(height() < 30 * fontMetrics().height());
}

void RosterWindow::SetTeamPanelCompact(bool compact) {
  if (FTeamImage->isHidden() == compact) return;
  FTeamImage->setVisible(!compact);
  FTeamColumn->setDirection(compact ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
  FTeamColumn->setContentsMargins(compact ? 2 : 0, compact ? 1 : 4, compact ? 2 : 0, compact ? 1 : 0);
  FTeamPanel->setFixedHeight(compact ? FTeamColumn->sizeHint().height() : 69);
}

qvl::AttributeRange RosterWindow::AttributeRange() const {
  return FOptions ? FOptions->AttributeRange() : qvl::AttributeRangeFor(false);
}

void RosterWindow::NameAttributeColumns() {
  // Columns whose line cannot be read keep their built-in captions; the
  // problem is reported once, naming the file.
  const std::string path = qvl::AttributeNameFilePath();
  const qvl::AttributeCaptions captions = qvl::ReadAttributeCaptions(path);
  for (int n = 1; n <= captions.NamedByFile; ++n)
    FGrid->SetAttributeCaption(n, QString::fromLatin1(captions.Names[static_cast<size_t>(n - 1)]));
  if (!captions.Complete()) util::Dialogs().ShowError(this, QString::fromStdString(captions.Problem(path)));
}

void RosterWindow::LoadGameSave(const QString& fileName) {
  FModified = false;
  FGameSave = std::make_unique<qvl::SaveFile>(fileName.toStdString());
  FUndoStack->clear();
  FChangedOutsideHistory = false;
  // The mark shows as an asterisk while the window holds unsaved changes.
  setWindowTitle(QFileInfo(fileName).fileName() + QStringLiteral("[*]"));
  setWindowModified(false);
  ShowTeam(-1);
}

void RosterWindow::ShowTeam(int index) {
  FTeamIndex = index;
  if (index == -1 || !FGameSave)
    FTeamName->setText(QStringLiteral("All Players"));
  else
    FTeamName->setText(QString::fromStdString(FGameSave->Teams.Items(index)->Title()));
  FillGrid();
  UpdateTeamActions();
}

void RosterWindow::FillGrid() {
  FGrid->FillGrid(FGameSave ? FGameSave->Players : NoPlayers());
  UpdatePlayerCount();
}

void RosterWindow::UpdatePlayerCount() {
  FPlayerCount->setText(QStringLiteral("Total Players: %1").arg(FGrid->VisibleRowCount()));
}

void RosterWindow::UpdateTeamActions() {
  const bool severalTeams = FGameSave && FGameSave->Teams.Count() > 1;
  for (QAction* a : FTeamActions) a->setEnabled(severalTeams);
}

void RosterWindow::SelectionChanged() {
  FSelection.Clear();
  for (qvl::Player* player : FGrid->SelectedPlayers()) {
    FSelection.Add(player);
    if (!FSelectingAll) FStatusBar->showMessage(QStringLiteral("Player ID: %1").arg(player->SlotIndex));
  }
  FEditPlayerAction->setEnabled(FSelection.Count() > 0);
  FExportPlayerAction->setEnabled(FSelection.Count() > 0);
  FImportPlayerAction->setEnabled(FSelection.Count() == 1);
  emit stateChanged();
}

void RosterWindow::SelectAllPlayers() {
  FSelectingAll = true;
  FGrid->SelectAll();
  SelectionChanged();  // also when the grid reported no change
  FSelectingAll = false;
}

int RosterWindow::SelectedCount() const { return FSelection.Count(); }

bool RosterWindow::TeamShown() const { return FTeamIndex > -1; }

// No team format exists yet, so there is nothing to export or import.
void RosterWindow::ExportTeam() {}
void RosterWindow::ImportTeam(bool) {}

void RosterWindow::PlayerChanged(qvl::Player* player) { FGrid->PlayerChanged(player); }

void RosterWindow::EditPlayers() {
  if (FSelection.Count() == 0) return;
  // Rewriting a row can re-sort the grid and so change the selection; the
  // players edited are the ones selected when the editor opened.
  std::vector<qvl::Player*> edited;
  for (int i = 0; i < FSelection.Count(); ++i) edited.push_back(FSelection.Items(i));
  const PlayerChangeRecorder recorder(edited);
  PlayerEditorDialog editor(window(), AttributeRange());
  const bool accepted =
      edited.size() == 1 ? editor.EditSinglePlayer(*edited.front()) : editor.EditMultiplePlayers(FSelection);
  if (!accepted) return;
  std::vector<PlayerChange> changes = recorder.Changes();
  PushChanges(QStringLiteral("Edit ") + PlayersText(changes), std::move(changes));
}

void RosterWindow::RecordUpdates(GlobalAttributeEditor& editor) {
  // Each Update is a step of its own, made while the editor stays open.
  auto recorder = std::make_shared<std::optional<PlayerChangeRecorder>>();
  connect(&editor, &GlobalAttributeEditor::updating, this,
          [recorder](const std::vector<qvl::Player*>& players) { recorder->emplace(players); });
  connect(&editor, &GlobalAttributeEditor::updated, this, [this, recorder](const std::vector<qvl::Player*>&) {
    if (!*recorder) return;
    std::vector<PlayerChange> changes = (*recorder)->Changes();
    recorder->reset();
    const int values = ChangedValueCount(changes);
    PushChanges(values == 1 ? QStringLiteral("Global Edit: 1 value") : QStringLiteral("Global Edit: %1 values").arg(values),
                std::move(changes));
  });
}

void RosterWindow::GlobalEdit() {
  if (!FGameSave) return;
  GlobalAttributeEditor editor(this, AttributeRange());
  RecordUpdates(editor);
  // The preview pane opens as the user last left it, in any window.
  if (FOptions) editor.SetPreviewShown(FOptions->GlobalEditorPreview);
  editor.ExecuteAllPlayers(FGameSave->Players);
  if (FOptions) FOptions->GlobalEditorPreview = editor.PreviewShown();
  ShowTeam(FTeamIndex);
}

void RosterWindow::ShowAttributeCharts() {
  if (!FGameSave) return;
  // Made on first use: no start of the editor and no roster builds charts.
  if (!FCharts) FCharts = new AttributeChartsWindow(FGrid, this);
  FCharts->SetSaveFileName(QString::fromStdString(FGameSave->FileName));
  FCharts->SetMaxValue(AttributeRange().MaxAttributeValue);
  FCharts->ShowBeside(this);
}

AttributeChartsWindow* RosterWindow::AttributeCharts() const { return FCharts; }

void RosterWindow::GlobalEditSelected() {
  if (!FGameSave) return;
  // The editor keeps the list for the whole run; a copy, since rebuilding
  // rows may change the window's own selection meanwhile.
  qvl::PlayerList players(false);
  for (int i = 0; i < FSelection.Count(); ++i) players.Add(FSelection.Items(i));
  GlobalAttributeEditor editor(this, AttributeRange());
  RecordUpdates(editor);
  if (FOptions) editor.SetPreviewShown(FOptions->GlobalEditorPreview);
  editor.ExecuteSelectedPlayers(players);
  if (FOptions) FOptions->GlobalEditorPreview = editor.PreviewShown();
  ShowTeam(FTeamIndex);
}

QString FileNameSafe(QString name) {
  for (QChar& c : name) {
    if (c < QChar(32) || QStringLiteral("<>:\"/\\|?*").contains(c)) c = QLatin1Char('_');
  }
  return name.trimmed().isEmpty() ? QStringLiteral("Player") : name;
}

QString WithExtension(const QString& fileName, const QString& extension) {
  const qsizetype nameStart = std::max(fileName.lastIndexOf(QLatin1Char('/')), fileName.lastIndexOf(QLatin1Char('\\'))) + 1;
  const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
  return (dot >= nameStart ? fileName.left(dot) : fileName) + extension;
}

void RosterWindow::ExportGrid(GridExportKind kind) {
  if (!FGameSave) return;
  struct Kind {
    const char* Filter;
    const char* Extension;
  };
  static const Kind kinds[] = {
      {"Text Files (*.txt)", ".txt"},
      {"HTML Files (*.html)", ".html"},
      {"Excel Files (*.xls)", ".xls"},
      {"Excel Workbooks (*.xlsx)", ".xlsx"},
  };
  if (kind < gekText || kind > gekXlsx) return;
  const Kind& chosen = kinds[kind];
  const QString extension = QLatin1String(chosen.Extension);

  const QFileInfo save(QString::fromStdString(FGameSave->FileName));
  QString suffix;
  if (FTeamIndex > -1) suffix = QString::fromLatin1(FGameSave->Teams.Items(FTeamIndex)->FirstText);
  util::SaveFileRequest request;
  request.Title = QStringLiteral("Export");
  request.FileName = save.absoluteDir().filePath(save.completeBaseName() + suffix + extension);
  request.Filter = QLatin1String(chosen.Filter);
  request.DefaultSuffix = extension.mid(1);
  QString fileName = util::Dialogs().GetSaveFileName(this, request);
  if (fileName.isEmpty()) return;
  fileName = WithExtension(fileName, extension);
  RefuseOpenSaveFile(fileName);

  {
    util::WaitCursor wait;
    // The workbook's columns as wide as the user made them on screen.
    const qvl::ExportTable table = ViewContent(*FGrid).Table;
    const std::string path = fileName.toStdString();
    switch (kind) {
      case gekText: qvl::WriteTextExport(table, path); break;
      case gekHTML: qvl::WriteHtmlExport(table, path, save.fileName().toStdString()); break;
      case gekExcel: qvl::WriteXlsExport(table, path, save.completeBaseName().toStdString()); break;
      case gekXlsx: qvl::WriteXlsxExport(table, path, save.completeBaseName().toStdString()); break;
    }
  }
  util::Dialogs().ShowMessage(this, QStringLiteral("Export complete"));
}

void RosterWindow::ExportTableForEditing() {
  if (!FGameSave) return;
  const QFileInfo save(QString::fromStdString(FGameSave->FileName));
  util::SaveFileRequest request;
  request.Title = QStringLiteral("Export Table for Editing");
  request.FileName = save.absoluteDir().filePath(save.completeBaseName() + QStringLiteral(".csv"));
  request.Filter = QStringLiteral("CSV Files (*.csv)");
  request.DefaultSuffix = QStringLiteral("csv");
  QString fileName = util::Dialogs().GetSaveFileName(this, request);
  if (fileName.isEmpty()) return;
  fileName = WithExtension(fileName, QStringLiteral(".csv"));
  RefuseOpenSaveFile(fileName);
  {
    util::WaitCursor wait;
    const std::vector<const qvl::Player*> players(FGameSave->Players.begin(), FGameSave->Players.end());
    const std::string text = qvl::PlayerTableCsv(players);
    qvl::WriteFileAtomically(fileName.toStdString(),
                             std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
  }
  util::Dialogs().ShowMessage(this, QStringLiteral("Export complete"));
}

// What happens to grids wider than the page, as last chosen in a preview.
static WideColumns& PrintWideColumns() {
  static WideColumns wide = wcScaleToFit;
  return wide;
}

GridPrinter RosterWindow::MakeGridPrinter() const {
  GridPrinter printer(ViewContent(*FGrid), QFileInfo(QString::fromStdString(FGameSave->FileName)).fileName());
  printer.SetWideColumns(PrintWideColumns());
  return printer;
}

// A function of the printing module (shell/PrintingModule.h), loaded the
// first time one is asked for: Qt Print Support, which it links, would
// otherwise load at every start of the editor although few sessions print.
template <typename Function>
static Function PrintingFunction(const char* name) {
  return ModuleFunction<Function>("qvlprinting", "printing module", name);
}

// What the module paints with: grid's pages on its device.
static PaintPages PagesOf(const GridPrinter& grid) {
  return [&grid](QPagedPaintDevice& device, int from, int to) { grid.Print(device, from, to); };
}

// The module hands back what failed as a message rather than letting an
// exception through; here it is raised again.
static void RaiseIfFailed(bool done, const QString& error) {
  if (!done) throw std::runtime_error(error.toStdString());
}

void RosterWindow::Print() {
  if (!FGameSave) return;
  const auto print = PrintingFunction<QvlPrintFunction>("QvlPrint");
  const GridPrinter grid = MakeGridPrinter();
  QString error;
  const bool done = print(this, [&grid](QPagedPaintDevice& device, int from, int to) {
    util::WaitCursor wait;
    grid.Print(device, from, to);
  }, &error);
  RaiseIfFailed(done, error);
}

void RosterWindow::PrintPreview() {
  if (!FGameSave) return;
  const auto preview = PrintingFunction<QvlPrintPreviewFunction>("QvlPrintPreview");
  GridPrinter grid = MakeGridPrinter();
  QString error;
  const bool done = preview(this, PagesOf(grid), int(grid.Wide()),
                            [&grid](int wide) { grid.SetWideColumns(static_cast<WideColumns>(wide)); }, &error);
  PrintWideColumns() = grid.Wide();
  RaiseIfFailed(done, error);
}

void RosterWindow::ExportPdf() {
  if (!FGameSave) return;
  // Before the file name is asked for, so that nobody names a file that
  // cannot be written.
  const auto printPdf = PrintingFunction<QvlPrintPdfFunction>("QvlPrintPdf");
  const QFileInfo save(QString::fromStdString(FGameSave->FileName));
  util::SaveFileRequest request;
  request.Title = QStringLiteral("Export as PDF");
  request.FileName = save.absoluteDir().filePath(save.completeBaseName() + QStringLiteral(".pdf"));
  request.Filter = QStringLiteral("PDF Files (*.pdf)");
  request.DefaultSuffix = QStringLiteral("pdf");
  QString fileName = util::Dialogs().GetSaveFileName(this, request);
  if (fileName.isEmpty()) return;
  fileName = WithExtension(fileName, QStringLiteral(".pdf"));
  RefuseOpenSaveFile(fileName);

  util::WaitCursor wait;
  // The printer writes a file of its own; the finished document then goes
  // to the chosen name by the same safe write as every other output.
  QTemporaryDir folder;
  if (!folder.isValid()) throw std::runtime_error("There is no temporary folder to print the document in.");
  const QString pdf = folder.filePath(QStringLiteral("grid.pdf"));
  const GridPrinter grid = MakeGridPrinter();
  QString error;
  const bool done = printPdf(pdf, PagesOf(grid), &error);
  RaiseIfFailed(done, error);
  const std::vector<uint8_t> bytes = qvl::ReadWholeFile(pdf.toStdString(), std::numeric_limits<uint64_t>::max());
  qvl::WriteFileAtomically(fileName.toStdString(), bytes);
  util::Dialogs().ShowMessage(this, QStringLiteral("Export complete"));
}

void RosterWindow::ExportPlayer() {
  if (FSelection.Count() == 0) return;
  qvl::Player* player = FSelection.Items(0);
  // The editor family keeps player files in one folder on Windows; where
  // that folder does not exist the save file's own folder is proposed.
  QString folder = QString::fromLatin1(kPlayerFilesFolder);
  if (!QFileInfo(folder).isDir() && FGameSave)
    folder = QFileInfo(QString::fromStdString(FGameSave->FileName)).absolutePath();
  util::SaveFileRequest request;
  request.Title = QStringLiteral("Export Player");
  request.FileName = QDir(folder).filePath(FileNameSafe(QString::fromLatin1(player->FullName())) +
                                           QStringLiteral(".QVLPlayer"));
  request.Filter = QStringLiteral("Player Files (*.QVLPlayer)");
  request.DefaultSuffix = QStringLiteral("QVLPlayer");
  // An existing player file is replaced without a question.
  request.ConfirmOverwrite = false;
  const QString fileName = util::Dialogs().GetSaveFileName(this, request);
  if (fileName.isEmpty()) return;
  RefuseOpenSaveFile(fileName);
  qvl::MemoryStream stream;
  player->WriteTo(stream);
  qvl::WriteFileAtomically(fileName.toStdString(), stream.Bytes());
  util::Dialogs().ShowMessage(this, QStringLiteral("Export complete"));
}

void RosterWindow::CopyPlayers() {
  if (!FGameSave || FSelection.Count() == 0) return;
  // In grid order, the order a paste of several players follows.
  const std::vector<qvl::Player*> players = FGrid->SelectedPlayers();
  qvl::CopiedPlayers copied;
  copied.Kind = FGameSave->FileKind;
  for (const qvl::Player* player : players) copied.Records.push_back(qvl::TakeSnapshot(*player));
  const std::vector<uint8_t> bytes = qvl::EncodeCopiedPlayers(copied);

  // The text: the visible columns, captioned as the grid captions them.
  const std::vector<const qvl::Player*> rows(players.begin(), players.end());
  std::vector<int> columns;
  for (int item : FGrid->VisibleColumns()) columns.push_back(item);
  std::vector<std::string> captions;
  for (int n = 1; n <= qvl::kAttributeCount; ++n)
    captions.push_back(FGrid->ColumnCaption(qvl::AttributeColumn(n).Item).toLatin1().toStdString());
  const qvl::ExportTable table = qvl::MakeExportTable(rows, columns, captions);
  QStringList lines;
  QStringList cells;
  for (const qvl::ExportColumn& column : table.Columns) cells.append(TableCellText(column.Caption));
  lines.append(cells.join(QLatin1Char('\t')));
  for (const auto& row : table.Rows) {
    cells.clear();
    for (const qvl::ExportCell& cell : row) cells.append(TableCellText(cell));
    lines.append(cells.join(QLatin1Char('\t')));
  }

  auto* mime = new QMimeData;
  mime->setData(CopiedPlayersMimeType(), QByteArray(reinterpret_cast<const char*>(bytes.data()),
                                                    static_cast<qsizetype>(bytes.size())));
  mime->setText(lines.join(QLatin1Char('\n')) + QLatin1Char('\n'));
  QGuiApplication::clipboard()->setMimeData(mime);
  FStatusBar->showMessage(players.size() == 1 ? QStringLiteral("Copied %1").arg(QString::fromLatin1(players.front()->FullName()))
                                              : QStringLiteral("Copied %1 players").arg(players.size()));
}

void RosterWindow::PastePlayers() {
  if (!FGameSave || FSelection.Count() == 0) return;
  const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
  const QByteArray bytes = mime ? mime->data(CopiedPlayersMimeType()) : QByteArray();
  const auto copied = qvl::DecodeCopiedPlayers(
      std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.constData()), static_cast<size_t>(bytes.size())));
  if (!copied) {
    util::Dialogs().ShowInformation(this, QStringLiteral("There are no copied players to paste."));
    return;
  }
  const std::vector<qvl::Player*> targets = FGrid->SelectedPlayers();
  const size_t n = copied->Records.size();
  if (n != 1 && n != targets.size()) {
    util::Dialogs().ShowInformation(
        this, QStringLiteral("%1 players are copied and %2 %3 selected. Paste one copied player onto any number of "
                             "players, or as many players as were copied, in grid order.")
                  .arg(n)
                  .arg(targets.size())
                  .arg(targets.size() == 1 ? QStringLiteral("is") : QStringLiteral("are")));
    return;
  }
  if (targets.size() > 1) {
    const QString what = n == 1 ? QStringLiteral("the copied player") : QStringLiteral("the %1 copied players").arg(n);
    const QString question =
        QStringLiteral("Paste %1 onto the %2 selected players? Everything but their names, Photo and PBP is replaced.")
            .arg(what)
            .arg(targets.size());
    if (util::Dialogs().Ask(this, question, false) != util::Answer::Yes) return;
  }
  const PlayerChangeRecorder recorder(targets);
  for (size_t i = 0; i < targets.size(); ++i) {
    qvl::Player& target = *targets[i];
    qvl::RestoreSnapshot(target, qvl::PastedRecord(qvl::TakeSnapshot(target), copied->Records[n == 1 ? 0 : i]));
  }
  std::vector<PlayerChange> changes = recorder.Changes();
  PushChanges(QStringLiteral("Paste onto ") + PlayersText(changes), std::move(changes));
}

void RosterWindow::ImportPlayer() {
  if (FSelection.Count() != 1) return;
  qvl::Player* target = FSelection.Items(0);
  QString folder = QString::fromLatin1(kPlayerFilesFolder);
  if (!QFileInfo(folder).isDir() && FGameSave)
    folder = QFileInfo(QString::fromStdString(FGameSave->FileName)).absolutePath();
  util::OpenFileRequest request;
  request.Title = QStringLiteral("Import Player");
  request.Folder = folder;
  request.Filter = QStringLiteral("Player Files (*.QVLPlayer);;All Files (*)");
  const QStringList files = util::Dialogs().GetOpenFileNames(this, request);
  if (files.isEmpty()) return;
  const qvl::PlayerRecord record = qvl::ReadPlayerFile(files.front().toStdString());
  const PlayerChangeRecorder recorder({target});
  qvl::RestoreSnapshot(*target, qvl::PastedRecord(qvl::TakeSnapshot(*target), record));
  std::vector<PlayerChange> changes = recorder.Changes();
  PushChanges(QStringLiteral("Import Player onto ") + QString::fromLatin1(target->FullName()), std::move(changes));
}

void RosterWindow::SetModified(bool modified) {
  FChangedOutsideHistory = modified;
  if (!modified) FUndoStack->setClean();
  UpdateModified();
}

void RosterWindow::UpdateModified() {
  FModified = FChangedOutsideHistory || !FUndoStack->isClean();
  setWindowModified(FModified);
  emit stateChanged();
}

void RosterWindow::PushChanges(const QString& text, std::vector<PlayerChange>&& changes) {
  if (changes.empty()) return;
  FUndoStack->push(new PlayerChangeCommand(text, std::move(changes), [this](const std::vector<qvl::Player*>& players) {
    ShowChangedPlayers(players);
  }));
}

void RosterWindow::ShowChangedPlayers(const std::vector<qvl::Player*>& players) {
  FGrid->PlayersChanged(players);
  UpdatePlayerCount();
}

void RosterWindow::RefuseOpenSaveFile(const QString& target) const {
  QList<const RosterWindow*> forms{this};
  if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()); sub && sub->mdiArea())
    for (QMdiSubWindow* other : RosterSubWindowsOf(sub->mdiArea())) forms.append(RosterFormOf(other));
  const std::string path = target.toStdString();
  for (const RosterWindow* form : forms) {
    if (!form->FGameSave) continue;
    // Compared as files, not as names: a link or another spelling of an
    // open save would otherwise slip through and be overwritten.
    const std::string& save = form->FGameSave->FileName;
    if (!qvl::SameFile(path, save)) continue;
    const std::string reason = "it is the save file \"" + save + "\", which is open in the editor";
    throw qvl::FileError(path, reason, "Cannot export to \"" + path + "\": " + reason + ".");
  }
}

bool RosterWindow::SaveGame() {
  if (!FGameSave) return false;
  try {
    try {
      FGameSave->Save();
    } catch (const qvl::FileChangedOnDisk&) {
      const QString question =
          QStringLiteral("\"%1\" has been changed by another program since it was opened. Save your changes over it?")
              .arg(QString::fromStdString(FGameSave->FileName));
      // Save As keeps both: the other program's file, and the edits in a
      // file of their own.
      const QStringList answers = {QStringLiteral("&Yes"), QStringLiteral("Save &As..."), QStringLiteral("&No")};
      switch (util::Dialogs().Choose(this, question, answers, 2)) {
        case 0:
          SaveOverChanges();
          break;
        case 1:
          return SaveGameAs();
        default:
          return false;
      }
    }
  } catch (const qvl::RangeError& e) {
    // The message names the player and the field; the file goes above it.
    throw qvl::RangeError(FGameSave->FileName + "\r\n" + e.what());
  }
  util::Dialogs().ShowMessage(this, QString::fromLatin1(kSavedMessage));
  SetModified(false);
  return true;
}

bool RosterWindow::SaveGameAs() {
  if (!FGameSave) return false;
  const bool roster = FGameSave->FileKind == qvl::sfRoster;
  util::SaveFileRequest request;
  request.Title = QStringLiteral("Save Quorvale Game Save As");
  request.FileName = QString::fromStdString(FGameSave->FileName);
  // The kind is in the bytes, not the name: the filter offers the
  // extension of the kind this file is.
  request.Filter = roster ? QStringLiteral("Quorvale Roster Files (*.ROS)") : QStringLiteral("Quorvale Season Files (*.FXG)");
  request.DefaultSuffix = roster ? QStringLiteral("ROS") : QStringLiteral("FXG");
  const QString fileName = QDir::toNativeSeparators(util::Dialogs().GetSaveFileName(this, request));
  if (fileName.isEmpty()) return false;
  if (qvl::SameFile(fileName.toStdString(), FGameSave->FileName)) return SaveGame();
  if (IsOpenElsewhere && IsOpenElsewhere(fileName)) {
    util::Dialogs().ShowError(
        this, QStringLiteral("File \"%1\" is open in another window; it cannot be replaced.").arg(fileName));
    return false;
  }
  try {
    FGameSave->SaveAs(fileName.toStdString());
  } catch (const qvl::RangeError& e) {
    throw qvl::RangeError(fileName.toStdString() + "\r\n" + e.what());
  }
  setWindowTitle(QFileInfo(fileName).fileName() + QStringLiteral("[*]"));
  emit fileRenamed(fileName);
  util::Dialogs().ShowMessage(this, QString::fromLatin1(kSavedMessage));
  SetModified(false);
  return true;
}

void RosterWindow::SaveOverChanges() {
  // The save re-reads every player this window did not change and may drop
  // or add players: the grid and the selection let go of the old ones
  // before they go, and the grid shows the list anew however the save ends.
  FGrid->FillGrid(NoPlayers());
  SelectionChanged();
  const auto refill = qScopeGuard([this] {
    ShowTeam(FTeamIndex < FGameSave->Teams.Count() ? FTeamIndex : -1);
  });
  FGameSave->SaveOverChanges();
  // The players the save read again are new objects, which no step of the
  // history knows.
  FUndoStack->clear();
}

QString RosterWindow::StatusText() const { return FStatusBar->currentMessage(); }
QString RosterWindow::PlayerCountText() const { return FPlayerCount->text(); }
QString RosterWindow::TeamNameText() const { return FTeamName->text(); }

void RosterWindow::closeEvent(QCloseEvent* event) {
  if (FModified) {
    const QString name = FGameSave ? QFileInfo(QString::fromStdString(FGameSave->FileName)).fileName() : QString();
    switch (util::Dialogs().Ask(
        this, QStringLiteral("Do you want to save the changes you made to file: \"%1\"?").arg(name), true)) {
      case util::Answer::Yes:
        // A failed save is reported and keeps the window (and its changes).
        util::RunCommand(this, [this] { SaveGame(); });
        break;
      case util::Answer::No:
        SetModified(false);
        break;
      case util::Answer::Cancel:
        break;
    }
  }
  if (FModified)
    event->ignore();
  else
    event->accept();
}

RosterWindow* OpenGameSaveForm(QMdiArea* area, const QString& fileName, Options* options) {
  // Load before the window is shown, so a file that fails leaves nothing
  // behind, not even a flicker.
  auto form = std::make_unique<RosterWindow>(options);
  form->LoadGameSave(fileName);
  RosterWindow* raw = form.release();
  QMdiSubWindow* sub = area->addSubWindow(raw);
  sub->setAttribute(Qt::WA_DeleteOnClose);
  sub->setWindowIcon(raw->windowIcon());
  sub->showMaximized();
  return raw;
}

QString CopiedPlayersMimeType() { return QStringLiteral("application/x-qvleditor-players"); }

RosterWindow* RosterFormOf(QWidget* subWindow) {
  auto* sub = qobject_cast<QMdiSubWindow*>(subWindow);
  return sub ? qobject_cast<RosterWindow*>(sub->widget()) : nullptr;
}

QList<QMdiSubWindow*> RosterSubWindowsOf(const QMdiArea* area) {
  QList<QMdiSubWindow*> result;
  for (QMdiSubWindow* subWindow : area->subWindowList(QMdiArea::CreationOrder))
    if (!subWindow->isHidden() && RosterFormOf(subWindow)) result.append(subWindow);
  return result;
}

}  // namespace qvlgui
