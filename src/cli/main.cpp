#include <iostream>

#include "cli/QVLCli.h"

int main(int argc, char** argv) { return qvl::RunQvl(argc, argv, std::cout, std::cerr); }
