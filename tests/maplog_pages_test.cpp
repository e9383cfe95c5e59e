// The level pages in a real browser: Debian's chromium, started headless by
// the test, loads a page whose own script, on a fragment such as
// #group=hard&mp=1, drives every panel's controls with clicks and writes the
// monster symbols drawn per level into #drawn. Skipped, saying so, where
// chromium is not installed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "support/page_fixture.h"
#include "support/page_xml.h"
#include "support/run_program.h"
#include "support/wad_builder.h"

namespace maplog::test {
namespace {

std::optional<std::string> chromiumPath() {
  const char* path = std::getenv("PATH");
  std::istringstream dirs(path != nullptr ? path : "/usr/bin:/bin");
  std::string dir;
  while (std::getline(dirs, dir, ':')) {
    const std::filesystem::path candidate = std::filesystem::path(dir) / "chromium";
    if (access(candidate.c_str(), X_OK) == 0) return candidate.string();
  }
  return std::nullopt;
}

// One headless browser with a profile of its own, so that tests run side by
// side do not share one.
class Browser {
 public:
  explicit Browser(std::string binary) : binary_(std::move(binary)) {}

  // The document as its scripts left it once the page had loaded.
  ProgramRun dumpDom(const std::string& url) const { return run({"--dump-dom", url}); }

  ProgramRun screenshot(const std::string& url, const std::string& png, int width, int height) const {
    return run({"--hide-scrollbars", "--window-size=" + std::to_string(width) + "," + std::to_string(height),
                "--screenshot=" + png, url});
  }

 private:
  ProgramRun run(std::vector<std::string> args) const {
    std::vector<std::string> all{"--headless", "--no-sandbox", "--disable-gpu", "--no-first-run",
                                 "--user-data-dir=" + profile_.path()};
    all.insert(all.end(), args.begin(), args.end());
    return runProgram(binary_, "", profile_.path(), 120.0, all);
  }
  std::string binary_;
  TempDir profile_;
};

#define REQUIRE_CHROMIUM(browser)                                                         \
  const std::optional<std::string> chromium_ = chromiumPath();                             \
  if (!chromium_) GTEST_SKIP() << "chromium is not installed (scripts/install-deps installs it)"; \
  const Browser browser(*chromium_)

// Per panel, as the page's script wrote it: id, level, group, answer, monsters drawn.
struct DrawnLine {
  std::string panel;
  std::string level;
  std::string group;
  std::string multiplayer;
  int monsters = -1;
};

std::vector<DrawnLine> drawnCounts(const std::string& dom) {
  // The dump is HTML, not XML; #drawn is found by its own start tag.
  std::size_t at = dom.find("<pre id=\"drawn\"");
  if (at == std::string::npos) return {};
  at = dom.find('>', at) + 1;
  const std::string text = dom.substr(at, dom.find("</pre>", at) - at);
  std::vector<DrawnLine> out;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream fields(line);
    DrawnLine d;
    fields >> d.panel >> d.level >> d.group >> d.multiplayer >> d.monsters;
    out.push_back(d);
  }
  return out;
}

struct Choice {
  const char* group;  // as the fragment names it
  bool multiplayer;
};
constexpr Choice kChoices[] = {{"easy", false}, {"medium", false}, {"hard", false},
                               {"easy", true},  {"medium", true},  {"hard", true}};

std::string fragment(const Choice& c) {
  return std::string("#group=") + c.group + "&mp=" + (c.multiplayer ? "1" : "0");
}

// The hand-made page: its one drawn level shows, per choice, the monsters
// counted by hand, whatever choice the page opened with.
TEST(PagesInBrowser, ControlsShowEachChoicesThingsOnAHandMadePage) {
  REQUIRE_CHROMIUM(browser);
  const TempDir dir;
  const std::string html = dir.file("page.html");
  writeFile(html, page(pageFiles(), OutputOptions{OutputFormat::Html, {1, true}}));  // opens on easy, multiplayer
  const int expected[] = {0, 0, 1, 1, 1, 2};
  for (std::size_t i = 0; i < std::size(kChoices); ++i) {
    const Choice& c = kChoices[i];
    const ProgramRun run = browser.dumpDom("file://" + html + fragment(c));
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    const std::vector<DrawnLine> drawn = drawnCounts(run.out);
    ASSERT_EQ(drawn.size(), 3U) << fragment(c) << "\n" << run.out.substr(0, 2000);
    EXPECT_EQ(drawn[0].panel, "f0-l0");
    EXPECT_EQ(drawn[0].level, "MAP01");
    EXPECT_EQ(drawn[0].group, std::string(1, c.group[0])) << fragment(c);
    EXPECT_EQ(drawn[0].multiplayer, c.multiplayer ? "1" : "0") << fragment(c);
    EXPECT_EQ(drawn[0].monsters, expected[i]) << fragment(c);
    // The undrawn and the uncounted levels draw nothing.
    EXPECT_EQ(drawn[1].monsters, 0);
    EXPECT_EQ(drawn[2].monsters, 0);
  }
}

}  // namespace
}  // namespace maplog::test
