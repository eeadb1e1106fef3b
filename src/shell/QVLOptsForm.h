// The options dialog: shows the two option flags and lets the user change
// the large-values flag. The new values live in memory until the program
// ends and writes the options file.
#pragma once

#include <QDialog>

class QCheckBox;
class QGroupBox;
class QPushButton;
class QTabWidget;
class QWidget;

namespace qvlgui {

class TQuorvaleOptions;

class TOptionsForm : public QDialog {
  Q_OBJECT

 public:
  // A dialog on options, centred on the screen of parent.
  explicit TOptionsForm(TQuorvaleOptions& options, QWidget* parent = nullptr);

  // Shows the flags, runs the dialog modally and copies the boxes back
  // into the options only when the user confirms with OK. Returns whether
  // he did.
  bool Execute();

  QTabWidget* cxPageControl1 = nullptr;
  QWidget* cxTabSheet1 = nullptr;
  QGroupBox* cxGroupBox1 = nullptr;
  QCheckBox* cb199 = nullptr;
  QCheckBox* cbAutoBackup = nullptr;
  QWidget* btnPanel = nullptr;
  QPushButton* btnOK = nullptr;
  QPushButton* btnCancel = nullptr;

 private:
  void btnOKClick();
  void btnCancelClick();

  TQuorvaleOptions& FOptions;
};

}  // namespace qvlgui
