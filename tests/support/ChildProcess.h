// Runs a program as a separate process, without a shell between: the
// arguments reach it as given (UTF-8; wide on Windows), and its exit code
// and the exact bytes of its standard output and error come back.
#pragma once

#include <string>
#include <vector>

namespace qvl::test {

struct ProgramResult {
  int Code;  // -1 when it could not start or was ended by a signal
  std::string Out;
  std::string Err;
};

ProgramResult RunProgram(const std::string& program, const std::vector<std::string>& args);

// The qvl program built beside the tests.
std::string QvlProgram();

}  // namespace qvl::test
