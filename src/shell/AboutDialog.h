// The about box: the program's name, its version and rights notice (set by
// the main window), the operating system and the memory of the machine.
#pragma once

#include <QDialog>

class QLabel;
class QPushButton;
class QShowEvent;

namespace qvlgui {

class AboutDialog : public QDialog {
  Q_OBJECT

 public:
  // Builds the box and fills the operating system and memory lines
  // (FormCreate); it shows centred on the screen of parent.
  explicit AboutDialog(QWidget* parent = nullptr);

  // The number after "Version" and the rights notice below it.
  void SetVersionText(const QString& text);
  void SetRightsNotice(const QString& text);

  // The labels and the button are named after what they show:
  // "ProgramName", "ProgramKind", "VersionCaption", "VersionNumber",
  // "RightsNotice", "OperatingSystem", "MemoryCaption", "Memory",
  // "OKButton"; the picture strip along the left edge is "PictureStrip".

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  QWidget* BuildLogo(QWidget* parent);
  QWidget* BuildTextColumn();
  void FormCreate();

  QLabel* FVersionNumber = nullptr;
  QLabel* FRightsNotice = nullptr;
  QLabel* FOperatingSystem = nullptr;
  QLabel* FMemory = nullptr;
  QPushButton* FOKButton = nullptr;
};

}  // namespace qvlgui
