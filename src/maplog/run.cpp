#include "maplog/run.h"

#include <chrono>

#include "maplog/messages.h"
#include "maplog/ordered_jobs.h"
#include "maplog/read_source.h"
#include "platform/input_file.h"
#include "platform/output_file.h"
#include "platform/standard_streams.h"

namespace maplog {
namespace {

// Results waiting to be written, per thread: enough that a slow file does
// not hold up the others for long, few enough to keep memory bounded.
constexpr std::size_t kWindowPerThread = 4;

using Clock = std::chrono::steady_clock;

// The progress line on standard error, shown only on a terminal; error lines
// go out above it.
class Progress {
 public:
  Progress(bool shown, std::size_t total) : shown_(shown), total_(total), start_(Clock::now()) {}
  void show(std::size_t done) {
    if (!shown_) return;
    writeStandardError(progressLine(done, total_, std::chrono::duration<double>(Clock::now() - start_).count()));
    visible_ = true;
  }
  void error(const std::string& line) {
    if (visible_) writeStandardError(kClearProgress);
    visible_ = false;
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

struct Inputs {
  std::vector<Source> sources;
  bool listFailed = false;
};

Inputs findInputs(const InputOptions& input) {
  Inputs inputs;
  for (const std::string& path : input.paths) addSources(path, inputs.sources);
  if (input.listFile) {
    std::string error;
    const std::optional<std::string> text = readWholeText(*input.listFile, error);
    if (!text) {
      writeStandardError(errorLine(*input.listFile == "-" ? "standard input" : *input.listFile, std::nullopt, error));
      inputs.listFailed = true;
      return inputs;
    }
    for (const std::string& path : listedPaths(*text)) addSources(path, inputs.sources);
  }
  return inputs;
}

}  // namespace

int runMaplog(const CommandLine& line) {
  const Inputs inputs = findInputs(line.input);
  if (inputs.listFailed) return 1;
  const std::vector<Source>& sources = inputs.sources;

  ReadRequest request;
  request.choices = line.output.choices;
  request.hash = line.output.hash;
  request.mapPattern = line.mapPattern;
  request.maxMemberSize = line.input.maxMemberSize;
  if (line.output.format == OutputFormat::Html) {
    // A page lets its reader switch between every group and both answers,
    // so it holds them all; it opens on the groups and answer asked for.
    request.choices.skill = 7;
    request.bothAnswers = true;
    request.draw = true;
  }

  const unsigned threads = line.input.jobs != 0 ? line.input.jobs : processorCount();
  std::unique_ptr<RecordWriter> writer = makeRecordWriter(line.output);
  Progress progress(!line.input.quiet && sources.size() > 1 && standardErrorIsTerminal(), sources.size());
  bool anyFailed = false;
  std::size_t done = 0;
  std::string outputError;

  std::optional<OutputFile> outputFile;
  if (line.outputFile) {
    outputFile = OutputFile::create(*line.outputFile, outputError);
    if (!outputFile) {
      writeStandardError(errorLine(*line.outputFile, std::nullopt, outputError));
      return 1;
    }
  }
  const std::string outputName = line.outputFile.value_or("standard output");
  auto write = [&](std::string_view bytes) {
    if (bytes.empty() || !outputError.empty()) return outputError.empty();
    if (outputFile ? outputFile->write(bytes, outputError) : writeStandardOutput(bytes, outputError)) return true;
    progress.error(errorLine(outputName, std::nullopt, outputError));
    return false;
  };

  if (!write(writer->begin())) return 1;
  progress.show(0);
  runOrdered<std::vector<WadFigures>>(
      sources.size(), threads, kWindowPerThread * threads,
      [&](std::size_t i) { return readSource(sources[i], request); },
      [&](std::size_t i, std::vector<WadFigures>&& records) {
        std::string bytes;
        for (const WadFigures& figures : records) {
          if (figures.error) {
            anyFailed = true;
            progress.error(errorLine(figures.path, figures.member, *figures.error));
          }
          // A page's section runs to megabytes: the first is taken, not copied.
          if (bytes.empty()) {
            bytes = writer->file(figures);
          } else {
            bytes += writer->file(figures);
          }
        }
        if (!write(bytes)) return false;
        done = i + 1;
        progress.show(done);
        return true;
      },
      [&] { progress.show(done); });
  progress.clear();
  if (!outputError.empty()) return 1;
  if (!write(writer->end())) return 1;
  if (outputFile && !outputFile->close(outputError)) {
    writeStandardError(errorLine(outputName, std::nullopt, outputError));
    return 1;
  }
  return anyFailed ? 1 : 0;
}

}  // namespace maplog
