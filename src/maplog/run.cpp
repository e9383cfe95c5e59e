#include "maplog/run.h"

#include "maplog/driver.h"
#include "maplog/messages.h"
#include "platform/standard_streams.h"

namespace maplog {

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

  bool written = write(writer->begin());
  if (written) {
    readSources(sources, request, line.input.jobs, line.input.quiet,
                [&](std::size_t, std::vector<WadFigures>&& records) {
                  std::string bytes;
                  for (const WadFigures& figures : records) {
                    anyFailed = anyFailed || figures.error.has_value();
                    bytes += writer->file(figures);
                  }
                  return written = write(bytes);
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
