// The two steps of every maplog run, apart so that a catalogue can skip
// unchanged inputs between them: find the inputs (without opening any), then
// read them on several threads and hand each one's records on in input order.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "maplog/options.h"
#include "maplog/read_request.h"
#include "maplog/sources.h"
#include "maplog/wad_figures.h"

namespace maplog {

// The PATHs, then the --list paths. False when the list cannot be read (its
// error line is written; nothing should be read then).
bool findSources(const InputOptions& input, std::vector<Source>& sources);

// One input's records and, when a formatter is given, their bytes.
struct SourceResult {
  std::vector<WadFigures> records;
  std::string bytes;
};

// Turns one input's records into bytes on the thread that read them, so that
// formatting runs in parallel too; only for writers whose bytes for a file
// depend on that file alone.
using RecordsFormatter = std::function<std::string(const std::vector<WadFigures>& records)>;

// Gets one input's result, in input order, on the calling thread; false
// stops the run.
using ResultHandler = std::function<bool(std::size_t index, SourceResult&& result)>;

// Reads the inputs on `threads` threads (0: one per processor), with at most
// a few results per thread waiting, and shows the progress line on a
// terminal unless `quiet`. Every error record's line goes to standard error
// as it is handed on.
void readSources(const std::vector<Source>& sources, const ReadRequest& request, unsigned threads, bool quiet,
                 const RecordsFormatter& format, const ResultHandler& handle);

}  // namespace maplog
