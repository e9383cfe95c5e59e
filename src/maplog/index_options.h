// The command line of maplog index: the catalogue file, and the same input
// options as maplog itself.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "maplog/options.h"

namespace maplog {

// The values of one WAD's rows (catalogue_rows.h) kept in memory before the
// rest go to a temporary file until the writer stores them: a reader keeps
// up to 8 inputs in flight, so this is half the line formats' bound.
inline constexpr std::size_t kRowBytesInMemory = std::size_t{2} << 20;

struct IndexCommandLine {
  InputOptions input;
  std::string database;      // --db FILE
  bool keepMissing = false;  // keep the files that are gone from disk
  double waitSeconds = 10;   // for another run on the same catalogue
  // Not on the command line: tests make it tiny, for files of few levels
  // to pass it.
  std::size_t rowBytesInMemory = kRowBytesInMemory;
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
