// The level pages in a real browser: Debian's chromium, started headless by
// the test, loads a page whose own script, on a fragment such as
// #group=hard&mp=1, drives every panel's controls with clicks and writes the
// monster symbols drawn per level into #drawn. Skipped, saying so, where
// chromium is not installed.
#include <gtest/gtest.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "support/answer_fixtures.h"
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
    // No sandbox and no /dev/shm: CI runs as root in containers whose shared
    // memory is small.
    std::vector<std::string> all{"--headless",     "--no-sandbox", "--disable-gpu", "--disable-dev-shm-usage",
                                 "--no-first-run", "--user-data-dir=" + profile_.path()};
    all.insert(all.end(), args.begin(), args.end());
    return runProgram(binary_, "", profile_.path(), 120.0, all);
  }
  std::string binary_;
  TempDir profile_;
};

#define REQUIRE_CHROMIUM(browser)                                                                 \
  const std::optional<std::string> chromium_ = chromiumPath();                                    \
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

// ---- Freedoom's 32 levels, from the real program ------------------------------

const std::string kFreedoom2 = "/usr/share/games/doom/freedoom2.wad";

// Per level record in the JSON Lines, the monsters of each group.
std::vector<nlohmann::json> jsonLevels(const std::string& out) {
  std::vector<nlohmann::json> levels;
  std::istringstream lines(out);
  std::string line;
  while (std::getline(lines, line)) {
    nlohmann::json record = nlohmann::json::parse(line);
    if (record["kind"] == "level") levels.push_back(std::move(record));
  }
  return levels;
}

// Each panel's figures table against maplog's JSON Lines over the same WADs,
// every group under both answers; a level that is not counted has no table.
// Returns the panels compared.
std::size_t expectTablesEqualTheJson(const XmlNode& root, const std::vector<std::string>& wads) {
  const std::vector<const XmlNode*> panels = root.findAll([](const XmlNode& n) { return n.hasClass("lv"); });
  for (bool multiplayer : {false, true}) {
    std::vector<std::string> args{"--format", "json"};
    if (multiplayer) args.push_back("--multiplayer");
    args.insert(args.end(), wads.begin(), wads.end());
    const ProgramRun json = runProgram(maplogPath(), "", "/", 120.0, args);
    EXPECT_EQ(json.exitStatus, 0) << json.err;
    const std::vector<nlohmann::json> levels = jsonLevels(json.out);
    if (levels.size() != panels.size()) {
      ADD_FAILURE() << levels.size() << " levels in the JSON, " << panels.size() << " panels";
      return 0;
    }
    std::size_t rowsCompared = 0;
    std::size_t rowsExpected = 0;
    for (std::size_t i = 0; i < levels.size(); ++i) {
      const nlohmann::json& level = levels[i];
      const std::string name = level["level"].is_null() ? "" : level["level"].get<std::string>();
      const std::vector<const XmlNode*> tables = panels[i]->findAll("table");
      if (!level["counted"].get<bool>()) {
        EXPECT_TRUE(tables.empty()) << name;
        continue;
      }
      rowsExpected += level["groups"].size();
      if (tables.empty()) {
        ADD_FAILURE() << name << ": no figures table";
        continue;
      }
      for (const XmlNode* body : tables[0]->findAll("tbody")) {
        if (body->attribute("data-mp") != std::string(multiplayer ? "1" : "0")) continue;
        for (const XmlNode* row : body->findAll("tr")) {
          std::vector<std::string> cells;
          for (const XmlNode* td : row->findAll("td")) cells.push_back(td->textContent());
          if (cells.size() != 15U) {
            ADD_FAILURE() << name << ": a row of " << cells.size() << " cells";
            continue;
          }
          ++rowsCompared;
          const nlohmann::json& group = level["groups"][cells[1]];
          const std::string where = name + " " + cells[1] + (multiplayer ? " multiplayer" : "");
          EXPECT_EQ(cells[0], name);
          EXPECT_EQ(cells[2], std::to_string(group["monsters"].get<std::int64_t>())) << where;
          EXPECT_EQ(cells[3], std::to_string(group["health_percent"].get<std::int64_t>())) << where;
          EXPECT_EQ(cells[4], std::to_string(group["armor_percent"].get<std::int64_t>())) << where;
          if (group["ratio"].is_null()) {
            EXPECT_EQ(cells[5], group["ratio_kind"] == "time_based" ? "time based" : "no monsters") << where;
          } else {
            // The JSON holds the report's four decimals as a number.
            EXPECT_NEAR(std::stod(cells[5]), group["ratio"].get<double>(), 1e-9) << where;
            EXPECT_EQ(cells[5].size() - cells[5].find('.'), 5U) << where << ": " << cells[5];
          }
          const nlohmann::json& things = group["things"];
          EXPECT_EQ(cells[6],
                    std::to_string(things["YKE"].get<int>() + things["RKE"].get<int>() + things["BKE"].get<int>()))
              << where;
          const std::vector<std::pair<std::size_t, nlohmann::json>> figures{
              {7, level["linedefs"]["exits"]},        {8, level["linedefs"]["secret_exits"]},
              {9, level["linedefs"]["crushers"]},     {10, level["linedefs"]["teleporters"]},
              {11, level["sectors"]["ends"]},         {12, level["sectors"]["secrets"]},
              {13, level["sectors"]["damage_areas"]}, {14, level["reject_bytes"]}};
          for (const auto& [cell, value] : figures) {
            EXPECT_EQ(cells[cell], value.is_null() ? "none" : value.dump()) << where << " cell " << cell;
          }
        }
      }
    }
    EXPECT_EQ(rowsCompared, rowsExpected) << (multiplayer ? "multiplayer" : "single player");
  }
  return panels.size();
}

