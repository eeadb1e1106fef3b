// The editor as the window tests drive it: a main window whose options file
// and backup folder live in a folder of its own, every message box and file
// dialog answered by a script, automatic backups off. The constructor shows
// the window and forgets what the version lookup of the test program
// reported; the destructor marks every roster window unmodified, so that
// closing asks nothing.
#pragma once

#include <QString>

#include "shell/MainWindow.h"
#include "shell/Options.h"
#include "support/SaveFixture.h"
#include "support/ScriptedDialogs.h"

class QAction;

namespace qvl::test {

struct EditorSession {
  TempDir Dir;
  qvlgui::Options Settings{QString::fromStdString((Dir / "QuorvaleOptions.ini").string())};
  ScriptedDialogs Dialogs;
  qvlgui::MainWindow Form{Settings};

  EditorSession();
  ~EditorSession();
  EditorSession(const EditorSession&) = delete;
  EditorSession& operator=(const EditorSession&) = delete;

  QAction* Action(const char* name) const;
  // The roster window of path once opened, or null.
  qvlgui::RosterWindow* Open(const QString& path);
  // Opens the demo roster, written as Dir/Demo.ROS.
  qvlgui::RosterWindow* OpenDemo();
  void Activate(qvlgui::RosterWindow* form);
};

}  // namespace qvl::test
