// The web browser module: the editor's browser interface on Qt WebEngine.
// Built as a plug-in so that only a run that shows a web page loads the
// engine.
#include <QVBoxLayout>
#include <QWebEnginePage>
#include <QWebEngineView>

#include "shell/WebBrowser.h"

namespace qvlgui {

namespace {

class WebEngineBrowser : public WebBrowser {
 public:
  explicit WebEngineBrowser(QWidget* parent) : WebBrowser(parent), FView(new QWebEngineView(this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(FView);
  }

  void Navigate(const QUrl& url) override { FView->load(url); }
  bool HasDocument() const override { return !FView->url().isEmpty(); }
  void WriteDocument(const QString& html, const QUrl& base) override {
    // Setting the content replaces the whole document (and what it was
    // still loading), so writing a page twice shows it once.
    FView->setHtml(html, base);
  }
  void RunScript(const QString& script, std::function<void(const QVariant&)> done) override {
    FView->page()->runJavaScript(script, [done = std::move(done)](const QVariant& result) { done(result); });
  }

 private:
  QWebEngineView* FView;
};

}  // namespace

class WebEngineBrowserFactory : public QObject, public WebBrowserFactory {
  Q_OBJECT
  Q_PLUGIN_METADATA(IID QVL_WEB_BROWSER_FACTORY_IID)
  Q_INTERFACES(qvlgui::WebBrowserFactory)

 public:
  WebBrowser* CreateBrowser(QWidget* parent) override { return new WebEngineBrowser(parent); }
};

}  // namespace qvlgui

#include "WebEngineBrowser.moc"
