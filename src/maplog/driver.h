// The two steps of every maplog run, apart so that a catalogue can skip
// unchanged inputs between them: find the inputs one at a time (without
// opening any), and read them on several threads as they are found, handing
// each one's records on in input order.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "maplog/options.h"
#include "maplog/read_request.h"
#include "maplog/sources.h"
#include "maplog/streamed_records.h"
#include "maplog/wad_figures.h"
#include "platform/spilled_bytes.h"

namespace maplog {

// The PATHs, then the --list paths. None when the list cannot be opened (its
// error line is written; nothing should be read then).
std::optional<SourceEnumerator> openSources(const InputOptions& input);

// Writes the error line of a list that stopped before its end, if it did;
// true when it did (the run has failed then).
bool reportListError(const SourceEnumerator& sources);

// The next input to read, none after the last. Called on the thread that
// called readSources, never more than a few inputs per thread ahead of the
// one being handed on, so a handler may keep what it needs of each input
// given until that input is done.
using SourceFeed = std::function<std::optional<Source>()>;

// One record of an input (a file, or an archive's member) and, when a
// formatter is given, its bytes: `bytes`, then those in `spilled` when a
// file's levels gave more than is kept in memory; and what the writer kept
// of it for its end (a page's contents entry), if anything.
struct SourceRecord {
  WadFigures figures;
  std::string bytes;
  std::unique_ptr<SpilledBytes> spilled;
  std::unique_ptr<SpilledBytes> kept;
};

// Makes, for each input read, what turns its records into bytes on the
// thread that reads it, so that formatting runs in parallel too; only for
// writers whose bytes for a file depend on that file alone. Each level is
// formatted as soon as it is read, and a record so formatted is handed on
// with its bytes and without its levels (names, error and the file's own
// facts stay).
using RecordFormatter = std::function<std::unique_ptr<StreamedRecords>()>;

// Gets the records on the calling thread, the inputs in order and each
// input's records in order; false stops the run.
using SourceRecordHandler = std::function<bool(std::size_t index, SourceRecord&& record)>;

// Called once an input's last record has been handed on (an archive without
// WAD members has none); false stops the run.
using SourceDoneHandler = std::function<bool(std::size_t index)>;

// Inputs found or in flight per reading thread: enough that a slow file does
// not hold up the others for long, few enough to keep memory bounded.
inline constexpr std::size_t kInputsPerThread = 4;
// The same for a page, whose files' bytes are many times larger.
inline constexpr std::size_t kPageInputsPerThread = 2;

// Reads the inputs on `threads` threads (0: one per processor), with at most
// `inputsPerThread` inputs per thread found or in flight and a few records
// per input waiting, and shows the progress line on a terminal unless
// `quiet` (the total once every input is found, the inputs found so far
// before). Every error record's line goes to standard error as it is handed
// on. `done` may be empty.
void readSources(const SourceFeed& feed, const ReadRequest& request, unsigned threads, bool quiet,
                 const RecordFormatter& format, const SourceRecordHandler& handle, const SourceDoneHandler& done = {},
                 std::size_t inputsPerThread = kInputsPerThread);

// The same, with each input's records gathered and handed on together (an
// archive's all at once: memory grows with its members).
struct SourceResult {
  std::vector<WadFigures> records;
  std::string bytes;
};
using RecordsFormatter = std::function<std::string(const std::vector<WadFigures>& records)>;
using ResultHandler = std::function<bool(std::size_t index, SourceResult&& result)>;
void readSources(const SourceFeed& feed, const ReadRequest& request, unsigned threads, bool quiet,
                 const RecordsFormatter& format, const ResultHandler& handle);

// A feed of the enumerator's sources.
SourceFeed feedOf(SourceEnumerator& sources);

}  // namespace maplog
