// The libraries of the editor's own that sit beside the program and are
// loaded the first time one of their functions is wanted (qvlsvgwriter,
// qvlprinting): each keeps a Qt module that few sessions use out of every
// start of the editor.
#pragma once

#include <QLibrary>

namespace qvlgui {

// The function symbol of module (its file name without ".so" or ".dll")
// beside the program, loading the module when it is not loaded yet. Raises
// qvl::FileError naming the file and the loader's reason, as "Cannot load
// the <description> "<file>": <reason>".
QFunctionPointer ModuleFunction(const char* module, const char* description, const char* symbol);

template <typename Function>
Function ModuleFunction(const char* module, const char* description, const char* symbol) {
  return reinterpret_cast<Function>(ModuleFunction(module, description, symbol));
}

}  // namespace qvlgui
