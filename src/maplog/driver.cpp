#include "maplog/driver.h"

#include <chrono>
#include <string>

#include "maplog/messages.h"
#include "maplog/ordered_jobs.h"
#include "maplog/read_source.h"
#include "platform/input_file.h"
#include "platform/standard_streams.h"

namespace maplog {
namespace {

// Results waiting to be handed on, per thread: enough that a slow file does
// not hold up the others for long, few enough to keep memory bounded.
constexpr std::size_t kWindowPerThread = 4;

using Clock = std::chrono::steady_clock;

// The progress line on standard error, shown only on a terminal; error lines
// go out above it.
class Progress {
 public:
  Progress(bool shown, std::size_t total) : shown_(shown), total_(total), start_(Clock::now()) {}
  ~Progress() { clear(); }
  Progress(const Progress&) = delete;
  Progress& operator=(const Progress&) = delete;

  void show(std::size_t done) {
    if (!shown_) return;
    writeStandardError(progressLine(done, total_, std::chrono::duration<double>(Clock::now() - start_).count()));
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
  std::size_t total_;
  Clock::time_point start_;
};

}  // namespace

bool findSources(const InputOptions& input, std::vector<Source>& sources) {
  for (const std::string& path : input.paths) addSources(path, sources);
  if (!input.listFile) return true;
  std::string error;
  const std::optional<std::string> text = readWholeText(*input.listFile, error);
  if (!text) {
    writeStandardError(errorLine(*input.listFile == "-" ? "standard input" : *input.listFile, std::nullopt, error));
    return false;
  }
  for (const std::string& path : listedPaths(*text)) addSources(path, sources);
  return true;
}

void readSources(const std::vector<Source>& sources, const ReadRequest& request, unsigned threads, bool quiet,
                 const RecordFormatter& format, const SourceRecordHandler& handle,
                 const SourceDoneHandler& sourceDone) {
  if (threads == 0) threads = processorCount();
  Progress progress(!quiet && sources.size() > 1 && standardErrorIsTerminal(), sources.size());
  std::size_t done = 0;
  progress.show(done);
  runOrdered<SourceRecord>(
      sources.size(), threads, kWindowPerThread * threads,
      [&](std::size_t i, const std::function<bool(SourceRecord &&)>& emit) {
        readSource(sources[i], request, [&](WadFigures&& figures) {
          SourceRecord record{std::move(figures), {}};
          if (format) {
            record.bytes = format(record.figures);
            // Formatted, the record is wanted on the calling thread only for
            // its names and error: its levels are freed here, on the thread
            // that made them, and not one after another on the calling one.
            record.figures.levels = {};
          }
          return emit(std::move(record));
        });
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
      [&] { progress.show(done); });
}

void readSources(const std::vector<Source>& sources, const ReadRequest& request, unsigned threads, bool quiet,
                 const RecordsFormatter& format, const ResultHandler& handle) {
  SourceResult gathered;
  readSources(
      sources, request, threads, quiet, RecordFormatter{},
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
