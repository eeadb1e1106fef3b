// The shared pictures of the editor's commands. The main window and every
// roster window index the same 16 x 16 pictures by number, so a command
// looks the same in a menu, a tool bar and a pop-up menu wherever it
// appears. The pictures are painted by the program itself (or taken from
// the style's standard icons) and carry a double-size version for high
// resolution screens.
#pragma once

#include <QIcon>
#include <QList>

namespace qvlgui {

class CommandImages {
 public:
  // The numbers of the pictures the commands use.
  enum ImageIndex {
    iiCopy = 1,
    iiPaste = 2,
    iiOpen = 4,
    iiSave = 5,
    iiEditPlayer = 6,
    iiPrint = 7,
    iiUndo = 8,
    iiRedo = 9,
    iiCascade = 11,
    iiTileHorizontal = 12,
    iiTileVertical = 13,
    iiOptions = 14,
    iiSearch = 15,
    iiGlobalEditor = 16,
    iiGlobalEditPlayer = 19,
    iiExportAs = 20,
    iiDepthChart = 26,
    iiExit = 42,  // past the end of the list: Exit shows no picture
  };
  static constexpr int ImageCount = 30;
  static constexpr int ImageSize = 16;

  // Paints the list; needs the application object.
  CommandImages();

  // Picture index, or a null icon when the list has no such picture.
  QIcon Image(int index) const;
  // The length of the list: ImageCount.
  int Count() const { return static_cast<int>(FImages.size()); }

 private:
  // ImageCount pictures; the numbers no command uses hold empty pictures
  // of the right size.
  QList<QIcon> FImages;
};

// The program's own icon (a football), for its windows and the desktop.
QIcon ProgramIcon();

}  // namespace qvlgui
