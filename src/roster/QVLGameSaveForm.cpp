/*
 * Builds the roster window: a black team panel (picture, team arrows, team name, visible player
 * count), the player grid with its pop-up menu, and a status bar. LoadGameSave creates the save
 * object and calls ShowTeam(-1), which sets the team label, refills the grid from the save's
 * players, then updates the count and the team arrows. Grid selection changes are copied into
 * FSelection and announced through stateChanged, as are changes of the modified mark. closeEvent
 * asks about unsaved changes and then lets FModified alone decide whether the window closes.
 */
#include "roster/QVLGameSaveForm.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPainter>
#include <QStatusBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "data/QVLAttributeNames.h"
#include "data/QVLGridColumns.h"
#include "roster/QVLPlayerGrid.h"
#include "vek/VekDialogs.h"

namespace qvlgui {

namespace {

// The CR LF pair breaks the message box text into two lines; the text is shown only after
// FGameSave->Save() returns without raising.
const char* const kSavedMessage = "Save Complete. File still needs to\r\nbe re-signed in order to work in game.";

// The picture at the left of the team panel: the program's own icon on
// white, so the roster window shows the picture every other window shows.
class TTeamImage : public QWidget {
 public:
  // The fixed width keeps the picture column the same size while the rest of the panel stretches.
  explicit TTeamImage(QWidget* parent) : QWidget(parent) { setFixedWidth(65); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    // Leaves a 6-pixel margin around the icon on its shorter side; for a 65 by 69 widget, side is
    // 65 - 12 = 53 and the icon is drawn at x 6, y 8.
    const int side = std::min(width(), height()) - 12;
    QApplication::windowIcon().paint(&p, QRect((width() - side) / 2, (height() - side) / 2, side, side));
  }
};

}  // namespace

TQuorvaleGameSaveForm::TQuorvaleGameSaveForm(QWidget* parent) : QWidget(parent) {
  QFont font(QStringLiteral("Arial"));
  font.setPointSize(8);
  setFont(font);

  // The team panel: picture, team navigation, team name, player count.
  auto* teamPanel = new QWidget(this);
  teamPanel->setObjectName(QStringLiteral("TeamPanel"));
  teamPanel->setFixedHeight(69);
  teamPanel->setAutoFillBackground(true);
  // The dark palette shows only because auto-fill is on, which makes the panel paint its Window
  // colour.
  QPalette dark = teamPanel->palette();
  dark.setColor(QPalette::Window, Qt::black);
  dark.setColor(QPalette::WindowText, Qt::white);
  teamPanel->setPalette(dark);

  auto* previousTeamAction = new QAction(QStringLiteral("<"), this);
  previousTeamAction->setObjectName(QStringLiteral("PreviousTeamAction"));
  previousTeamAction->setToolTip(QStringLiteral("Previous Team"));
  auto* nextTeamAction = new QAction(QStringLiteral(">"), this);
  nextTeamAction->setObjectName(QStringLiteral("NextTeamAction"));
  nextTeamAction->setToolTip(QStringLiteral("Next Team"));
  // The cycle runs All Players, team 0 .. team n-1, All Players.
  connect(nextTeamAction, &QAction::triggered, this, [this] {
    // Worked example with 3 teams: All Players (-1) goes to 0, 2 wraps to -1; with no save or no
    // teams n is 0 and the result is always -1.
    const int n = FGameSave ? FGameSave->Teams.Count() : 0;
    ShowTeam(FTeamIndex + 1 < n ? FTeamIndex + 1 : -1);
  });
  connect(previousTeamAction, &QAction::triggered, this, [this] {
    const int n = FGameSave ? FGameSave->Teams.Count() : 0;
    // With 3 teams, -1 goes to 2 and 0 goes to -1; with n 0 the result from -1 is n - 1, which is
    // -1 again.
    ShowTeam(FTeamIndex == -1 ? n - 1 : FTeamIndex - 1);
  });
  // Both arrows are enabled and disabled together by UpdateTeamActions.
  FTeamActions = {previousTeamAction, nextTeamAction};

  auto* previousTeam = new QToolButton(teamPanel);
  previousTeam->setObjectName(QStringLiteral("sbPreviousTeam"));
  previousTeam->setDefaultAction(previousTeamAction);
  // No focus, so clicking an arrow leaves keyboard focus where it was.
  previousTeam->setFocusPolicy(Qt::NoFocus);
  auto* nextTeam = new QToolButton(teamPanel);
  nextTeam->setObjectName(QStringLiteral("sbNextTeam"));
  nextTeam->setDefaultAction(nextTeamAction);
  nextTeam->setFocusPolicy(Qt::NoFocus);

  FTeamName = new QLabel(teamPanel);
  FTeamName->setObjectName(QStringLiteral("lblTeamName"));
  FTeamName->setFixedWidth(348);
  FTeamName->setAlignment(Qt::AlignCenter);
  QFont bold = font;
  bold.setBold(true);
  bold.setPointSize(12);
  FTeamName->setFont(bold);

  // The team commands: there is no team format to export or import yet, so
  // they stay disabled (no team is ever shown).
  auto* teamMenu = new QMenu(this);
  teamMenu->setObjectName(QStringLiteral("TeamMenu"));
  // A null caption stands for a separator between the export and import items.
  for (const char* caption : std::initializer_list<const char*>{"Export Team", nullptr, "Import Team", "Import Team (Players Only)"}) {
    if (!caption) {
      teamMenu->addSeparator();
      continue;
    }
    QAction* a = teamMenu->addAction(QString::fromLatin1(caption));
    a->setEnabled(false);
  }
  // Right-clicking the team name emits customContextMenuRequested with a position in label
  // coordinates, which is mapped to screen coordinates for the pop-up.
  FTeamName->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(FTeamName, &QLabel::customContextMenuRequested, this,
          [this, teamMenu](const QPoint& pos) { teamMenu->popup(FTeamName->mapToGlobal(pos)); });

  auto* countStrip = new QWidget(teamPanel);
  countStrip->setObjectName(QStringLiteral("Panel1"));
  countStrip->setAutoFillBackground(true);
  QPalette light = countStrip->palette();
  light.setColor(QPalette::Window, Qt::white);
  light.setColor(QPalette::WindowText, Qt::black);
  countStrip->setPalette(light);
  FPlayerCount = new QLabel(countStrip);
  FPlayerCount->setObjectName(QStringLiteral("lblPlayerCount"));
  FPlayerCount->setAlignment(Qt::AlignCenter);
  QFont countFont = font;
  countFont.setBold(true);
  FPlayerCount->setFont(countFont);
  auto* countLayout = new QHBoxLayout(countStrip);
  countLayout->setContentsMargins(2, 1, 2, 1);
  countLayout->addWidget(FPlayerCount);

  auto* navRow = new QHBoxLayout;
  navRow->setContentsMargins(0, 0, 0, 0);
  navRow->addStretch();
  navRow->addWidget(previousTeam);
  navRow->addWidget(FTeamName);
  navRow->addWidget(nextTeam);
  navRow->addStretch();
  auto* teamColumn = new QVBoxLayout;
  teamColumn->setContentsMargins(0, 4, 0, 0);
  teamColumn->setSpacing(4);
  teamColumn->addLayout(navRow, 1);
  teamColumn->addWidget(countStrip);
  auto* teamLayout = new QHBoxLayout(teamPanel);
  teamLayout->setContentsMargins(0, 0, 0, 0);
  teamLayout->setSpacing(0);
  teamLayout->addWidget(new TTeamImage(teamPanel));
  teamLayout->addLayout(teamColumn, 1);

  FGrid = new TPlayerGrid(this);
  FGrid->setObjectName(QStringLiteral("PlayerGrid"));

  // The grid's pop-up menu. Editing and the player export arrive with the
  // player editor; until then they show disabled.
  FPlayerMenu = new QMenu(this);
  FPlayerMenu->setObjectName(QStringLiteral("PlayerMenu"));
  QAction* editPlayers = FPlayerMenu->addAction(QStringLiteral("Edit Player(s)"));
  editPlayers->setObjectName(QStringLiteral("EditPlayers1"));
  editPlayers->setToolTip(QStringLiteral("Edit the selected player(s)."));
  editPlayers->setEnabled(false);
  QAction* exportPlayer = FPlayerMenu->addAction(QStringLiteral("Export Player"));
  exportPlayer->setObjectName(QStringLiteral("ExportPlayer1"));
  exportPlayer->setEnabled(false);
  FPlayerMenu->addSeparator();
  QAction* selectAll = FPlayerMenu->addAction(QStringLiteral("Select All"));
  selectAll->setObjectName(QStringLiteral("SelectAll1"));
  // The shortcut is shown here; the main window owns the key itself, so
  // one Ctrl+A never has two owners.
  selectAll->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_A));
  selectAll->setShortcutContext(Qt::WidgetShortcut);
  connect(selectAll, &QAction::triggered, this, [this] { SelectAllPlayers(); });
  // The grid shows this menu for its rows; the form keeps ownership as the menu's parent.
  FGrid->SetRowMenu(FPlayerMenu);

  FStatusBar = new QStatusBar(this);
  FStatusBar->setObjectName(QStringLiteral("StatusBar1"));
  FStatusBar->setSizeGripEnabled(false);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(teamPanel);
  layout->addWidget(FGrid, 1);
  layout->addWidget(FStatusBar);

  // A filter change alters how many rows are visible, so the count label is rewritten from the
  // grid.
  connect(FGrid, &TPlayerGrid::selectionChanged, this, &TQuorvaleGameSaveForm::SelectionChanged);
  connect(FGrid, &TPlayerGrid::filterChanged, this, &TQuorvaleGameSaveForm::UpdatePlayerCount);

  // Needs FGrid to exist; the arrows start disabled because no save is loaded yet.
  NameAttributeColumns();
  UpdateTeamActions();
}

