// Runs qvl in-process, as the shell would, and keeps what it printed.
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "cli/RunQvl.h"

namespace qvl::test {

struct RunResult {
  int Code;
  std::string Out;
  std::string Err;
};

inline RunResult Qvl(const std::vector<std::string>& args) {
  std::vector<const char*> argv{"qvl"};
  for (const std::string& a : args) argv.push_back(a.c_str());
  std::ostringstream out, err;
  const int code = RunQvl(static_cast<int>(argv.size()), argv.data(), out, err);
  return {code, out.str(), err.str()};
}

}  // namespace qvl::test
