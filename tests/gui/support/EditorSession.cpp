/*
 * Builds the editor session the window tests share. The constructor sends backups into the
 * session's own folder and waits for the window to show before any test acts. The destructor
 * clears each roster window's modified flag. Open and OpenDemo hand back the active roster window
 * only when opening succeeded.
 */
#include "support/EditorSession.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QtTest>

#include "shell/RosterWindow.h"
#include "support/DemoFiles.h"

namespace qvl::test {

EditorSession::EditorSession() {
  Settings.BackupFolder = QString::fromStdString((Dir / "Backups").string());
  Settings.AutoBackup = false;
  Form.show();
  if (!QTest::qWaitForWindowExposed(&Form)) qWarning("main window not exposed");
  // Clearing after the window shows drops whatever the dialogs recorded during startup, so a
  // test's checks see only its own dialogs.
  Dialogs.ClearRecord();
}

EditorSession::~EditorSession() {
  for (qvlgui::RosterWindow* form : Form.RosterForms()) form->SetModified(false);
}

QAction* EditorSession::Action(const char* name) const { return Form.findChild<QAction*>(QLatin1String(name)); }

qvlgui::RosterWindow* EditorSession::Open(const QString& path) {
  return Form.OpenFile(path) ? Form.ActiveRosterForm() : nullptr;
}

qvlgui::RosterWindow* EditorSession::OpenDemo() { return Open(WriteDemoFile(Dir)); }

void EditorSession::Activate(qvlgui::RosterWindow* form) {
  // Each roster window sits in an MDI subwindow, its parent widget, and that subwindow is what the
  // area activates.
  Form.MdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(form->parentWidget()));
}

}  // namespace qvl::test
