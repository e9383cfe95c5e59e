// The report program's whole walk of one WAD image: the directory, every lump
// handler, the report bytes and the screen text, all in memory. The first
// input byte chooses the skill (1 to 7) and multiplayer; the rest is the file.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "console/console.h"
#include "fuzz_support.h"
#include "platform/speaker.h"
#include "report/report_handlers.h"
#include "scanner/wad_walk.h"

namespace maplog::fuzz {
namespace {

constexpr std::string_view kDisplayName = "FUZZ.WAD";

// The most a walk can write for one directory entry: a THINGS lump's
// separator and three things sections stay far below this.
constexpr std::size_t kReportBytesPerEntry = 4096;

struct WalkResult {
  WalkOutcome outcome;
  std::string report;
  std::string screen;
};

WalkResult walkOnce(const MemoryFile& wad, Choices choices) {
  MemoryFile report;
  std::istringstream in;
  std::ostringstream out;
  SilentSpeaker speaker;
  Console console(in, out, speaker, {.echoAnswers = true, .terminalClear = false});
  ReportRun run;
  run.textFileName = report.path();
  run.textFilePath = run.textFileName;
  run.wadName = wad.path();
  run.wadFilePath = run.wadName;
  run.displayName = std::string(kDisplayName);
  run.choices = choices;
  ReportHandlers handlers(console, run);
  const WalkOutcome outcome = walkWad(run.wadFilePath, run.displayName, handlers);
  if (!run.failure.empty()) fail("walk failed", run.failure);
  return {outcome, report.contents(), out.str()};
}

// The handler calls a WAD image must give, read from its header and
// directory here without the walk: the entries lying wholly inside the file
// and the first letters of their names.
struct ExpectedCalls {
  std::size_t things = 0, linedefs = 0, sectors = 0, rejects = 0;
};

std::int64_t s32At(std::span<const std::uint8_t> image, std::size_t at) {
  const std::uint32_t u = image[at] | image[at + 1] << 8 | image[at + 2] << 16 | static_cast<std::uint32_t>(image[at + 3]) << 24;
  return static_cast<std::int32_t>(u);
}

ExpectedCalls expectedCalls(std::span<const std::uint8_t> image) {
  ExpectedCalls calls;
  if (image.size() < 12) return calls;
  const std::int64_t count = s32At(image, 4);
  const std::int64_t offset = s32At(image, 8);
  if (count <= 0 || offset < 0 || offset >= static_cast<std::int64_t>(image.size())) return calls;
  const std::int64_t inside = std::min<std::int64_t>(count, (static_cast<std::int64_t>(image.size()) - offset) / 16);
  for (std::int64_t i = 0; i < inside; ++i) {
    const std::string_view name(reinterpret_cast<const char*>(image.data() + offset + 16 * i + 8), 8);
    calls.things += name.starts_with("THINGS");
    calls.linedefs += name.starts_with("LINEDEFS");
    calls.sectors += name.starts_with("SECTORS");
    calls.rejects += name.starts_with("REJECT");
  }
  return calls;
}

std::size_t linesStartingWith(std::string_view report, std::string_view start) {
  std::size_t n = 0;
  for (std::size_t at = 0; at < report.size();) {
    const std::size_t end = report.find("\r\n", at);
    if (report.substr(at).starts_with(start)) ++n;
    if (end == std::string_view::npos) break;
    at = end + 2;
  }
  return n;
}

}  // namespace
}  // namespace maplog::fuzz

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  maplog::fuzz::enterPrivateFolder();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace maplog;
  using namespace maplog::fuzz;
  if (size == 0) return 0;
  const Choices choices{.skill = 1 + data[0] % 7, .multiplayer = data[0] >= 128};
  const std::span<const std::uint8_t> image(data + 1, size - 1);
  const MemoryFile wad(image);

  const WalkResult first = walkOnce(wad, choices);
  if (image.empty()) {
    if (first.outcome != WalkOutcome::Missing || !first.report.empty() || !first.screen.empty()) {
      fail("an empty file is not missing");
    }
    return 0;
  }
  if (first.outcome != WalkOutcome::Finished) fail("the walk did not finish");
  const std::string sizeLine = std::string(kDisplayName) + " contains " + std::to_string(image.size()) + " bytes.\n";
  if (!first.screen.starts_with(sizeLine)) fail("the screen does not begin with the size line");
  checkScreenText(first.screen);
  checkReportBytes(first.report, kDisplayName);
  if (first.report.size() > (image.size() / 16) * kReportBytesPerEntry) fail("report larger than the directory allows");
  if (!currentFolderIsEmpty()) fail("a scratch file outlived the walk");
  const ExpectedCalls calls = expectedCalls(image);
  std::size_t groups = 0;
  for (Group g : kGroups) groups += skillChoiceExamines(choices.skill, g) ? 1 : 0;
  if (linesStartingWith(first.report, "SKILL:  ") != calls.things * groups) fail("things sections miscounted");
  if (linesStartingWith(first.report, "EXITS : ") != calls.linedefs) fail("linedef lines miscounted");
  if (linesStartingWith(first.report, "ENDS : ") != calls.sectors) fail("sector lines miscounted");
  if (linesStartingWith(first.report, "REJECT HAS  ") != calls.rejects) fail("reject lines miscounted");

  // Nothing may carry over from one walk to the next.
  const WalkResult second = walkOnce(wad, choices);
  if (second.report != first.report || second.screen != first.screen) fail("a second walk differs from the first");
  return 0;
}
