#include "maplog/run.h"

#include "maplog/driver.h"
#include "maplog/messages.h"
#include "platform/standard_streams.h"

namespace maplog {
namespace {

// The text, JSON Lines and CSV writers are pure functions of one file's
// figures; a writer that gathers a whole run (the pages) is not.
bool independentFiles(OutputFormat format) {
  return format == OutputFormat::Text || format == OutputFormat::Json || format == OutputFormat::Csv;
}

}  // namespace

int runMaplog(const CommandLine& line) {
  std::vector<Source> sources;
  if (!findSources(line.input, sources)) return 1;

  ReadRequest request;
  request.choices = line.output.choices;
  request.hash = line.output.hash;
  request.mapPattern = line.mapPattern;
  request.maxMemberSize = line.input.maxMemberSize;

  std::unique_ptr<RecordWriter> writer = makeRecordWriter(line.output);
  bool anyFailed = false;
  std::string outputError;
  auto write = [&](std::string_view bytes) {
    if (bytes.empty() || writeStandardOutput(bytes, outputError)) return true;
    return false;
  };

  // A writer whose bytes for one file depend on that file alone runs on the
  // reading threads, each job with a writer of its own.
  RecordsFormatter formatOnWorkers;
  if (independentFiles(line.output.format)) {
    formatOnWorkers = [&line](const std::vector<WadFigures>& records) {
      std::unique_ptr<RecordWriter> own = makeRecordWriter(line.output);
      std::string bytes;
      for (const WadFigures& figures : records) bytes += own->file(figures);
      return bytes;
    };
  }
  bool written = write(writer->begin());
  if (written) {
    readSources(sources, request, line.input.jobs, line.input.quiet, formatOnWorkers,
                [&](std::size_t, SourceResult&& result) {
                  for (const WadFigures& figures : result.records) {
                    anyFailed = anyFailed || figures.error.has_value();
                    if (!formatOnWorkers) result.bytes += writer->file(figures);
                  }
                  return written = write(result.bytes);
                });
  }
  if (written) written = write(writer->end());
  if (!written) {
    writeStandardError(errorLine("standard output", std::nullopt, outputError));
    return 1;
  }
  return anyFailed ? 1 : 0;
}

}  // namespace maplog
