// Tools > Import Changes from Table...: a player table (the CSV table of
// Export Table for Editing, edited in a spreadsheet) read into the players
// of a roster window. Nothing changes before the user has seen every
// change and every problem of the table and accepted them.
#pragma once

#include <QDialog>

#include "data/TableImport.h"

class QDialogButtonBox;
class QLabel;
class QListWidget;

namespace qvlgui {

class RosterWindow;

// The preview of an import plan: the table's problems first, then every
// change ("slot 12 (Kwame Dunmore): Jersey 15 -> 7") under their count.
// A plan with problems cannot be accepted.
class TableImportDialog : public QDialog {
  Q_OBJECT

 public:
  // tableName names the table to the user (its file name).
  TableImportDialog(const qvl::ImportPlan& plan, const QString& tableName, QWidget* parent = nullptr);

  QListWidget* ChangeList() const { return FChangeList; }
  QListWidget* ProblemList() const { return FProblemList; }
  QDialogButtonBox* Buttons() const { return FButtons; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  QListWidget* FChangeList = nullptr;
  QListWidget* FProblemList = nullptr;
  QDialogButtonBox* FButtons = nullptr;
};

// "3 players, 12 values", as the preview and qvl import count changes.
QString ImportCountText(const qvl::ImportPlan& plan);

// Asks for a CSV table, plans it against window's players and shows the
// preview; on OK makes its changes one step of the window's history
// ("Import Table: 12 values") and shows the changed rows. A table that
// changes nothing is only reported. A workbook or a file that cannot be
// read raises qvl::FileError naming it, before anything changes.
void ImportTableChanges(RosterWindow& window);

}  // namespace qvlgui
