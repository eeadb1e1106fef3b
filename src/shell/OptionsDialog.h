// The options dialog: the two option flags and the folder the backup
// copies go to. The new values live in memory until the program ends and
// writes the options file.
#pragma once

#include <QDialog>
#include <functional>

class QCheckBox;
class QLineEdit;
class QShowEvent;
class QUrl;
class QWidget;

namespace qvlgui {

class Options;

class OptionsDialog : public QDialog {
  Q_OBJECT

 public:
  // A dialog on options; it shows centred on the screen of parent.
  explicit OptionsDialog(Options& options, QWidget* parent = nullptr);

  // Shows the flags, runs the dialog modally and copies the boxes back
  // into the options only when the user confirms with OK. Returns whether
  // he did.
  bool Execute();

  // Shows a folder in the desktop's file manager; QDesktopServices::openUrl
  // unless replaced (tests replace it). Returns whether that worked.
  void SetFolderOpener(std::function<bool(const QUrl&)> openUrl);

  // The boxes are "cbLargeValues" and "cbAutoBackup", the folder box
  // "edBackupFolder" with its button "btnOpenBackupFolder", the buttons
  // "btnOK" and "btnCancel".

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  QWidget* BuildGeneralPage();
  QWidget* BuildButtonPanel();
  // Creates the backup folder when it does not exist yet and shows it with
  // the folder opener; a folder that cannot be created or shown is
  // reported, naming it.
  void OpenBackupFolder();

  Options& FOptions;
  std::function<bool(const QUrl&)> FOpenUrl;
  QCheckBox* FLargeValuesBox = nullptr;
  QCheckBox* FAutoBackupBox = nullptr;
  QLineEdit* FBackupFolderEdit = nullptr;
};

}  // namespace qvlgui
