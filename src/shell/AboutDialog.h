// The about box: the program's name, its version and rights notice (set by
// the main window), the operating system and the memory of the machine.
#pragma once

#include <QDialog>

class QFrame;
class QLabel;
class QPushButton;

namespace qvlgui {

class AboutDialog : public QDialog {
  Q_OBJECT

 public:
  // Builds the box centred on the screen of parent and fills the operating
  // system and memory lines (FormCreate).
  explicit AboutDialog(QWidget* parent = nullptr);

  QWidget* ProgramIcon = nullptr;  // the picture strip along the left edge
  QWidget* FImage = nullptr;       // the logo at the top right
  QLabel* Label3 = nullptr;        // "Quorvale"
  QLabel* Label2 = nullptr;        // "Editor"
  QLabel* Version = nullptr;
  QLabel* versionNumber = nullptr;
  QLabel* Copywrite = nullptr;
  QFrame* Bevel1 = nullptr;
  QLabel* OperatingSystem = nullptr;
  QLabel* MemoryAvailable = nullptr;
  QLabel* memory = nullptr;
  QPushButton* OKButton = nullptr;

 private:
  void FormCreate();
};

}  // namespace qvlgui
