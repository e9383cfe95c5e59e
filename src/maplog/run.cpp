#include "maplog/run.h"

#include <optional>

#include "maplog/buffer_pool.h"
#include "maplog/driver.h"
#include "maplog/messages.h"
#include "platform/heap_blocks.h"
#include "platform/output_file.h"
#include "platform/signals.h"
#include "platform/spilled_bytes.h"
#include "platform/standard_streams.h"

namespace maplog {
int runMaplog(const CommandLine& line, bool brokenPipeEnds) {
  std::optional<SourceEnumerator> sources = openSources(line.input);
  if (!sources) return 1;

  ReadRequest request;
  request.choices = line.output.choices;
  request.hash = line.output.hash;
  request.mapPattern = line.mapPattern;
  request.maxMemberSize = line.input.maxMemberSize;
  // Text without --extended and CSV read no extended group. (The pages keep
  // them: the levels a page holds as figures are bounded by their size.)
  request.extendedGroups = line.output.format == OutputFormat::Csv ? false
                           : line.output.format == OutputFormat::Text ? line.output.extended
                                                                      : true;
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

  // Every file's bytes are made on the thread that reads it, by a writer of
  // its own, each level's as the level is read, into a buffer that comes
  // back once written; the run's writer only fills in what only it knows (a
  // page's file numbers). Buffers of a mebibyte or less (a file of some 250
  // levels or fewer as text) are kept, as many as there can be in flight
  // (four inputs a thread, a few pieces more), so that none is made twice.
  const unsigned threads = line.input.jobs != 0 ? line.input.jobs : processorCount();
  constexpr std::size_t largestKept = std::size_t{1} << 20;
  BufferPool buffers(6 * std::size_t{threads} + 2, largestKept);
  // The buffers kept, a file's level records' first room and the level bytes
  // it holds in memory (up to their bound and a sixteenth) come from the
  // heap, and the room one file's blocks leave stays for the next file's. A
  // bound below the held level bytes made each of them a mapping of its own,
  // touched afresh: the 1,000-WAD folder as one page took 1.35x the time and
  // the 100,000-level WAD's page 1.35x too.
  keepBlocksInHeapUpTo(2 * kLevelBytesInMemory);
  // A page's file read on this thread (one input) is held as figures up to a
  // bound and then written whole, a piece at a time, while it is open.
  const std::size_t heldLimit = line.output.format == OutputFormat::Html ? kHeldFigureBytes : 0;
  const RecordFormatter formatOnReaders = [&line, &buffers, heldLimit] {
    return std::make_unique<StreamedRecords>(makeRecordWriter(line.output), buffers, kLevelBytesInMemory, heldLimit);
  };
  // What the writer keeps for its end (a page's contents list), kept here
  // instead, in memory only up to a limit.
  SpilledBytes kept;
  const auto writeMade = [&](std::string_view bytes) { return writer->writeMade(bytes, write); };
  const auto keepMade = [&](std::string_view bytes) {
    return writer->writeMade(bytes, [&](std::string_view filled) {
      kept.append(filled);
      return true;
    });
  };
  // A page's section is some 80 KiB a drawn level, twenty times a level's
  // JSON: fewer of them wait, made, for the ones before to be written.
  const std::size_t inputsPerThread =
      line.output.format == OutputFormat::Html ? kPageInputsPerThread : kInputsPerThread;
  bool written = write(writer->begin());
  if (written) {
    readSources(feedOf(*sources), request, threads, line.input.quiet, formatOnReaders,
                [&](std::size_t, SourceRecord&& record) {
                  anyFailed = anyFailed || record.figures.error.has_value();
                  if (!record.figures.levels.empty()) {
                    // Held whole: its section a piece at a time from one
                    // reused buffer, each level drawn as its panel is made.
                    written = writer->writeFile(record.figures, write);
                    kept.append(writer->takeKept());
                    return written;
                  }
                  written = writeMade(record.bytes);
                  if (written && record.spilled) {
                    std::string keptError;
                    written = record.spilled->drain(writeMade, keptError);
                    if (!keptError.empty()) outputError = "the levels kept aside: " + keptError;
                  }
                  if (written && record.kept) {
                    std::string keptError;
                    written = record.kept->drain(keepMade, keptError);
                    if (!keptError.empty()) outputError = "the contents list kept aside: " + keptError;
                  }
                  writer->madeFileDone();
                  buffers.give(std::move(record.bytes));
                  return written;
                },
                {}, inputsPerThread);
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
