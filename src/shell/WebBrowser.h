// A web browser that shows pages in a window of its own.
//
// The browser engine is a large library that brings up OpenGL when it
// starts, and it has to be prepared for before the application exists when
// it runs inside the editor: every start would pay for it (in time and in
// memory) although most users never open the one page that needs it. So the
// engine runs as a separate program, qvlwebbrowser beside the editor,
// started the first time a browser is asked for; the editor drives it
// through this interface.
#pragma once

#include <QObject>
#include <QRect>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <functional>

namespace qvlgui {

class WebBrowser : public QObject {
 public:
  using QObject::QObject;
  ~WebBrowser() override = default;

  // Starts loading url.
  virtual void Navigate(const QUrl& url) = 0;
  // Whether the browser shows a document (or is loading one).
  virtual bool HasDocument() const = 0;
  // Replaces the document by html; relative names in it resolve against
  // base, which also decides which local files the page may read.
  virtual void WriteDocument(const QString& html, const QUrl& base) = 0;
  // Runs script in the document and hands its result to done, later (an
  // invalid value when the browser has gone meanwhile).
  virtual void RunScript(const QString& script, std::function<void(const QVariant&)> done) = 0;
  // Shows the browser's window with title at geometry (its inside, without
  // the frame; an empty one leaves the window where it is) and brings it to
  // the front.
  virtual void ShowWindow(const QString& title, const QRect& geometry) = 0;
  // Hides the window, as closing it does.
  virtual void HideWindow() = 0;
  // Whether the window shows; false again once the user closed it.
  virtual bool WindowVisible() const = 0;
};

// The browser program beside the editor, started now. Raises
// qvl::FileError, naming the program and the reason, when it cannot be
// started. A build without the browser engine (QVL_WEB_BROWSER off) returns
// the system browser instead.
WebBrowser* CreateWebBrowser(QObject* parent);

// A browser that shows pages in the system's web browser: a document
// written into it is saved to a local file, which the system browser then
// opens in a window of its own.
WebBrowser* CreateSystemWebBrowser(QObject* parent);

}  // namespace qvlgui
