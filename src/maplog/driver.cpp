#include "maplog/driver.h"

#include <chrono>
#include <cstdint>
#include <string>

#include "maplog/messages.h"
#include "maplog/ordered_jobs.h"
#include "maplog/read_source.h"
#include "platform/input_file.h"
#include "platform/standard_streams.h"

namespace maplog {
namespace {

using Clock = std::chrono::steady_clock;

// The progress line on standard error, shown only on a terminal and once
// more than one input is found; error lines go out above it.
class Progress {
 public:
  explicit Progress(bool shown) : shown_(shown), start_(Clock::now()) {}
  ~Progress() { clear(); }
  Progress(const Progress&) = delete;
  Progress& operator=(const Progress&) = delete;

  void found(std::size_t inputs, bool all) {
    found_ = inputs;
    allFound_ = all;
  }
  void show(std::size_t done) {
    if (!shown_ || found_ < 2) return;
    writeStandardError(
        progressLine(done, found_, std::chrono::duration<double>(Clock::now() - start_).count(), allFound_));
    visible_ = true;
  }
  void error(const std::string& line) {
    clear();
    writeStandardError(line);
  }
  void clear() {
    if (visible_) writeStandardError(kClearProgress);
    visible_ = false;
  }

 private:
  bool shown_;
  bool visible_ = false;
  std::size_t found_ = 0;
  bool allFound_ = false;
  Clock::time_point start_;
};

// One input's records, each with its bytes when `format` is given.
// Formatted, a record is wanted on the calling thread only for its names and
// error: its levels are freed here, on the thread that made them, each as
// soon as it is formatted.
// `runsFiles`: this input's records are the run's, from its first.
void readFormatted(const Source& source, const ReadRequest& request, const RecordFormatter& format,
                   const std::function<bool(SourceRecord&&)>& give, bool runsFiles = false) {
  const std::unique_ptr<StreamedRecords> formatter = format ? format() : nullptr;
  if (formatter && runsFiles) formatter->numberFilesInOrder();
  ReadRequest streamed = request;
  streamed.levelSink = formatter.get();  // none: the levels stay in the record
  readSource(source, streamed, [&](WadFigures&& figures) {
    SourceRecord record{std::move(figures), {}, {}, {}};
    if (formatter) {
      formatter->finish(record.figures, record.bytes, record.spilled);
      record.kept = formatter->takeKept();
    }
    return give(std::move(record));
  });
}

}  // namespace

std::optional<SourceEnumerator> openSources(const InputOptions& input) {
  if (!input.listFile) return SourceEnumerator(input.paths);
  const std::string listName = *input.listFile == "-" ? "standard input" : *input.listFile;
  std::string error;
  std::optional<TextLines> list = TextLines::open(*input.listFile, error);
  if (!list) {
    writeStandardError(errorLine(listName, std::nullopt, error));
    return std::nullopt;
  }
  return SourceEnumerator(input.paths, std::move(list), listName);
}

bool reportListError(const SourceEnumerator& sources) {
  if (!sources.listError()) return false;
  writeStandardError(errorLine(sources.listName(), std::nullopt, *sources.listError()));
  return true;
}

SourceFeed feedOf(SourceEnumerator& sources) {
  return [&sources] { return sources.next(); };
}

void readSources(const SourceFeed& feed, const ReadRequest& request, unsigned threads, bool quiet,
                 const RecordFormatter& format, const SourceRecordHandler& handle, const SourceDoneHandler& sourceDone,
                 std::size_t inputsPerThread) {
  if (threads == 0) threads = processorCount();
  Progress progress(!quiet && standardErrorIsTerminal());
  std::size_t found = 0;
  std::size_t done = 0;
  // The first two inputs are asked for here: a run of one input whose bytes
  // are made as it is read (a file as text, JSON or CSV) reads it on this
  // thread, since a worker thread would only wait on it while this one waits
  // for the worker (its start costs more than a small WAD's counting).
  // So is one WAD file when its levels are drawn and no formatter is given
  // (each level drawn here as its record is handled).
  std::optional<Source> first = feed();
  std::optional<Source> second = first ? feed() : std::nullopt;
  if (first && !second && (format || (request.draw && givesOneRecord(*first)))) {
    bool goOn = true;
    ReadRequest here = request;
    here.drawWhenHandled = request.draw;  // handled below while the file is open
    readFormatted(
        *first, here, format,
        [&](SourceRecord&& record) {
          if (!goOn) return false;
          const WadFigures& read = record.figures;
          if (read.error) progress.error(errorLine(read.path, read.member, *read.error));
          goOn = handle(0, std::move(record));
          return goOn;
        },
        true);
    if (goOn && sourceDone) sourceDone(0);
    return;
  }
  // Many inputs on `threads` threads: a file's huge lumps are read in parts
  // only on the processors the files being read leave idle (more threads
  // would only take turns with them).
  LumpPartBudget budget(processorCount());
  ReadRequest shared = request;
  if (second) shared.lumpParts = &budget;
  std::size_t given = 0;  // of the two asked for above
  runOrderedInputs<Source, SourceRecord>(
      [&]() -> std::optional<Source> {
        std::optional<Source> source;
        if (given == 0) source = std::move(first);
        else if (given == 1) source = std::move(second);
        else if (second) source = feed();
        ++given;
        if (source) ++found;
        progress.found(found, !source);
        if (!source) progress.show(done);
        return source;
      },
      threads, inputsPerThread * threads,
      [&](std::size_t, Source&& source, const std::function<bool(SourceRecord&&)>& emit) {
        const LumpPartBudget::Reading reading(budget);
        readFormatted(source, shared, format, emit);
      },
      [&](std::size_t i, SourceRecord&& record) {
        const WadFigures& figures = record.figures;
        if (figures.error) progress.error(errorLine(figures.path, figures.member, *figures.error));
        return handle(i, std::move(record));
      },
      [&](std::size_t i) {
        if (sourceDone && !sourceDone(i)) return false;
        done = i + 1;
        progress.show(done);
        return true;
      },
      [&] { progress.show(done); }, std::chrono::milliseconds(200),
      // A WAD found in a folder makes one record and takes time by its
      // bytes: a large one among small ones starts as soon as it is found.
      [](const Source& source) -> std::uint64_t {
        return source.kind == SourceKind::Wad && source.size > 0 ? static_cast<std::uint64_t>(source.size) : 0;
      });
}

void readSources(const SourceFeed& feed, const ReadRequest& request, unsigned threads, bool quiet,
                 const RecordsFormatter& format, const ResultHandler& handle) {
  SourceResult gathered;
  readSources(
      feed, request, threads, quiet, RecordFormatter{},
      [&](std::size_t, SourceRecord&& record) {
        gathered.records.push_back(std::move(record.figures));
        return true;
      },
      [&](std::size_t i) {
        if (format) gathered.bytes = format(gathered.records);
        const bool goOn = handle(i, std::move(gathered));
        gathered = SourceResult{};
        return goOn;
      });
}

}  // namespace maplog
