#include "shell/WebBrowser.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include "data/Errors.h"
#include "data/FileIO.h"

#ifdef QVL_WEB_BROWSER
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <map>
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

  // The system browser's window is its own business.
  void ShowWindow(const QString&, const QRect&) override {}
  void HideWindow() override {}
  bool WindowVisible() const override { return false; }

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

namespace {

// The browser program, driven over its standard input and output: one JSON
// object a line each way (the program's source lists them). Commands sent
// before the program is ready wait in the pipe; a program that has ended
// (crashed, or killed) is started anew by the next command.
class ProcessWebBrowser : public WebBrowser {
 public:
  explicit ProcessWebBrowser(QObject* parent) : WebBrowser(parent), FProcess(new QProcess(this)) {
    FProcess->setProgram(ProgramFileName());
    // The page's messages are the engine's business, not the editor's.
    FProcess->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    connect(FProcess, &QProcess::readyReadStandardOutput, this, [this] { ReadAnswers(); });
    connect(FProcess, &QProcess::finished, this, [this] { Ended(); });
    Start();
  }

  ~ProcessWebBrowser() override {
    // The end of its input ends the program; one that does not go is ended.
    disconnect(FProcess, nullptr, this, nullptr);
    FProcess->closeWriteChannel();
    if (!FProcess->waitForFinished(3000)) {
      FProcess->kill();
      FProcess->waitForFinished(1000);
    }
  }

  void Navigate(const QUrl& url) override {
    Send({{QStringLiteral("cmd"), QStringLiteral("navigate")}, {QStringLiteral("url"), url.toString()}});
    FHasDocument = true;
  }

  bool HasDocument() const override { return FHasDocument; }

  void WriteDocument(const QString& html, const QUrl& base) override {
    Send({{QStringLiteral("cmd"), QStringLiteral("write")},
          {QStringLiteral("html"), html},
          {QStringLiteral("base"), base.toString()}});
    FHasDocument = true;
  }

  void RunScript(const QString& script, std::function<void(const QVariant&)> done) override {
    const qint64 id = ++FLastScript;
    FPendingScripts[id] = std::move(done);
    Send({{QStringLiteral("cmd"), QStringLiteral("script")}, {QStringLiteral("id"), id}, {QStringLiteral("script"), script}});
  }

  void ShowWindow(const QString& title, const QRect& geometry) override {
    Send({{QStringLiteral("cmd"), QStringLiteral("show")},
          {QStringLiteral("title"), title},
          {QStringLiteral("x"), geometry.x()},
          {QStringLiteral("y"), geometry.y()},
          {QStringLiteral("width"), geometry.width()},
          {QStringLiteral("height"), geometry.height()}});
    FWindowVisible = true;
  }

  void HideWindow() override {
    Send({{QStringLiteral("cmd"), QStringLiteral("hide")}});
    FWindowVisible = false;
  }

  bool WindowVisible() const override { return FWindowVisible; }

 private:
  static QString ProgramFileName() {
#ifdef Q_OS_WIN
    return QString::fromStdString(qvl::PathBesideExecutable({"qvlwebbrowser.exe"}));
#else
    return QString::fromStdString(qvl::PathBesideExecutable({"qvlwebbrowser"}));
#endif
  }

  void Start() {
    FProcess->start(QIODevice::ReadWrite);
    if (!FProcess->waitForStarted()) {
      const std::string program = FProcess->program().toStdString();
      const std::string reason = FProcess->errorString().toStdString();
      throw qvl::FileError(program, reason, "Cannot start the web browser \"" + program + "\". " + reason);
    }
  }

  void Send(const QJsonObject& command) {
    if (FProcess->state() == QProcess::NotRunning) Start();
    FProcess->write(QJsonDocument(command).toJson(QJsonDocument::Compact) + '\n');
  }

  void ReadAnswers() {
    while (FProcess->canReadLine()) {
      const QJsonObject answer = QJsonDocument::fromJson(FProcess->readLine()).object();
      if (answer.value(QStringLiteral("event")).toString() == QLatin1String("hidden")) {
        FWindowVisible = false;
        continue;
      }
      const auto pending = FPendingScripts.find(answer.value(QStringLiteral("id")).toInteger());
      if (pending == FPendingScripts.end()) continue;
      const std::function<void(const QVariant&)> done = std::move(pending->second);
      FPendingScripts.erase(pending);
      if (done) done(answer.value(QStringLiteral("result")).toVariant());
    }
  }

  void Ended() {
    // What the program showed went with it; scripts that waited for it get
    // no result rather than none at all.
    FHasDocument = false;
    FWindowVisible = false;
    std::map<qint64, std::function<void(const QVariant&)>> pending;
    pending.swap(FPendingScripts);
    for (auto& entry : pending)
      if (entry.second) entry.second(QVariant());
  }

  QProcess* FProcess;
  std::map<qint64, std::function<void(const QVariant&)>> FPendingScripts;
  qint64 FLastScript = 0;
  bool FHasDocument = false;
  bool FWindowVisible = false;
};

}  // namespace

WebBrowser* CreateWebBrowser(QObject* parent) { return new ProcessWebBrowser(parent); }

#else

WebBrowser* CreateWebBrowser(QObject* parent) { return new SystemWebBrowser(parent); }

#endif

WebBrowser* CreateSystemWebBrowser(QObject* parent) { return new SystemWebBrowser(parent); }

}  // namespace qvlgui
