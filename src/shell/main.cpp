// The program: the fonts' configuration starts loading on a thread of its
// own and the application comes up beside it; when another editor of this
// user is running, the files named on the command line go to it and this
// launch ends. Otherwise the options are read, then the main window and the
// image module come up in that order; the files named on the command line
// open before the window shows, and later launches hand theirs over. When
// the last window has closed the options file is written. The web browser
// of the donation page is a program of its own, started on first use, so
// nothing here prepares for it.
#include <QApplication>
#include <QFileInfo>
#include <QFileOpenEvent>

#include "data/FileIO.h"
#include "shell/CommandImages.h"
#include "shell/InstanceServer.h"
#include "shell/MainWindow.h"
#include "shell/Options.h"
#include "shell/DonationWindow.h"
#include "util/DeferredIconStyle.h"
#include "util/FontConfigLoader.h"
#include "util/VersionBlock.h"

QVL_VERSION_BLOCK(QVL_VERSION_MAJOR, QVL_VERSION_MINOR, QVL_VERSION_PATCH, QVL_VERSION_TWEAK)

namespace {

// macOS hands files opened from the Finder to a running program as events
// rather than as arguments.
class FileOpenFilter : public QObject {
 public:
  explicit FileOpenFilter(qvlgui::MainWindow& mainForm) : FMainForm(mainForm) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::FileOpen) {
      FMainForm.OpenFiles({static_cast<QFileOpenEvent*>(event)->file()});
      return true;
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  qvlgui::MainWindow& FMainForm;
};

}  // namespace

int main(int argc, char* argv[]) {
  using namespace qvlgui;

  // Before anything could write a file: a signal then leaves no temporary
  // file of a save behind.
  qvl::InstallSaveSignalHandlers();

  // Loads the fonts' configuration while the application connects to the
  // display, before anything here measures a text.
  util::FontConfigLoader fontConfig;
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Quorvale Editor"));
  QApplication::setStyle(new util::DeferredIconStyle);

  // Relative names mean this launch's working folder, which a running
  // editor does not share.
  QStringList fileNames;
  const QStringList arguments = QCoreApplication::arguments();
  for (qsizetype i = 1; i < arguments.size(); ++i) fileNames.append(QFileInfo(arguments[i]).absoluteFilePath());
  const QString serverName = InstanceServerName();
  if (HandOverToRunningEditor(serverName, fileNames)) return 0;

  Options options;

  int exitCode = 0;
  {
    fontConfig.Wait();
    MainWindow mainForm(options);
    // Windows without a parent (and the desktop) show the main window's
    // icon, drawn once. Set before any roster window opens: a window frame
    // made without an icon draws the style's picture at once, and that
    // first picture file read loads every image format module.
    QApplication::setWindowIcon(mainForm.windowIcon());
    CommandImages images;
    mainForm.AttachImages(images);
    DonationWindow donateForm;
    mainForm.SetDonationWindow(&donateForm);
    FileOpenFilter fileOpen(mainForm);
    app.installEventFilter(&fileOpen);
    mainForm.ListenForOtherLaunches(serverName);
    // The files named on the command line open before the window first
    // shows, so that it appears once, with them, rather than empty first
    // and then again. A file that fails says so before the window shows.
    if (!fileNames.isEmpty()) mainForm.OpenFiles(fileNames);
    mainForm.show();

    exitCode = QApplication::exec();
    app.removeEventFilter(&fileOpen);
  }

  WriteOptionsFile(options);
  return exitCode;
}
