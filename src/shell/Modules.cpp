#include "shell/Modules.h"

#include <string>

#include "data/Errors.h"
#include "data/FileIO.h"

namespace qvlgui {

QFunctionPointer ModuleFunction(const char* module, const char* description, const char* symbol) {
#ifdef _WIN32
  const std::string file = qvl::PathBesideExecutable({std::string(module) + ".dll"});
#else
  const std::string file = qvl::PathBesideExecutable({std::string(module) + ".so"});
#endif
  // A module once loaded stays for the rest of the run: QLibrary does not
  // unload it when this object goes.
  QLibrary library(QString::fromStdString(file));
  const QFunctionPointer function = library.resolve(symbol);
  if (!function) {
    const std::string reason = library.errorString().toStdString();
    throw qvl::FileError(file, reason, "Cannot load the " + std::string(description) + " \"" + file + "\": " + reason);
  }
  return function;
}

}  // namespace qvlgui
