// An embedded web browser, reached through a plug-in module.
//
// The browser engine is a large library (and starts a process of its own);
// linking it into the program would make every start pay for loading it,
// although most users never open the one page that needs it. So the program
// knows browsers only through this interface, and the module that
// implements it is loaded the first time a browser is asked for.
#pragma once

#include <QString>
#include <QUrl>
#include <QVariant>
#include <QWidget>
#include <QtPlugin>
#include <functional>

namespace qvlgui {

class WebBrowser : public QWidget {
 public:
  using QWidget::QWidget;
  ~WebBrowser() override = default;

  // Starts loading url.
  virtual void Navigate(const QUrl& url) = 0;
  // Whether the browser shows a document (or is loading one).
  virtual bool HasDocument() const = 0;
  // Replaces the document by html; relative names in it resolve against
  // base, which also decides which local files the page may read.
  virtual void WriteDocument(const QString& html, const QUrl& base) = 0;
  // Runs script in the document and hands its result to done, later.
  virtual void RunScript(const QString& script, std::function<void(const QVariant&)> done) = 0;
};

class WebBrowserFactory {
 public:
  virtual ~WebBrowserFactory() = default;
  virtual WebBrowser* CreateBrowser(QWidget* parent) = 0;
};

// A browser from the module beside the program. Raises qvl::FileError,
// naming the module and the loader's reason, when it cannot be loaded.
// A build without the browser engine (QVL_WEB_BROWSER off) returns the
// system browser instead.
WebBrowser* CreateWebBrowser(QWidget* parent);

// A browser that shows pages in the system's web browser: a document
// written into it is saved to a local file, which the system browser then
// opens.
WebBrowser* CreateSystemWebBrowser(QWidget* parent);

}  // namespace qvlgui

#define QVL_WEB_BROWSER_FACTORY_IID "org.quorvale.editor.WebBrowserFactory/1.0"
Q_DECLARE_INTERFACE(qvlgui::WebBrowserFactory, QVL_WEB_BROWSER_FACTORY_IID)
