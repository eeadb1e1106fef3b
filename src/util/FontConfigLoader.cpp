#include "util/FontConfigLoader.h"

#include <cstdlib>
#include <initializer_list>
#include <string>
#include <system_error>

#ifdef QVL_HAVE_FONTCONFIG
#include <fontconfig/fontconfig.h>
#include <locale.h>
#endif

namespace util {

#ifndef _WIN32
void MoveToEndOfEnvironment(const char* name) {
  const char* value = std::getenv(name);
  if (!value) return;
  const std::string kept = value;
  // A variable set anew goes to the end.
  ::unsetenv(name);
  ::setenv(name, kept.c_str(), 1);
}
#endif

FontConfigLoader::FontConfigLoader() {
#ifdef QVL_HAVE_FONTCONFIG
  // The thread runs while the application object is made, which changes
  // two things everyone shares:
  // - it sets the program's locale; the thread reads numbers in the
  //   configuration files under a locale of its own, which setting the
  //   program's leaves alone;
  // - it takes the start-up notice's id (X11) or activation token
  //   (Wayland) out of the environment, while the loading reads other
  //   variables (the home and cache folders, the configuration's path).
  //   Removing a variable moves those after it, and a read at that moment
  //   could miss one; with these two moved to the end first, nothing else
  //   moves.
  for (const char* name : {"DESKTOP_STARTUP_ID", "XDG_ACTIVATION_TOKEN"}) MoveToEndOfEnvironment(name);
  try {
    FThread = std::thread([] {
      const locale_t own = ::newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
      const locale_t previous = own ? ::uselocale(own) : static_cast<locale_t>(nullptr);
      // Loads the configuration and the caches once for the process; the
      // toolkit's own call later finds them loaded.
      FcInit();
      if (own) {
        ::uselocale(previous);
        ::freelocale(own);
      }
    });
  } catch (const std::system_error&) {
    // Without a thread the toolkit loads the configuration when it first
    // needs it, as it would anyway.
  }
#endif
}

FontConfigLoader::~FontConfigLoader() { Wait(); }

void FontConfigLoader::Wait() {
  if (FThread.joinable()) FThread.join();
}

}  // namespace util