TQuorvaleGameSaveForm::~TQuorvaleGameSaveForm() = default;

// Attribute n takes line n of the file (names[n - 1]), numbered from 1. Lines beyond
// kAttributeCount are ignored. Worked example: a 40-line file with 50 attributes renames 1 to 40
// and reports "40 lines instead of 50; attributes 41 to 50".
void TQuorvaleGameSaveForm::NameAttributeColumns() {
  // Columns whose line cannot be read keep their built-in captions; the
  // problem is reported once, naming the file.
  const std::string path = qvl::AttributeNameFilePath();
  try {
    const std::vector<std::string> names = qvl::ReadAttributeNames(path);
    const int available = static_cast<int>(std::min<size_t>(names.size(), qvl::kAttributeCount));
    for (int n = 1; n <= available; ++n)
      FGrid->SetAttributeCaption(n, QString::fromLocal8Bit(names[static_cast<size_t>(n - 1)]));
    if (available < qvl::kAttributeCount) {
      vek::UserDialogs().ShowError(
          this, QStringLiteral("The attribute name file \"%1\" has %2 lines instead of %3; attributes %4 to %3 keep "
                               "their built-in names.")
                    .arg(QString::fromStdString(path))
                    .arg(available)
                    .arg(qvl::kAttributeCount)
                    .arg(available + 1));
    }
  } catch (const std::exception& e) {
    // When reading the file raises, no caption has been changed yet and only the exception's text
    // is shown.
    vek::UserDialogs().ShowError(this, QString::fromStdString(e.what()));
  }
}

