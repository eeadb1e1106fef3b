// Loads the system's font configuration on a thread of its own while the
// application connects to the display, so that the two overlap.
//
// Where the toolkit takes its fonts from fontconfig (Linux and other Unix
// systems), the first text measured loads the font configuration: dozens
// of configuration files parsed and the font caches read, about a fifth of
// the editor's start-up. Nothing in that depends on the display, so it can
// run beside the connection to it. Elsewhere this does nothing.
#pragma once

#include <thread>

namespace util {

class FontConfigLoader {
 public:
  // Starts loading. Create it first thing in main(), before the application
  // object: see the notes in the source on what that start must precede.
  FontConfigLoader();
  // Waits for the loading to end.
  ~FontConfigLoader();
  FontConfigLoader(const FontConfigLoader&) = delete;
  FontConfigLoader& operator=(const FontConfigLoader&) = delete;

  // Returns once the configuration is loaded. Call it before the first
  // window is made: a toolkit that asked for fonts while the thread still
  // ran would load a second configuration of its own.
  void Wait();

 private:
  std::thread FThread;
};

#ifndef _WIN32
// Moves a variable, with its value, to the end of the environment (when it
// is set). Removing the last variable moves no other, so a thread reading
// the environment cannot then miss one.
void MoveToEndOfEnvironment(const char* name);
#endif

}  // namespace util
