#include "shell/WebBrowser.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include "data/Errors.h"
#include "data/FileIO.h"

#ifdef QVL_WEB_BROWSER
#include <QPluginLoader>
#endif

namespace qvlgui {

namespace {

// Without the browser engine, pages open in the system's web browser: a
// document written into the window goes to a local file first, with its
// base kept, so that the page still finds the files beside the program.
class SystemWebBrowser : public WebBrowser {
 public:
  using WebBrowser::WebBrowser;

  void Navigate(const QUrl& url) override {
    FHasDocument = true;
    if (url.scheme() != QLatin1String("about")) OpenUrl(url);
  }

  bool HasDocument() const override { return FHasDocument; }

  void WriteDocument(const QString& html, const QUrl& base) override {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::TempLocation);
    const QString fileName = QDir(folder).filePath(QStringLiteral("QuorvaleEditorPage.html"));
    QString page = html;
    const QString baseTag = QStringLiteral("<base href=\"%1\">").arg(base.toString().toHtmlEscaped());
    const qsizetype head = page.indexOf(QLatin1String("<head>"), 0, Qt::CaseInsensitive);
    page.insert(head >= 0 ? head + 6 : 0, baseTag);
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
      const std::string name = fileName.toStdString();
      const std::string reason = file.errorString().toStdString();
      throw qvl::FileError(name, reason, "Cannot write the page \"" + name + "\". " + reason);
    }
    file.write(page.toUtf8());
    file.close();
    FHasDocument = true;
    OpenUrl(QUrl::fromLocalFile(fileName));
  }

  void RunScript(const QString&, std::function<void(const QVariant&)> done) override {
    // No document lives here to run a script in.
    if (done) done(QVariant());
  }

 private:
  static void OpenUrl(const QUrl& url) {
    if (!QDesktopServices::openUrl(url)) {
      const std::string name = url.toString().toStdString();
      throw qvl::FileError(name, "no web browser could open it",
                           "Cannot open \"" + name + "\" in the system's web browser.");
    }
  }

  bool FHasDocument = false;
};

}  // namespace

#ifdef QVL_WEB_BROWSER

WebBrowser* CreateWebBrowser(QWidget* parent) {
  // The loader adds the platform's suffix (.so, .dll, .dylib). The module
  // stays loaded for the rest of the run, like any library.
  static QPluginLoader loader(QString::fromStdString(qvl::PathBesideExecutable({"qvlwebbrowser"})));
  auto* factory = qobject_cast<WebBrowserFactory*>(loader.instance());
  if (!factory) {
    const std::string module =
        loader.fileName().isEmpty() ? qvl::PathBesideExecutable({"qvlwebbrowser"}) : loader.fileName().toStdString();
    const std::string reason = loader.errorString().toStdString();
    throw qvl::FileError(module, reason, "Cannot load the web browser module \"" + module + "\". " + reason);
  }
  return factory->CreateBrowser(parent);
}

#else

WebBrowser* CreateWebBrowser(QWidget* parent) { return new SystemWebBrowser(parent); }

#endif

WebBrowser* CreateSystemWebBrowser(QWidget* parent) { return new SystemWebBrowser(parent); }

}  // namespace qvlgui