void TQuorvaleGameSaveForm::LoadGameSave(const QString& fileName) {
  FModified = false;
  // If the save's constructor raises, the assignment never happens, the previous save stays, and
  // the exception reaches the caller.
  FGameSave = std::make_unique<qvl::TQuorvaleGameSave>(fileName.toStdString());
  // The mark shows as an asterisk while the window holds unsaved changes.
  setWindowTitle(QFileInfo(fileName).fileName() + QStringLiteral("[*]"));
  setWindowModified(false);
  ShowTeam(-1);
}

void TQuorvaleGameSaveForm::ShowTeam(int index) {
  FTeamIndex = index;
  // -1 means All Players, also shown when no save is loaded; any other index must be a valid
  // position in Teams.
  if (index == -1 || !FGameSave)
    FTeamName->setText(QStringLiteral("All Players"));
  else
    FTeamName->setText(QString::fromStdString(FGameSave->Teams.Items(index)->Title()));
  // The grid is refilled on every call, then the count and the arrows follow.
  FillGrid();
  UpdateTeamActions();
}

void TQuorvaleGameSaveForm::FillGrid() {
  // An empty list the grid can be filled from before any save is loaded; being static, it outlives
  // every grid that shows it.
  static const qvl::TPlayerList kNoPlayers{false};
  FGrid->FillGrid(FGameSave ? FGameSave->Players : kNoPlayers);
  UpdatePlayerCount();
}

void TQuorvaleGameSaveForm::UpdatePlayerCount() {
  // VisibleRowCount reflects the grid's current filter, so this runs after every fill and every
  // filter change.
  FPlayerCount->setText(QStringLiteral("Total Players: %1").arg(FGrid->VisibleRowCount()));
}

void TQuorvaleGameSaveForm::UpdateTeamActions() {
  // Cycling makes sense only with at least two teams; with one or none both arrows stay disabled.
  const bool severalTeams = FGameSave && FGameSave->Teams.Count() > 1;
  for (QAction* a : FTeamActions) a->setEnabled(severalTeams);
}

