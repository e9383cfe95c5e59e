// CLI11, as the two files that make an option table include it. Its headers
// include <iostream>, and with GCC's library before 13 every file that does
// sets up the eight standard streams when the program starts (38 K
// instructions and 3 page faults a run, some 0.02 ms), though CLI11 writes
// to them only in what maplog never calls (App::exit, the warnings of
// deprecated and retired options); the help and the errors are strings
// that maplog writes itself. So <iostream>'s own guard is set first and the
// four streams CLI11 names are declared as <iostream> declares them. A file
// that writes to a standard stream includes <iostream> itself, which sets
// them up for the whole program as before.
#pragma once

#include <istream>
#include <ostream>

#if defined(__GLIBCXX__) && !defined(_GLIBCXX_IOSTREAM)
#define _GLIBCXX_IOSTREAM 1
namespace std {
extern istream cin;
extern ostream cout;
extern ostream cerr;
extern ostream clog;
}  // namespace std
#endif

#include <CLI/CLI.hpp>
