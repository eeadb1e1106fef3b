#include <iostream>

#include "cli/QVLCli.h"
#include "data/QVLFileIO.h"

int main(int argc, char** argv) {
  qvl::InstallSaveSignalHandlers();
  return qvl::RunQvl(argc, argv, std::cout, std::cerr);
}
