// The qvl command-line tool: inspect, edit and produce save files without
// the editor's windows, sharing the save-file core with it.
#pragma once

#include <ostream>

namespace qvl {

// Runs one qvl command line (argv[0] is the program name). Normal output
// goes to out; help goes to out as well; every error goes to err as one
// "qvl: ..." line (a file error as "qvl: FILE: reason").
//
// Result: 0 on success (and for --help); 1 when a file cannot be read or
// written or is not a supported save; 2 for bad usage or for a value that
// does not fit (unknown field, a number outside its range, a slot without a
// player). A command that ends with an error leaves every file unchanged.
int RunQvl(int argc, const char* const* argv, std::ostream& out, std::ostream& err);

}  // namespace qvl
