#include "util/UserDialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <exception>
#include <stdexcept>

#include "data/Errors.h"

namespace util {

namespace {

// Boxes carry the program's own name, never the window title of the
// parent, so every message reads the same wherever it comes from.
QString BoxTitle() {
  const QString name = QCoreApplication::applicationName();
  return name.isEmpty() ? QStringLiteral("Message") : name;
}

// Desktop file dialogs on Windows and macOS match patterns without regard
// to letter case; the GTK dialog on Linux does not, and the save files of
// the game are named in upper case by the game but often in lower case
// after a copy. Every "*.EXT" pattern therefore also gets its other case.
QString FilterForPlatform(const QString& filter) {
#if defined(_WIN32) || defined(__APPLE__)
  return filter;
#else
  static const QRegularExpression patternList(QStringLiteral("\\(([^()]*)\\)"));
  QString result;
  qsizetype last = 0;
  auto it = patternList.globalMatch(filter);
  while (it.hasNext()) {
    const QRegularExpressionMatch m = it.next();
    QStringList patterns = m.captured(1).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const QStringList given = patterns;
    for (const QString& p : given) {
      for (const QString& variant : {p.toLower(), p.toUpper()}) {
        if (!patterns.contains(variant)) patterns.append(variant);
      }
    }
    result += filter.mid(last, m.capturedStart(1) - last) + patterns.join(QLatin1Char(' '));
    last = m.capturedEnd(1);
  }
  result += filter.mid(last);
  return result;
#endif
}

// The filter entries as QFileDialog lists them, to preselect one by index.
QString FilterEntry(const QString& filter, int index) {
  const QStringList entries = filter.split(QStringLiteral(";;"));
  return index >= 0 && index < entries.size() ? entries[index] : QString();
}

// Messages are written with Windows line breaks; a label shows the CR of a
// CR LF pair as a stray blank.
QString Shown(const QString& text) {
  QString result = text;
  return result.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

class QtDialogs : public UserDialogs {
 public:
  void ShowMessage(QWidget* parent, const QString& text) override {
    QMessageBox box(QMessageBox::NoIcon, BoxTitle(), Shown(text), QMessageBox::Ok, parent);
    box.exec();
  }

  void ShowInformation(QWidget* parent, const QString& text) override {
    QMessageBox box(QMessageBox::Information, BoxTitle(), Shown(text), QMessageBox::Ok, parent);
    box.exec();
  }

  void ShowError(QWidget* parent, const QString& text) override {
    QMessageBox box(QMessageBox::Critical, BoxTitle(), Shown(text), QMessageBox::Ok, parent);
    box.exec();
  }

  Answer Ask(QWidget* parent, const QString& text, bool withCancel) override {
    QMessageBox::StandardButtons buttons = QMessageBox::Yes | QMessageBox::No;
    if (withCancel) buttons |= QMessageBox::Cancel;
    QMessageBox box(QMessageBox::Question, BoxTitle(), Shown(text), buttons, parent);
    box.setDefaultButton(QMessageBox::Yes);
    // The close box and Escape answer Cancel, or No without a Cancel button.
    box.setEscapeButton(withCancel ? QMessageBox::Cancel : QMessageBox::No);
    switch (box.exec()) {
      case QMessageBox::Yes:
        return Answer::Yes;
      case QMessageBox::No:
        return Answer::No;
      default:
        return withCancel ? Answer::Cancel : Answer::No;
    }
  }

  int Choose(QWidget* parent, const QString& text, const QStringList& buttons, int escapeIndex) override {
    QMessageBox box(QMessageBox::Question, BoxTitle(), Shown(text), QMessageBox::NoButton, parent);
    QList<QAbstractButton*> shown;
    for (const QString& caption : buttons) shown.append(box.addButton(caption, QMessageBox::AcceptRole));
    if (!shown.isEmpty()) box.setDefaultButton(qobject_cast<QPushButton*>(shown.first()));
    if (escapeIndex >= 0 && escapeIndex < shown.size()) box.setEscapeButton(shown[escapeIndex]);
    box.exec();
    const qsizetype chosen = shown.indexOf(box.clickedButton());
    return chosen >= 0 ? static_cast<int>(chosen) : escapeIndex;
  }

  QStringList GetOpenFileNames(QWidget* parent, const OpenFileRequest& request) override {
    const QString filter = FilterForPlatform(request.Filter);
    QFileDialog dialog(parent, request.Title, request.Folder, filter);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(request.Multiple ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    const QString selected = FilterEntry(filter, request.SelectedFilter);
    if (!selected.isEmpty()) dialog.selectNameFilter(selected);
    if (dialog.exec() != QDialog::Accepted) return {};
    return dialog.selectedFiles();
  }

  QString GetSaveFileName(QWidget* parent, const SaveFileRequest& request) override {
    const QString filter = FilterForPlatform(request.Filter);
    QFileDialog dialog(parent, request.Title, QString(), filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(request.DefaultSuffix);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !request.ConfirmOverwrite);
    if (!request.FileName.isEmpty()) dialog.selectFile(request.FileName);
    if (dialog.exec() != QDialog::Accepted) return {};
    const QStringList files = dialog.selectedFiles();
    return files.isEmpty() ? QString() : files.first();
  }
};

UserDialogs* Installed = nullptr;

}  // namespace

UserDialogs& Dialogs() {
  static QtDialogs qtDialogs;
  return Installed ? *Installed : qtDialogs;
}

void SetDialogs(UserDialogs* dialogs) { Installed = dialogs; }

QString CurrentExceptionMessage() {
  try {
    throw;
  } catch (const qvl::FileError& e) {
    // Some file errors carry a fixed text ("Unsupported File Type!") that
    // does not say which file it is about; opening several files at once
    // must tell which one failed, so the name goes on the line above.
    const QString message = QString::fromUtf8(e.what());
    const QString fileName = QString::fromStdString(e.FileName());
    if (fileName.isEmpty() || message.contains(fileName)) return message;
    return fileName + QStringLiteral("\r\n") + message;
  } catch (const std::exception& e) {
    return QString::fromUtf8(e.what());
  } catch (...) {
    return QStringLiteral("An unknown error occurred.");
  }
}

bool RunCommand(QWidget* parent, const std::function<void()>& command) {
  try {
    command();
    return true;
  } catch (...) {
    Dialogs().ShowError(parent, CurrentExceptionMessage());
    return false;
  }
}

WaitCursor::WaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
WaitCursor::~WaitCursor() { QGuiApplication::restoreOverrideCursor(); }

}  // namespace util
