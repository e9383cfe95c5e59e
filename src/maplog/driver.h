// The two steps of every maplog run, apart so that a catalogue can skip
// unchanged inputs between them: find the inputs (without opening any), then
// read them on several threads and hand each one's records on in input order.
#pragma once

#include <cstddef>
#include <functional>
#include <vector>

#include "maplog/options.h"
#include "maplog/read_request.h"
#include "maplog/sources.h"
#include "maplog/wad_figures.h"

namespace maplog {

// The PATHs, then the --list paths. False when the list cannot be read (its
// error line is written; nothing should be read then).
bool findSources(const InputOptions& input, std::vector<Source>& sources);

// Gets one input's records, in input order, on the calling thread; false
// stops the run.
using RecordsHandler = std::function<bool(std::size_t index, std::vector<WadFigures>&& records)>;

// Reads the inputs on `threads` threads (0: one per processor), with at most
// a few results per thread waiting, and shows the progress line on a
// terminal unless `quiet`. Every error record's line goes to standard error
// as it is handed on.
void readSources(const std::vector<Source>& sources, const ReadRequest& request, unsigned threads, bool quiet,
                 const RecordsHandler& handle);

}  // namespace maplog