// The page made by `maplog --format html -o` in the test's own folder.
class FreedoomPage : public ::testing::Test {
 protected:
  void SetUp() override {
    if (access(kFreedoom2.c_str(), R_OK) != 0) GTEST_SKIP() << kFreedoom2 << " is not installed";
    const ProgramRun run =
        runProgram(maplogPath(), "", dir_.path(), 120.0, {"--format", "html", "-o", pagePath(), kFreedoom2});
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    ASSERT_TRUE(run.out.empty());  // the page went to the file
  }
  std::string pagePath() const { return dir_.file("freedoom2.html"); }

 private:
  TempDir dir_;
};

// For each group and both answers, the page's own controls show exactly as
// many monster symbols per level as maplog's JSON counts for that choice.
TEST_F(FreedoomPage, MonsterSymbolsDrawnForEachChoiceEqualTheJsonMonsters) {
  REQUIRE_CHROMIUM(browser);
  for (bool multiplayer : {false, true}) {
    std::vector<std::string> args{"--format", "json"};
    if (multiplayer) args.push_back("--multiplayer");
    args.push_back(kFreedoom2);
    const ProgramRun json = runProgram(maplogPath(), "", "/", 120.0, args);
    ASSERT_EQ(json.exitStatus, 0) << json.err;
    const std::vector<nlohmann::json> levels = jsonLevels(json.out);
    ASSERT_EQ(levels.size(), 32U);
    for (const Choice& c : kChoices) {
      if (c.multiplayer != multiplayer) continue;
      const ProgramRun run = browser.dumpDom("file://" + pagePath() + fragment(c));
      ASSERT_EQ(run.exitStatus, 0) << run.err;
      const std::vector<DrawnLine> drawn = drawnCounts(run.out);
      ASSERT_EQ(drawn.size(), levels.size()) << fragment(c);
      std::int64_t total = 0;
      for (std::size_t i = 0; i < levels.size(); ++i) {
        const nlohmann::json& level = levels[i];
        EXPECT_EQ(drawn[i].level, level["level"].get<std::string>()) << fragment(c);
        EXPECT_EQ(drawn[i].group, std::string(1, c.group[0])) << fragment(c);
        EXPECT_EQ(drawn[i].multiplayer, multiplayer ? "1" : "0") << fragment(c);
        const std::int64_t monsters = level["groups"][c.group]["monsters"].get<std::int64_t>();
        EXPECT_EQ(drawn[i].monsters, monsters) << drawn[i].level << " " << fragment(c);
        total += monsters;
      }
      EXPECT_GT(total, 1000) << fragment(c);  // Freedoom's levels are full of monsters
    }
  }
}

