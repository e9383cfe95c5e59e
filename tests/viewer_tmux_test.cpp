// MAPSCOP in a real 80x25 terminal (a tmux pane): answers typed at its
// prompts, the screen read back as the terminal shows it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "support/run_program.h"

namespace maplog::test {
namespace {

constexpr const char* kFreedoomFolder = "/usr/share/games/doom";
constexpr const char* kSession = "mapscop";

std::string shellQuote(std::string_view text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

struct ShellResult {
  int status = -1;
  std::string out;
};

ShellResult shell(const std::string& command) {
  ShellResult result;
  FILE* pipe = popen((command + " 2>/dev/null").c_str(), "r");
  if (pipe == nullptr) return result;
  char buffer[4096];
  std::size_t n = 0;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) result.out.append(buffer, n);
  result.status = pclose(pipe);
  return result;
}

std::vector<std::string> splitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
    lines.push_back(text.substr(start, end - start));
  }
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

// A tmux server of the test's own, killed with everything in it at the end.
class TmuxServer {
 public:
  TmuxServer() : socket_("mapscop-test-" + std::to_string(getpid())) {}
  ~TmuxServer() {
    tmux("kill-server");
    // tmux leaves its socket file behind.
    std::error_code ignored;
    if (!socketPath_.empty()) std::filesystem::remove(socketPath_, ignored);
  }
  TmuxServer(const TmuxServer&) = delete;
  TmuxServer& operator=(const TmuxServer&) = delete;

  ShellResult tmux(const std::string& arguments) const {
    return shell("tmux -L " + socket_ + " -f /dev/null " + arguments);
  }

  bool start(const std::string& folder, const std::string& program) {
    const bool started = tmux("new-session -d -s " + std::string(kSession) + " -x 80 -y 25 -c " +
                              shellQuote(folder) + " " + shellQuote(program))
                             .status == 0;
    std::string path = tmux("display-message -p '#{socket_path}'").out;
    while (!path.empty() && path.back() == '\n') path.pop_back();
    socketPath_ = path;
    return started;
  }

  void type(std::string_view text) const {
    if (!text.empty()) tmux("send-keys -t " + std::string(kSession) + " -l " + shellQuote(text));
    tmux("send-keys -t " + std::string(kSession) + " Enter");
  }

  // The pane's 25 lines as shown, trailing blanks that were written kept.
  std::vector<std::string> screen() const {
    return splitLines(tmux("capture-pane -p -N -t " + std::string(kSession)).out);
  }

  bool alive() const { return tmux("has-session -t " + std::string(kSession)).status == 0; }

