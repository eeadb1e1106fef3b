/*
 * The Tools import of an edited CSV table: ImportTableChanges asks for the file, reads and plans
 * it against the window's players, reports a plan that changes nothing and otherwise shows the
 * plan in a TableImportDialog. Only an accepted plan with no problems is applied. A
 * PlayerChangeRecorder built on the players the plan names, before ApplyTableImport runs, yields
 * the before-and-after changes that become one step of the window's undo history.
 */
#include "shell/TableImportDialog.h"

#include <QDialogButtonBox>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QShowEvent>
#include <QUndoStack>
#include <QVBoxLayout>
#include <unordered_map>

#include "grid/PlayerGrid.h"
#include "shell/PlayerHistory.h"
#include "shell/RosterWindow.h"
#include "util/ScreenFit.h"
#include "util/UserDialogs.h"

namespace qvlgui {

namespace {

// Picks the singular word only for exactly one, so 1 gives "1 player" and 0 gives "0 players".
QString Counted(size_t n, const char* one, const char* many) {
  return QStringLiteral("%1 %2").arg(n).arg(QLatin1String(n == 1 ? one : many));
}

}  // namespace

// A plan with 3 players and 12 values gives "3 players, 12 values"; both the summary and the
// change caption use it.
QString ImportCountText(const qvl::ImportPlan& plan) {
  return Counted(plan.Players.size(), "player", "players") + QStringLiteral(", ") +
         Counted(plan.ValueCount(), "value", "values");
}

TableImportDialog::TableImportDialog(const qvl::ImportPlan& plan, const QString& tableName, QWidget* parent)
    : QDialog(parent) {
  setObjectName(QStringLiteral("TableImportDialog"));
  setWindowTitle(QStringLiteral("Import Changes from Table"));
  resize(680, 480);
  auto* layout = new QVBoxLayout(this);

  // Any single problem blocks the whole import; the dialog then shows the problem list and cannot
  // be accepted.
  const bool blocked = !plan.Problems.empty();
  auto* summary = new QLabel(this);
  summary->setObjectName(QStringLiteral("SummaryLabel"));
  summary->setWordWrap(true);
  summary->setText(blocked ? QStringLiteral("The table \"%1\" has %2. Nothing is changed: correct the table and import it again.")
                                 .arg(tableName, Counted(plan.Problems.size(), "problem", "problems"))
                           : QStringLiteral("Importing the table \"%1\" changes %2. Nothing is changed before you choose OK.")
                                 .arg(tableName, ImportCountText(plan)));
  layout->addWidget(summary);

  // The problems come first: they are what the user must act on.
  FProblemList = new QListWidget(this);
  FProblemList->setObjectName(QStringLiteral("ProblemList"));
  FProblemList->setUniformItemSizes(true);
  for (const qvl::TableProblem& problem : plan.Problems) FProblemList->addItem(QString::fromStdString(problem.Describe()));
  auto* problemCaption = new QLabel(QStringLiteral("&Problems (%1):").arg(plan.Problems.size()), this);
  problemCaption->setBuddy(FProblemList);
  layout->addWidget(problemCaption);
  layout->addWidget(FProblemList, 1);
  // Both problem widgets are always built, so ProblemList() is never null, but they show only when
  // there are problems.
  problemCaption->setVisible(blocked);
  FProblemList->setVisible(blocked);

  // A full table changes tens of thousands of values: one list item per
  // change, all of one height, keeps the list quick.
  QStringList lines;
  for (const qvl::PlayerChange& change : plan.Players)
    for (const std::string& line : qvl::DescribeChanges(change)) lines.append(QString::fromStdString(line));
  FChangeList = new QListWidget(this);
  FChangeList->setObjectName(QStringLiteral("ChangeList"));
  FChangeList->setUniformItemSizes(true);
  FChangeList->addItems(lines);
  auto* changeCaption = new QLabel(QStringLiteral("C&hanges (%1):").arg(ImportCountText(plan)), this);
  changeCaption->setObjectName(QStringLiteral("ChangeCaption"));
  changeCaption->setBuddy(FChangeList);
  layout->addWidget(changeCaption);
  // With problems the two lists share the height equally; otherwise the change list gets the
  // larger stretch.
  layout->addWidget(FChangeList, blocked ? 1 : 3);

  FButtons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  QPushButton* ok = FButtons->button(QDialogButtonBox::Ok);
  ok->setEnabled(!blocked);
  ok->setDefault(!blocked);
  // Makes Cancel the default when blocked, so that Enter never lands on the disabled OK.
  FButtons->button(QDialogButtonBox::Cancel)->setDefault(blocked);
  connect(FButtons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(FButtons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(FButtons);

  (blocked ? FProblemList : FChangeList)->setFocus();
  // Makes the first row current in each non-empty list, so the keyboard starts at the top.
  for (QListWidget* list : {FProblemList, FChangeList})
    if (list->count() > 0) list->setCurrentRow(0);
}

void TableImportDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Only shows Qt itself starts, such as exec(), fit the dialog to the screen; spontaneous shows
  // from the window system keep their geometry.
  if (!event->spontaneous()) util::FitToScreen(this);
}

void ImportTableChanges(RosterWindow& window) {
  qvl::SaveFile* save = window.GameSave();
  // Without an open save there are no players to import into.
  if (!save) return;
  util::OpenFileRequest request;
  request.Title = QStringLiteral("Import Changes from Table");
  // The file dialog starts in the folder of the save file.
  request.Folder = QFileInfo(QString::fromStdString(save->FileName)).absolutePath();
  // All files too, so that a workbook chosen by mistake gets the message
  // that says how to save it as CSV.
  request.Filter = QStringLiteral("CSV Files (*.csv);;All Files (*)");
  const QStringList files = util::Dialogs().GetOpenFileNames(&window, request);
  if (files.isEmpty()) return;
  // When several files are chosen, only the first one is imported.
  const QString fileName = files.front();
  const QString tableName = QFileInfo(fileName).fileName();

  qvl::ImportPlan plan;
  {
    util::WaitCursor wait;
    // Reading or planning may raise; nothing has been applied yet, so the players stay untouched.
    plan = qvl::PlanTableImport(qvl::ReadTableFile(fileName.toStdString()), save->Players);
  }
  if (plan.Problems.empty() && plan.Players.empty()) {
    util::Dialogs().ShowInformation(
        &window, QStringLiteral("The table \"%1\" changes nothing: every value in it equals the stored one or is empty.")
                     .arg(tableName));
    return;
  }
  TableImportDialog preview(plan, tableName, window.window());
  // Checks the problems again, so that a plan with problems is never applied, however the dialog
  // was accepted.
  if (preview.exec() != QDialog::Accepted || !plan.Problems.empty()) return;

  std::unordered_map<int32_t, qvl::Player*> bySlot;
  // Maps each player's slot to the player; emplace keeps the first player of a repeated slot, and
  // at() below throws for a slot the plan names but no player has.
  for (qvl::Player* player : save->Players) bySlot.emplace(player->SlotIndex, player);
  std::vector<qvl::Player*> targets;
  targets.reserve(plan.Players.size());
  for (const qvl::PlayerChange& change : plan.Players) targets.push_back(bySlot.at(change.Slot));

  // Must be built before ApplyTableImport, so that it records the players' values from before the
  // import.
  const PlayerChangeRecorder recorder(targets);
  qvl::ApplyTableImport(plan, save->Players);
  std::vector<PlayerChange> changes = recorder.Changes();
  // When applying changed nothing, no history step is pushed.
  if (changes.empty()) return;
  const size_t values = plan.ValueCount();
  // For example, 12 values give the step name "Import Table: 12 values".
  const QString text =
      values == 1 ? QStringLiteral("Import Table: 1 value") : QStringLiteral("Import Table: %1 values").arg(values);
  // The step's first redo finds the players changed already and only shows
  // their rows; the history's clean state then marks the window modified.
  RosterWindow* shown = &window;
  // All rows in one change: row by row, a table over every player of a
  // sorted, grouped grid would take seconds.
  window.UndoStack()->push(new PlayerChangeCommand(
      text, std::move(changes), [shown](const std::vector<qvl::Player*>& players) { shown->Grid()->PlayersChanged(players); }));
}

}  // namespace qvlgui
