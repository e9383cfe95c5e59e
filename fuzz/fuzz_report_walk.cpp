// The report program's whole walk of one WAD image: the directory, every lump
// handler, the report bytes and the screen text, all in memory. The first
// input byte chooses the skill (1 to 7) and multiplayer; the rest is the file.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "console/console.h"
#include "fuzz_support.h"
#include "platform/speaker.h"
#include "report/report_front_end.h"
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
  run.wadPath = wad.path();
  run.displayName = std::string(kDisplayName);
  run.choices = choices;
  ReportFrontEnd frontEnd(console, run);
  FileState state;
  const WalkOutcome outcome = walkWad(run.wadPath, run.displayName, frontEnd, state);
  if (!run.failure.empty()) fail("walk failed", run.failure);
  if (state.level.episode != 0 || state.level.mission != 0 || state.level.map != 0 || state.boss.spm ||
      state.boss.cyb || state.boss.bs) {
    fail("per-file state not reset after the walk");
  }
  return {outcome, report.contents(), out.str()};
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

  // Nothing may carry over from one walk to the next.
  const WalkResult second = walkOnce(wad, choices);
  if (second.report != first.report || second.screen != first.screen) fail("a second walk differs from the first");
  return 0;
}
