// Every message box, question and file dialog of the editor goes through
// UserDialogs, so that tests can answer them and nothing else ever pops up
// a window of its own. The Qt implementation is installed by default; a test
// installs a scripted one with SetDialogs.
#pragma once

#include <QString>
#include <QStringList>
#include <exception>
#include <functional>

class QWidget;

namespace util {

enum class Answer { Yes, No, Cancel };

struct OpenFileRequest {
  QString Title;
  QString Folder;          // start folder, may be empty
  QString Filter;          // Qt filter text: "Name (*.a);;Other (*.b)"
  int SelectedFilter = 0;  // 0-based index into Filter's entries
  bool Multiple = false;
};

struct SaveFileRequest {
  QString Title;
  QString FileName;        // proposed name, with its folder
  QString Filter;
  QString DefaultSuffix;   // without the dot
  bool ConfirmOverwrite = true;
};

class UserDialogs {
 public:
  virtual ~UserDialogs() = default;
  // A plain message with an OK button.
  virtual void ShowMessage(QWidget* parent, const QString& text) = 0;
  // An information box with an OK button.
  virtual void ShowInformation(QWidget* parent, const QString& text) = 0;
  // An error box with an OK button.
  virtual void ShowError(QWidget* parent, const QString& text) = 0;
  // A question with Yes and No, or Yes, No and Cancel. Closing the box
  // without a button answers Cancel (or No when there is no Cancel).
  virtual Answer Ask(QWidget* parent, const QString& text, bool withCancel) = 0;
  // A question with buttons of the caller's own ("Yes", "Save As...",
  // "No"), the first the default. Returns the index of the button chosen;
  // closing the box without one answers escapeIndex.
  virtual int Choose(QWidget* parent, const QString& text, const QStringList& buttons, int escapeIndex) = 0;
  // Chosen files, or none when cancelled.
  virtual QStringList GetOpenFileNames(QWidget* parent, const OpenFileRequest& request) = 0;
  // The chosen file, or empty when cancelled.
  virtual QString GetSaveFileName(QWidget* parent, const SaveFileRequest& request) = 0;
};

// The dialogs in use. SetDialogs(nullptr) brings back the Qt ones; the
// caller keeps ownership of what it installs.
UserDialogs& Dialogs();
void SetDialogs(UserDialogs* dialogs);

// Runs command; an exception that escapes it ends the command and is shown
// in an error box with its message, and the program goes on (Qt cannot let
// exceptions pass through its event loop). Returns whether command finished
// without one.
bool RunCommand(QWidget* parent, const std::function<void()>& command);

// The hourglass for as long as the object lives, so it comes back also when
// the work in between raises.
class WaitCursor {
 public:
  WaitCursor();
  ~WaitCursor();
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;
};

// The message of the exception currently being handled. A file error whose
// message does not name its file gets the file's name on a line above it.
QString CurrentExceptionMessage();

}  // namespace util
