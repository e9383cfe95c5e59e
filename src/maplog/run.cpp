#include "maplog/run.h"

#include <chrono>

#include "maplog/messages.h"
#include "maplog/ordered_jobs.h"
#include "maplog/read_source.h"
#include "platform/input_file.h"
#include "platform/standard_streams.h"

namespace maplog {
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

int runMaplog(const CommandLine& line) {
  const Inputs inputs = findInputs(line.input);
  if (inputs.listFailed) return 1;
  const std::vector<Source>& sources = inputs.sources;

  ReadRequest request;
  request.choices = line.output.choices;
  request.hash = line.output.hash;
  request.mapPattern = line.mapPattern;
  request.maxMemberSize = line.input.maxMemberSize;

  const unsigned threads = line.input.jobs != 0 ? line.input.jobs : processorCount();
  std::unique_ptr<RecordWriter> writer = makeRecordWriter(line.output);
  Progress progress(!line.input.quiet && sources.size() > 1 && standardErrorIsTerminal(), sources.size());
  bool anyFailed = false;
  std::size_t done = 0;
  std::string outputError;

  auto write = [&](std::string_view bytes) {
    if (bytes.empty() || !outputError.empty()) return outputError.empty();
    if (writeStandardOutput(bytes, outputError)) return true;
    progress.error(errorLine("standard output", std::nullopt, outputError));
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
          bytes += writer->file(figures);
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
  return anyFailed ? 1 : 0;
}

}  // namespace maplog
