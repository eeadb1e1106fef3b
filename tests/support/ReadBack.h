// Reads export files back with independent readers: tests/data/read_xls.py
// run by Python (xlrd for workbooks, csv and html.parser for the others),
// which prints what it found as JSON. A missing Python or xlrd fails the
// calling test with a message saying what to install; it never skips.
//
// The readers run where the tests run on Linux. A Windows build runs no
// Python: its tests that read exports back skip (QVL_SKIP_WITHOUT_READERS),
// and the Wine stage of scripts/test.sh compares the exports and saves of
// the Windows qvl.exe byte for byte with those of the Linux qvl instead.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#ifdef _WIN32
#define QVL_SKIP_WITHOUT_READERS() \
  GTEST_SKIP() << "reads the export back with Python's readers, which run on Linux; scripts/test.sh compares " \
                  "the Windows exports with the Linux ones byte for byte"
#else
#define QVL_SKIP_WITHOUT_READERS() static_cast<void>(0)
#endif

namespace qvl::test {

// Debian's interpreter, where the python3-xlrd package installs xlrd; any
// python3 on the PATH when there is none.
inline std::string PythonInterpreter() {
  return std::filesystem::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3";
}

inline std::string ReadBackScript() {
  return (std::filesystem::path(__FILE__).parent_path().parent_path() / "data" / "read_xls.py").string();
}

// The JSON object read_xls.py prints for mode and args, or null after a
// test failure. Every entry of its "problems" list fails the test too.
inline nlohmann::json ReadBack(const std::string& mode, const std::vector<std::string>& args) {
#ifdef _WIN32
  ADD_FAILURE() << "the readers do not run on Windows: skip the test with QVL_SKIP_WITHOUT_READERS()";
  static_cast<void>(mode), static_cast<void>(args);
  return nullptr;
#else
  std::string command = PythonInterpreter() + " '" + ReadBackScript() + "' " + mode;
  for (const std::string& a : args) command += " '" + a + "'";
  command += " 2>&1";
  std::string output;
  if (FILE* pipe = ::popen(command.c_str(), "r")) {
    char buffer[65536];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, n);
    const int status = ::pclose(pipe);
    if (status == 0) {
      nlohmann::json result = nlohmann::json::parse(output, nullptr, false);
      if (result.is_discarded() || !result.is_object()) {
        ADD_FAILURE() << "read_xls.py printed no JSON object:\n" << output.substr(0, 2000);
        return nullptr;
      }
      for (const auto& problem : result["problems"]) ADD_FAILURE() << mode << ": " << problem.get<std::string>();
      return result;
    }
  }
  ADD_FAILURE() << "Reading the export back needs python3 with the xlrd module (Debian: python3-xlrd, which "
                   "scripts/install.sh installs). The command\n  "
                << command << "\nfailed with:\n" << output.substr(0, 2000);
  return nullptr;
#endif
}

}  // namespace qvl::test