void TQuorvaleGameSaveForm::SelectionChanged() {
  // FSelection is rebuilt from scratch on each change. Each selected player overwrites the status
  // message, so it ends on the last player the grid lists.
  FSelection.Clear();
  for (qvl::TQVLPlayer* player : FGrid->SelectedPlayers()) {
    FSelection.Add(player);
    if (!FSelectingAll) FStatusBar->showMessage(QStringLiteral("Player ID: %1").arg(player->SlotIndex));
  }
  emit stateChanged();
}

void TQuorvaleGameSaveForm::SelectAllPlayers() {
  // While the flag is set, SelectionChanged leaves the status bar alone. The explicit call after
  // SelectAll makes FSelection and stateChanged follow even when the grid reported no change.
  FSelectingAll = true;
  FGrid->SelectAll();
  SelectionChanged();  // also when the grid reported no change
  FSelectingAll = false;
}

int TQuorvaleGameSaveForm::SelectedCount() const { return FSelection.Count(); }

// Only an index of 0 or more is a team; -1 is All Players.
bool TQuorvaleGameSaveForm::TeamShown() const { return FTeamIndex > -1; }

// No team format exists yet, so there is nothing to export or import.
void TQuorvaleGameSaveForm::ExportTeam() {}
void TQuorvaleGameSaveForm::ImportTeam(bool) {}

void TQuorvaleGameSaveForm::PlayerChanged(qvl::TQVLPlayer* player) { FGrid->PlayerChanged(player); }

// Sets the flag that closeEvent reads and the Qt mark behind the title's asterisk, then lets
// dependent commands update.
void TQuorvaleGameSaveForm::SetModified(bool modified) {
  FModified = modified;
  setWindowModified(modified);
  emit stateChanged();
}

void TQuorvaleGameSaveForm::SaveGame() {
  if (!FGameSave) return;
  // When Save raises, the message and SetModified(false) are skipped, so the window stays marked
  // as modified.
  FGameSave->Save();
  vek::UserDialogs().ShowMessage(this, QString::fromLatin1(kSavedMessage));
  SetModified(false);
}

QString TQuorvaleGameSaveForm::StatusText() const { return FStatusBar->currentMessage(); }
QString TQuorvaleGameSaveForm::PlayerCountText() const { return FPlayerCount->text(); }
QString TQuorvaleGameSaveForm::TeamNameText() const { return FTeamName->text(); }

void TQuorvaleGameSaveForm::closeEvent(QCloseEvent* event) {
  if (FModified) {
    // Only the file name is shown, without its folder; with no save loaded the name is empty.
    const QString name = FGameSave ? QFileInfo(QString::fromStdString(FGameSave->FileName)).fileName() : QString();
    switch (vek::UserDialogs().Ask(
        this, QStringLiteral("Do you want to save the changes you made to file: \"%1\"?").arg(name), true)) {
      case vek::TAnswer::Yes:
        // A failed save is reported and keeps the window (and its changes).
        vek::RunCommand(this, [this] { SaveGame(); });
        break;
      case vek::TAnswer::No:
        // Discarding clears the flag so the check below accepts the close.
        SetModified(false);
        break;
      case vek::TAnswer::Cancel:
        break;
    }
  }
  // Covers every path: a successful save or No cleared FModified; Cancel or a failed save left it
  // set, and the close is refused.
  if (FModified)
    event->ignore();
  else
    event->accept();
}

TQuorvaleGameSaveForm* OpenGameSaveForm(QMdiArea* area, const QString& fileName) {
  // Load before the window is shown, so a file that fails leaves nothing
  // behind, not even a flicker.
  auto form = std::make_unique<TQuorvaleGameSaveForm>();
  form->LoadGameSave(fileName);
  // Ownership passes to the MDI area from here; the sub-window is deleted when it closes.
  TQuorvaleGameSaveForm* raw = form.release();
  QMdiSubWindow* sub = area->addSubWindow(raw);
  sub->setAttribute(Qt::WA_DeleteOnClose);
  // The sub-window frame shows the form's icon.
  sub->setWindowIcon(raw->windowIcon());
  sub->showMaximized();
  return raw;
}

TQuorvaleGameSaveForm* RosterFormOf(QWidget* subWindow) {
  auto* sub = qobject_cast<QMdiSubWindow*>(subWindow);
  // Null when subWindow is not an MDI sub-window or when its widget is not a roster form.
  return sub ? qobject_cast<TQuorvaleGameSaveForm*>(sub->widget()) : nullptr;
}

}  // namespace qvlgui