// The real program's page, read back without a browser: well-formed, nothing
// outside it, and each panel's figures table equal to the JSON's figures for
// every group under both answers.
TEST_F(FreedoomPage, ParsesAndItsTablesEqualTheJsonForEveryChoice) {
  const ParsedXml parsed = parseXml(readFile(pagePath()));
  ASSERT_TRUE(parsed.root.has_value()) << parsed.error;
  const XmlNode& root = *parsed.root;
  for (const XmlNode* n : root.findAll([](const XmlNode&) { return true; })) {
    EXPECT_FALSE(n->attribute("src").has_value());
    const std::optional<std::string> href = n->attribute("href");
    if (href) {
      EXPECT_EQ(href->front(), '#') << *href;
    }
  }
  EXPECT_EQ(expectTablesEqualTheJson(root, {kFreedoom2}), 32U);
}

// A page of the WADs whose levels count differently under the two answers
// (bosses that count only in multiplayer games, ending their level or the
// next, Hexen-format and UDMF levels): its tables hold each answer's figures
// as a run with that answer gives them.
TEST(LevelPages, TablesOfTheAnswerFixturesEqualTheJsonForEveryChoice) {
  const TempDir dir;
  const std::string wads = dir.file("wads");
  std::filesystem::create_directories(wads);
  writeAnswerFixtures(wads);
  const std::string html = dir.file("page.html");
  const ProgramRun run = runProgram(maplogPath(), "", dir.path(), 120.0, {"--format", "html", "-o", html, wads});
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  const ParsedXml parsed = parseXml(readFile(html));
  ASSERT_TRUE(parsed.root.has_value()) << parsed.error;
  EXPECT_GT(expectTablesEqualTheJson(*parsed.root, {wads}), 15U);
}

// The page as the browser draws it, kept in the build folder for a person to
// look at: the page's top (contents, legend) and MAP01's whole panel in a
// tall window. The README's picture is made by the same command.
TEST_F(FreedoomPage, Map01ScreenshotIsKeptAsATestArtifact) {
  REQUIRE_CHROMIUM(browser);
  const std::string folder = MAPLOG_BINARY_DIR "/test-artifacts";
  std::filesystem::create_directories(folder);
  const std::string png = folder + "/freedoom2-map01.png";
  std::filesystem::remove(png);
  const ProgramRun run = browser.screenshot("file://" + pagePath(), png, 1400, 2700);
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  std::ifstream in(png, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_GT(bytes.size(), 24U);
  EXPECT_EQ(bytes.substr(0, 8), "\x89PNG\r\n\x1a\n");
  EXPECT_EQ(bytes.substr(12, 4), "IHDR");
  const auto u32 = [&](std::size_t at) {
    return (static_cast<unsigned char>(bytes[at]) << 24) | (static_cast<unsigned char>(bytes[at + 1]) << 16) |
           (static_cast<unsigned char>(bytes[at + 2]) << 8) | static_cast<unsigned char>(bytes[at + 3]);
  };
  EXPECT_EQ(u32(16), 1400);
  EXPECT_EQ(u32(20), 2700);
  // A blank or unstyled window compresses to a few kilobytes; a drawn level does not.
  EXPECT_GT(bytes.size(), 50000U);
}

}  // namespace
}  // namespace maplog::test
