// maplog's reading of one WAD image and its JSON Lines: the walk into
// figures, the JSON writer, and every line parsed back. The first input byte
// chooses the skill (1 to 7), multiplayer (bit 7) and both answers and hashes
// (bit 3 of b / 7); the rest is the file.
#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

#include "fuzz_support.h"
#include "maplog/read_wad.h"
#include "maplog/record_writer.h"
#include "maplog_wad_input.h"

namespace maplog::fuzz {
namespace {

// Reads the writer's output back as one JSON object per line and compares the tally of record
// kinds with the figures it was written from. Empty output skips the loop and still fails, because
// zero records satisfies neither form of the final test.
void checkJson(const WadFigures& figures, const std::string& bytes) {
  std::size_t levels = 0;
  std::size_t records = 0;
  std::size_t start = 0;
  while (start < bytes.size()) {
    const std::size_t end = bytes.find('\n', start);
    // A last record without a newline fails here instead of being skipped, so no trailing bytes
    // escape the count.
    if (end == std::string::npos) fail("a JSON line without its line end");
    nlohmann::json record;
    try {
      record = nlohmann::json::parse(bytes.substr(start, end - start));
    } catch (const nlohmann::json::exception& e) {
      fail("a line that is not JSON", e.what());
    }
    const std::string kind = record.value("kind", "");
    if (kind == "level") {
      ++levels;
    } else if (kind != "file" && kind != "error") {
      fail("a record of no known kind", kind);
    }
    ++records;
    start = end + 1;
  }
  // The conditional binds looser than ||, so a failed reading needs exactly one record, and any
  // other needs one per level plus one more: 3 levels make 4 records.
  if (figures.error ? records != 1 : levels != figures.levels.size() || records != levels + 1) {
    fail("the records do not match the figures");
  }
}

}  // namespace
}  // namespace maplog::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace maplog;
  if (size == 0) return 0;
  const fuzz::WadInput input(data, size);

  ReadRequest request;
  request.choices = input.choices();
  request.bothAnswers = (input.selector() / 7) & 8;
  request.hash = request.bothAnswers;
  const WadFigures figures = readWad(input.file(), "fuzz.wad", std::nullopt, request);
  for (const LevelFigures& level : figures.levels) {
    if (level.counted && level.groups.empty()) fuzz::fail("a counted level without groups");
    if (request.bothAnswers && level.counted && level.otherAnswerGroups.size() != level.groups.size()) {
      fuzz::fail("the other answer's groups do not match");
    }
  }
  if (figures.lumps > static_cast<std::int64_t>(size / 16)) fuzz::fail("more entries than the file can hold");

  OutputOptions options;
  options.format = OutputFormat::Json;
  options.choices = request.choices;
  options.hash = request.hash;
  std::unique_ptr<RecordWriter> writer = makeRecordWriter(options);
  fuzz::checkJson(figures, writer->begin() + writer->file(figures) + writer->end());
  return 0;
}
