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

// One record of an input (a file, or an archive's member) and, when a
// formatter is given, its bytes.
struct SourceRecord {
  WadFigures figures;
  std::string bytes;
};

// Turns a record into bytes on the thread that read it, so that formatting
// runs in parallel too; only for writers whose bytes for a file depend on
// that file alone.
using RecordFormatter = std::function<std::string(const WadFigures& figures)>;

// Gets the records on the calling thread, the inputs in order and each
// input's records in order; false stops the run.
using SourceRecordHandler = std::function<bool(std::size_t index, SourceRecord&& record)>;

// Reads the inputs on `threads` threads (0: one per processor), with at most
// a few results per thread waiting, and shows the progress line on a
// terminal unless `quiet`. Every error record's line goes to standard error
// as it is handed on.
void readSources(const std::vector<Source>& sources, const ReadRequest& request, unsigned threads, bool quiet,
                 const RecordFormatter& format, const SourceRecordHandler& handle);

}  // namespace maplog
