// The viewer's whole walk of one WAD image: the size line and its pause, the
// entry lines, the skill-group screens and the lump lines, with every pause
// answered. The first input byte chooses skill (1 to 7), multiplayer and the
// view speed; the second how many pauses are answered before QUIT (255:
// never); the rest is the file.
#include <cstddef>
#include <cstdint>
#include <istream>
#include <sstream>
#include <streambuf>
#include <string>

#include "console/console.h"
#include "fuzz_support.h"
#include "platform/speaker.h"
#include "scanner/wad_walk.h"
#include "viewer/viewer_handlers.h"
#include "viewer/viewer_run.h"

namespace maplog::fuzz {
namespace {

constexpr std::string_view kDisplayName = "FUZZ.WAD";
constexpr int kNeverQuit = 255;

// Answers every pause: `enters` empty lines, then QUIT, or empty lines for
// ever. Counts the answers read, so a walk that pauses without bound shows.
class PauseAnswers : public std::streambuf {
 public:
  explicit PauseAnswers(int enters) : enters_(enters) {}
  std::size_t answered() const { return answered_; }

 protected:
  int_type underflow() override {
    if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
    if (enters_ != kNeverQuit && static_cast<int>(answered_) >= enters_) {
      if (quitGiven_) return traits_type::eof();
      quitGiven_ = true;
      line_ = "QUIT\n";
    } else {
      line_ = "\n";
    }
    ++answered_;
    setg(line_.data(), line_.data(), line_.data() + line_.size());
    return traits_type::to_int_type(*gptr());
  }

 private:
  int enters_;
  std::size_t answered_ = 0;
  bool quitGiven_ = false;
  std::string line_;
};

struct WalkResult {
  WalkOutcome outcome;
  std::string screen;
  std::size_t pauses;
};

WalkResult walkOnce(const ViewerRun& start, int enters) {
  PauseAnswers answers(enters);
  std::istream in(&answers);
  std::ostringstream out;
  SilentSpeaker speaker;
  Console console(in, out, speaker, {.echoAnswers = true, .terminalClear = false});
  ViewerRun run = start;
  ViewerHandlers handlers(console, run);
  const WalkOutcome outcome = walkWad(run.wadFilePath, run.displayName, handlers);
  return {outcome, out.str(), answers.answered()};
}

}  // namespace
}  // namespace maplog::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace maplog;
  using namespace maplog::fuzz;
  if (size < 2) return 0;
  const std::span<const std::uint8_t> image(data + 2, size - 2);
  const MemoryFile wad(image);
  ViewerRun run;
  run.typedName = wad.path();
  run.wadFilePath = run.typedName;
  run.displayName = std::string(kDisplayName);
  run.choices = {.skill = 1 + data[0] % 7, .multiplayer = (data[0] / 7) % 2 == 1};
  run.speed = static_cast<ViewSpeed>((data[0] / 14) % 3);
  const int enters = data[1];

  const WalkResult first = walkOnce(run, enters);
  if (image.empty()) {
    if (first.outcome != WalkOutcome::Missing || !first.screen.empty()) fail("an empty file is not missing");
    return 0;
  }
  if (enters == kNeverQuit && first.outcome != WalkOutcome::Finished) fail("a walk with every pause answered stopped");
  if (first.outcome == WalkOutcome::Missing) fail("a file with bytes is missing");
  if (first.outcome == WalkOutcome::Stopped && static_cast<int>(first.pauses) != enters + 1) {
    fail("the walk stopped before QUIT was given");
  }
  const std::string sizeLine = std::string(kDisplayName) + " contains " + std::to_string(image.size()) + " bytes.\n";
  if (!first.screen.starts_with(sizeLine)) fail("the screen does not begin with the size line");
  // Screens are cleared with a form feed when output is not a terminal.
  checkScreenText(first.screen, "\f");
  // The size pause, then at most a few pauses per directory entry.
  if (first.pauses > 1 + (image.size() / 16) * 8) fail("more pauses than the directory allows");

  const WalkResult second = walkOnce(run, enters);
  if (second.screen != first.screen || second.outcome != first.outcome) fail("a second walk differs from the first");
  return 0;
}
