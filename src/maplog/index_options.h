// The command line of maplog index: the catalogue file, and the same input
// options as maplog itself.
#pragma once

#include <optional>
#include <string>

#include "maplog/options.h"

namespace maplog {

struct IndexCommandLine {
  InputOptions input;
  std::string database;      // --db FILE
  bool keepMissing = false;  // keep the files that are gone from disk
  double waitSeconds = 10;   // for another run on the same catalogue
};

struct IndexParseOutcome {
  std::optional<IndexCommandLine> commandLine;
  int exitStatus = 0;
  std::string out;
  std::string err;
};

// argv[0] is "index".
IndexParseOutcome parseIndexCommandLine(int argc, const char* const* argv);

}  // namespace maplog
