#include "maplog/run.h"

#include <optional>

#include "maplog/driver.h"
#include "maplog/messages.h"
#include "platform/output_file.h"
#include "platform/signals.h"
#include "platform/spilled_bytes.h"
#include "platform/standard_streams.h"

namespace maplog {
namespace {

// The text, JSON Lines and CSV writers are pure functions of one file's
// figures; a writer that gathers a whole run (the pages) is not.
bool independentFiles(OutputFormat format) {
  return format == OutputFormat::Text || format == OutputFormat::Json || format == OutputFormat::Csv;
}

}  // namespace

int runMaplog(const CommandLine& line, bool brokenPipeEnds) {
  std::optional<SourceEnumerator> sources = openSources(line.input);
  if (!sources) return 1;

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

  std::unique_ptr<RecordWriter> writer = makeRecordWriter(line.output);
  bool anyFailed = false;
  bool readerGone = false;
  auto write = [&](std::string_view bytes) {
    if (bytes.empty()) return true;
    return outputFile ? outputFile->write(bytes, outputError) : writeStandardOutput(bytes, outputError, &readerGone);
  };

  // A writer whose bytes for one file depend on that file alone runs on the
  // reading threads, each job with a writer of its own.
  RecordFormatter formatOnWorkers;
  if (independentFiles(line.output.format)) {
    formatOnWorkers = [&line](const WadFigures& figures) { return makeRecordWriter(line.output)->file(figures); };
  }
  // What the writer keeps for its end (a page's contents list), kept here
  // instead, in memory only up to a limit.
  SpilledBytes kept;
  bool written = write(writer->begin());
  if (written) {
    readSources(feedOf(*sources), request, line.input.jobs, line.input.quiet, formatOnWorkers,
                [&](std::size_t, SourceRecord&& record) {
                  anyFailed = anyFailed || record.figures.error.has_value();
                  if (!formatOnWorkers) {
                    record.bytes = writer->file(record.figures);
                    kept.append(writer->takeKept());
                  }
                  return written = write(record.bytes);
                });
  }
  if (written) written = write(writer->endBeforeKept());
  if (written) {
    std::string keptError;
    written = kept.drain(write, keptError);
    if (!keptError.empty()) outputError = "the contents list kept aside: " + keptError;
  }
  if (written) written = write(writer->endAfterKept());
  if (written && outputFile) written = outputFile->close(outputError);
  // The reading threads have ended and the progress line is cleared: a
  // reader of standard output gone away ends the program quietly, as the
  // shell expects.
  if (!written && readerGone && brokenPipeEnds) endAsBrokenPipe();
  if (!written) {
    writeStandardError(errorLine(outputName, std::nullopt, outputError));
    return 1;
  }
  // A list that could not be read to its end fails the run, after what it gave.
  if (reportListError(*sources)) anyFailed = true;
  return anyFailed ? 1 : 0;
}

}  // namespace maplog
