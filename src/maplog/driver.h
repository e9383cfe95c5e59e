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
// that file alone. A record so formatted is handed on with its bytes and
// without its levels (names, error and the file's own facts stay).
using RecordFormatter = std::function<std::string(const WadFigures& figures)>;

// Gets the records on the calling thread, the inputs in order and each
// input's records in order; false stops the run.
using SourceRecordHandler = std::function<bool(std::size_t index, SourceRecord&& record)>;

// Called once an input's last record has been handed on (an archive without
// WAD members has none); false stops the run.
using SourceDoneHandler = std::function<bool(std::size_t index)>;

// Reads the inputs on `threads` threads (0: one per processor), with at most
// a few inputs per thread in flight and a few records per input waiting, and
// shows the progress line on a terminal unless `quiet`. Every error record's
// line goes to standard error as it is handed on. `done` may be empty.
void readSources(const std::vector<Source>& sources, const ReadRequest& request, unsigned threads, bool quiet,
                 const RecordFormatter& format, const SourceRecordHandler& handle, const SourceDoneHandler& done = {});

// The same, with each input's records gathered and handed on together (an
// archive's all at once: memory grows with its members).
struct SourceResult {
  std::vector<WadFigures> records;
  std::string bytes;
};
using RecordsFormatter = std::function<std::string(const std::vector<WadFigures>& records)>;
using ResultHandler = std::function<bool(std::size_t index, SourceResult&& result)>;
void readSources(const std::vector<Source>& sources, const ReadRequest& request, unsigned threads, bool quiet,
                 const RecordsFormatter& format, const ResultHandler& handle);

}  // namespace maplog