  // Polls until the condition holds, for at most ten seconds.
  bool waitUntil(const std::function<bool()>& condition) const {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
      if (condition()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return condition();
  }

  bool waitForText(std::string_view text) const {
    return waitUntil([&] {
      for (const std::string& line : screen()) {
        if (line.find(text) != std::string::npos) return true;
      }
      return false;
    });
  }

 private:
  std::string socket_;
  std::filesystem::path socketPath_;
};

// The lines of the easy screen as the same answers put them in bytes on a
// pipe: the fourth form-feed block (banner, size line, screen), up to its pause.
std::vector<std::string> pipedEasyScreen(const std::string& answers) {
  const ProgramRun run = runProgram(mapscopPath(), answers, kFreedoomFolder);
  std::vector<std::string> blocks;
  std::size_t start = 0;
  for (std::size_t end; (end = run.out.find('\f', start)) != std::string::npos; start = end + 1) {
    blocks.push_back(run.out.substr(start, end - start));
  }
  blocks.push_back(run.out.substr(start));
  if (blocks.size() < 4) return {};
  std::vector<std::string> lines = splitLines(blocks[3]);
  if (!lines.empty()) lines.pop_back();  // the pause and its echoed answer
  return lines;
}

TEST(ViewerInTmux, Freedoom2Map01ScreenAsLaidOutAndQuitAtAPauseEnds) {
  const std::string wad = std::string(kFreedoomFolder) + "/freedoom2.wad";
  if (shell("tmux -V").status != 0) GTEST_SKIP() << "tmux is not installed";
  if (!std::filesystem::exists(wad)) GTEST_SKIP() << wad << " is missing (the freedoom package)";

  TmuxServer tmux;
  ASSERT_TRUE(tmux.start(kFreedoomFolder, mapscopPath()));
  ASSERT_TRUE(tmux.waitForText("WAD File to be examined (.WAD): ? "));
  tmux.type("freedoom2.wad");
  ASSERT_TRUE(tmux.waitForText("TYPE A NUMBER (1 to 7)? "));
  tmux.type("7");
  ASSERT_TRUE(tmux.waitForText("DO YOU WANT MULTIPLAYER MODE ITEMS INCLUDED (Y/N)? "));
  tmux.type("N");
  ASSERT_TRUE(tmux.waitForText("(S)LOW, (M)EDIUM OR (F)AST VIEW (S/M/F)? "));
  tmux.type("F");
  ASSERT_TRUE(tmux.waitForText("FREEDOOM2.WAD contains "));
  ASSERT_TRUE(tmux.waitForText("<enter>? "));
  tmux.type("");
  ASSERT_TRUE(tmux.waitForText("SKILL:  I'M TOO YOUNG TO DIE  AND  HEY, NOT TOO ROUGH"));
  ASSERT_TRUE(tmux.waitUntil([&] { return tmux.screen().size() > 19 && tmux.screen()[19] == "<enter>? "; }));

  const std::vector<std::string> rows = tmux.screen();
  ASSERT_GE(rows.size(), 20U);
  // A cleared screen: the file line is the top row.
  EXPECT_EQ(rows[0], "FREEDOOM2.WAD");
  EXPECT_EQ(rows[1], "MAP01");
  EXPECT_EQ(rows[2], "SKILL:  I'M TOO YOUNG TO DIE  AND  HEY, NOT TOO ROUGH");
  EXPECT_EQ(rows[3], "STARTS");
  EXPECT_TRUE(std::regex_match(rows[4], std::regex(R"( COOP STARTS: 1:  \d+  2:  \d+  3:  \d+  4:  \d+  DEATHMATCH STARTS  \d+ )")))
      << rows[4];
  EXPECT_EQ(rows[5], "");
  EXPECT_EQ(rows[6], "MONSTERS");
  // All 80 columns of the heading, and the cells on the very next row.
  EXPECT_EQ(rows[7], " HUM SS  SRG COM IMP DEM SPT LS  CAC HKN BOH ARA PE  REV MAN ARV SPM CYB BOS KEE");
  EXPECT_TRUE(std::regex_match(rows[8], std::regex(R"(( \d  | \d\d | \d\d\d|\d{4}){18}( \d  | \d\d |\d\d\d )( \d|\d\d|\d{3}))")))
      << rows[8];
  EXPECT_EQ(rows[9], "");
  EXPECT_EQ(rows[10], "AMMO");
  EXPECT_EQ(rows[11], " CSW SHT DBL CHG RKL PLS BFG CLP 4SH ROK CEL BAM BSH BRK BCE BPK");
  EXPECT_EQ(rows[13], "");
  EXPECT_EQ(rows[14], "OTHER");
  EXPECT_EQ(rows[15], " STM MED HEA ARM GRE BLU MEG SOU VUL VIS BER RAD MAP LIT BAR YKE RKE BKE");
  EXPECT_EQ(rows[17], "");
  EXPECT_TRUE(std::regex_match(rows[18], std::regex(R"(HEALTH IN % = \d+       ARMOR IN % = \d+       RATIO IS [ \d]\d\.\d{4})")))
      << rows[18];
  for (std::size_t i = 20; i < rows.size(); ++i) EXPECT_EQ(rows[i], "") << "row " << i;

  // The terminal shows exactly the lines the program writes: nothing wraps.
  const std::vector<std::string> piped = pipedEasyScreen("freedoom2.wad\n7\nN\nF\n\nQUIT\n");
  EXPECT_EQ(std::vector<std::string>(rows.begin(), rows.begin() + 19), piped);

  // QUIT at the pause between two skill-group screens ends the program.
  tmux.type("QUIT");
  EXPECT_TRUE(tmux.waitUntil([&] { return !tmux.alive(); }));
}

}  // namespace
}  // namespace maplog::test
