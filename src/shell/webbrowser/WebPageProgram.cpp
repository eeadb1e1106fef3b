// qvlwebbrowser: the editor's web browser, a program of its own.
//
// The browser engine brings up OpenGL and a large library when it starts;
// in the editor's process that would have to be prepared before the
// application exists, so every start would pay for it although few runs
// show a web page. Run as a separate program, only the run that shows a
// page starts it, and the editor stays as small as it was.
//
// The editor talks to it over standard input and output, one JSON object a
// line (see ProcessWebBrowser in shell/WebBrowser.cpp):
//   {"cmd":"write","html":H,"base":URL}    replace the document by H
//   {"cmd":"navigate","url":URL}           load URL
//   {"cmd":"script","id":N,"script":S}     run S; answers {"id":N,"result":R}
//   {"cmd":"show","title":T,"x":..,"y":..,"width":..,"height":..}
//                                          show the window there (an empty
//                                          one: where it is), in front
//   {"cmd":"hide"}                         hide the window
// The program tells {"event":"hidden"} when its window is closed (which only
// hides it) and ends when its input ends.
#include <QApplication>
#include <QCloseEvent>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QThread>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <cstdio>
#include <utility>
#include <iostream>
#include <string>

namespace {

void Tell(const QJsonObject& message) {
  const QByteArray line = QJsonDocument(message).toJson(QJsonDocument::Compact) + '\n';
  std::fwrite(line.constData(), 1, static_cast<size_t>(line.size()), stdout);
  std::fflush(stdout);
}

class PageView : public QWebEngineView {
 public:
  PageView() {
    connect(this, &QWebEngineView::loadFinished, this, [this] {
      FLoading = false;
      for (const QJsonObject& script : std::exchange(FWaitingScripts, {})) RunScript(script);
    });
  }

  void Execute(const QJsonObject& command) {
    const QString cmd = command.value(QStringLiteral("cmd")).toString();
    if (cmd == QLatin1String("write")) {
      FLoading = true;
      setHtml(command.value(QStringLiteral("html")).toString(), QUrl(command.value(QStringLiteral("base")).toString()));
    } else if (cmd == QLatin1String("navigate")) {
      FLoading = true;
      load(QUrl(command.value(QStringLiteral("url")).toString()));
    } else if (cmd == QLatin1String("script")) {
      // A script meant for the document just written waits until it has
      // loaded; run at once it would find the one before, or none.
      if (FLoading)
        FWaitingScripts.append(command);
      else
        RunScript(command);
    } else if (cmd == QLatin1String("show")) {
      setWindowTitle(command.value(QStringLiteral("title")).toString());
      const QRect geometry(command.value(QStringLiteral("x")).toInt(), command.value(QStringLiteral("y")).toInt(),
                           command.value(QStringLiteral("width")).toInt(), command.value(QStringLiteral("height")).toInt());
      if (!geometry.isEmpty()) setGeometry(geometry);
      show();
      raise();
      activateWindow();
    } else if (cmd == QLatin1String("hide")) {
      hide();
    }
  }

 protected:
  void closeEvent(QCloseEvent* event) override {
    // Closing only hides the window: the editor shows it again, page and
    // all, without starting the engine anew.
    QWebEngineView::closeEvent(event);
    Tell({{QStringLiteral("event"), QStringLiteral("hidden")}});
  }

 private:
  void RunScript(const QJsonObject& command) {
    const QJsonValue id = command.value(QStringLiteral("id"));
    page()->runJavaScript(command.value(QStringLiteral("script")).toString(), [id](const QVariant& result) {
      Tell({{QStringLiteral("id"), id}, {QStringLiteral("result"), QJsonValue::fromVariant(result)}});
    });
  }

  bool FLoading = false;
  QList<QJsonObject> FWaitingScripts;
};

}  // namespace

int main(int argc, char* argv[]) {
  // The engine shares its graphics contexts with the program's windows.
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  QApplication app(argc, argv);
  // The window comes and goes; the program lives as long as the editor.
  QApplication::setQuitOnLastWindowClosed(false);
  PageView view;

  // Standard input is read on a thread of its own: a notifier on it does
  // not work on every platform.
  QThread* reader = QThread::create([&view] {
    std::string line;
    while (std::getline(std::cin, line)) {
      const QJsonObject command = QJsonDocument::fromJson(QByteArray::fromStdString(line)).object();
      QMetaObject::invokeMethod(&view, [&view, command] { view.Execute(command); }, Qt::QueuedConnection);
    }
    QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
  });
  reader->start();
  // Only the end of the input ends the loop, so the reader has finished.
  const int exitCode = QApplication::exec();
  reader->wait();
  delete reader;
  return exitCode;
}
