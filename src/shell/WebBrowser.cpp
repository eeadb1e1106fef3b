#include "shell/WebBrowser.h"

#include <QPluginLoader>

#include "data/Errors.h"
#include "data/FileIO.h"

namespace qvlgui {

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

}  // namespace qvlgui
