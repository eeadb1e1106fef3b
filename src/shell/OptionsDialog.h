// The options dialog: the two option flags and the folder the backup
// copies go to. The new values live in memory until the program ends and
// writes the options file.
#pragma once

#include <QDialog>
#include <functional>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QUrl;
class QWidget;

namespace qvlgui {

class Options;

class OptionsDialog : public QDialog {
  Q_OBJECT

 public:
  // A dialog on options, centred on the screen of parent.
  explicit OptionsDialog(Options& options, QWidget* parent = nullptr);

  // Shows the flags, runs the dialog modally and copies the boxes back
  // into the options only when the user confirms with OK. Returns whether
  // he did.
  bool Execute();

  QTabWidget* cxPageControl1 = nullptr;
  QWidget* cxTabSheet1 = nullptr;
  QGroupBox* cxGroupBox1 = nullptr;
  QCheckBox* cb199 = nullptr;
  QCheckBox* cbAutoBackup = nullptr;
  QLabel* lblBackupFolder = nullptr;
  QLineEdit* edBackupFolder = nullptr;
  QPushButton* btnOpenBackupFolder = nullptr;
  QWidget* btnPanel = nullptr;
  QPushButton* btnOK = nullptr;
  QPushButton* btnCancel = nullptr;

  // Shows a folder in the desktop's file manager; QDesktopServices::openUrl
  // unless replaced (tests replace it). Returns whether that worked.
  std::function<bool(const QUrl&)> OpenUrl;

  // Creates the backup folder when it does not exist yet and shows it with
  // OpenUrl; a folder that cannot be created or shown is reported, naming
  // it.
  void btnOpenBackupFolderClick();

 private:
  void btnOKClick();
  void btnCancelClick();

  Options& FOptions;
};

}  // namespace qvlgui
