#include <iostream>

#include "cli/RunQvl.h"
#include "data/FileIO.h"

int main(int argc, char** argv) {
  qvl::InstallSaveSignalHandlers();
  return qvl::RunQvl(argc, argv, std::cout, std::cerr);
}
