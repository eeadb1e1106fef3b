#include <iostream>

#include "cli/RunQvl.h"
#include "data/FileIO.h"

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <string>
#include <vector>

// The command line arrives as UTF-16, which holds every name a user can
// type; the narrow argv of main would have lost what the ANSI code page
// cannot spell. qvl works in UTF-8 throughout, as on other systems.
int wmain(int argc, wchar_t** argv) {
  std::vector<std::string> args;
  for (int i = 0; i < argc; ++i) {
    const int length = WideCharToMultiByte(CP_UTF8, 0, argv[i], -1, nullptr, 0, nullptr, nullptr);
    std::string arg(length > 0 ? static_cast<size_t>(length) : 1, '\0');
    if (length > 0) WideCharToMultiByte(CP_UTF8, 0, argv[i], -1, arg.data(), length, nullptr, nullptr);
    arg.pop_back();  // the terminating zero
    args.push_back(std::move(arg));
  }
  std::vector<const char*> utf8Argv;
  for (const std::string& arg : args) utf8Argv.push_back(arg.c_str());
  utf8Argv.push_back(nullptr);

  // Output goes out as it is, LF line ends included, so that a listing or a
  // table piped to a file holds the same bytes as on other systems, and so
  // do the messages.
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
  // A drive without a medium fails like any missing file instead of asking
  // the user in a window.
  SetErrorMode(SEM_FAILCRITICALERRORS);
  qvl::InstallSaveSignalHandlers();
  return qvl::RunQvl(argc, utf8Argv.data(), std::cout, std::cerr);
}

#else

int main(int argc, char** argv) {
  qvl::InstallSaveSignalHandlers();
  return qvl::RunQvl(argc, argv, std::cout, std::cerr);
}

#endif
