// The notices of a badly damaged file, end to end through maplog: a WAD can
// give one notice per directory entry, so a file keeps its first 1,000 as
// they are and then one line saying how many more were left out, in every
// output that writes notices (JSON Lines, text, the pages, the catalogue).
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "support/catalogue_fixture.h"
#include "support/json_lines.h"
#include "support/run_program.h"
#include "support/wad_builder.h"

namespace maplog::test {
namespace {

using nlohmann::json;

void putInt32(Bytes& out, std::int32_t value) {
  const auto u = static_cast<std::uint32_t>(value);
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<std::uint8_t>(u >> shift));
}

void putName(Bytes& out, std::string_view name) {
  for (std::size_t i = 0; i < 8; ++i) out.push_back(i < name.size() ? static_cast<std::uint8_t>(name[i]) : 0);
}

// MAP01 and then `cut` THINGS entries, each claiming 1,000,000 + i bytes of a
// file far smaller: one notice each, every one different.
Bytes cutLumps(int cut) {
  Bytes wad = {'P', 'W', 'A', 'D'};
  putInt32(wad, cut + 1);
  putInt32(wad, 12);
  putInt32(wad, 0);
  putInt32(wad, 0);
  putName(wad, "MAP01");
  for (int i = 0; i < cut; ++i) {
    putInt32(wad, 0);
    putInt32(wad, 1000000 + i);
    putName(wad, "THINGS");
  }
  return wad;
}

std::string cutNotice(std::size_t fileSize, int i) {
  return "THINGS LUMP CUT: ONLY " + std::to_string(fileSize) + " OF " + std::to_string(1000000 + i) +
         " BYTES LIE INSIDE THE FILE";
}

// The notices each output is expected to carry: the first 1,000 as the walk
// gave them, then the closing line if any were left out.
std::vector<std::string> expectedNotices(int cut, std::size_t fileSize) {
  std::vector<std::string> notices;
  for (int i = 0; i < cut && i < 1000; ++i) notices.push_back(cutNotice(fileSize, i));
  if (cut == 1001) notices.push_back("1 more notice left out");
  if (cut > 1001) notices.push_back(std::to_string(cut - 1000) + " more notices left out");
  return notices;
}

std::vector<std::string> linesAfter(const std::string& text, const std::string& prefix) {
  std::vector<std::string> found;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind(prefix, 0) == 0) found.push_back(line.substr(prefix.size()));
  }
  return found;
}

// The items of the pages' notices list, as text (the notices hold no
// character that HTML escapes).
std::vector<std::string> pageNotices(const std::string& page) {
  std::vector<std::string> found;
  const std::size_t list = page.find("<ul class=\"nt\">");
  if (list == std::string::npos) return found;
  const std::size_t end = page.find("</ul>", list);
  for (std::size_t at = page.find("<li>", list); at < end; at = page.find("<li>", at)) {
    at += 4;
    found.push_back(page.substr(at, page.find("</li>", at) - at));
  }
  return found;
}

TEST(MaplogNotices, AFileKeepsItsFirstThousandNoticesAndSaysHowManyMoreWereLeftOut) {
  for (const int cut : {3, 1000, 1001, 2500}) {
    SCOPED_TRACE(std::to_string(cut) + " cut lumps");
    TempDir dir;
    const Bytes wad = cutLumps(cut);
    writeFile(dir.file("cut.wad"), wad);
    const std::vector<std::string> expected = expectedNotices(cut, wad.size());

    const ProgramRun asJson = runProgram(maplogPath(), "", dir.path(), 60.0, {"--format", "json", "cut.wad"});
    ASSERT_EQ(asJson.exitStatus, 0) << asJson.err;
    const std::vector<json> records = parseJsonLines(asJson.out);
    ASSERT_FALSE(records.empty());
    EXPECT_EQ(records[0]["notices"], json(expected));

    const ProgramRun asText = runProgram(maplogPath(), "", dir.path(), 60.0, {"cut.wad"});
    ASSERT_EQ(asText.exitStatus, 0) << asText.err;
    EXPECT_EQ(linesAfter(asText.out, "  notice: "), expected);

    const ProgramRun asPage = runProgram(maplogPath(), "", dir.path(), 60.0, {"--format", "html", "cut.wad"});
    ASSERT_EQ(asPage.exitStatus, 0) << asPage.err;
    EXPECT_EQ(pageNotices(asPage.out), expected);

    const ProgramRun indexed =
        runProgram(maplogPath(), "", dir.path(), 60.0, {"index", "--quiet", "--db", "c.db", "cut.wad"});
    ASSERT_EQ(indexed.exitStatus, 0) << indexed.err;
    EXPECT_EQ(json::parse(sqliteQuery(dir.file("c.db"), "SELECT notices FROM files;")), json(expected));
  }
}

// A WAD's first bytes are read once and both tell a WAD and give the walk
// its header: each damaged start gives the same record whether the file is
// given by name or found in a folder by its .wad name.
TEST(MaplogNotices, ADamagedStartGivesItsNoticeOrErrorGivenByNameOrFoundInAFolder) {
  auto header = [](std::string_view magic, std::int32_t count, std::int32_t offset, std::size_t padding) {
    Bytes wad(magic.begin(), magic.end());
    putInt32(wad, count);
    putInt32(wad, offset);
    wad.resize(wad.size() + padding, 0);
    return wad;
  };
  auto withoutLast = [](Bytes bytes) {
    bytes.pop_back();
    return bytes;
  };
  struct Case {
    std::string name;
    Bytes bytes;
    std::string wadType;  // empty: an error record
    std::string noticeOrError;
    std::string errorByName;  // the error when given by name, where it differs
  };
  const std::vector<Case> cases = {
      {"a_three", {'I', 'W', 'A'}, "", "not a WAD file", "not a WAD file or an archive"},
      {"b_four", {'P', 'W', 'A', 'D'}, "PWAD", "WAD HEADER CUT: THE FILE HOLDS ONLY 4 BYTES, NO DIRECTORY READ", ""},
      {"c_eleven", withoutLast(header("IWAD", 5, 16, 0)), "IWAD",
       "WAD HEADER CUT: THE FILE HOLDS ONLY 11 BYTES, NO DIRECTORY READ", ""},
      {"d_badmagic", header("XWAD", 1, 12, 16), "", "not a WAD file", "not a WAD file or an archive"},
      {"e_past", header("PWAD", 3, 100000, 100), "PWAD", "DIRECTORY CUT: ONLY 0 OF 3 ENTRIES LIE INSIDE THE FILE", ""},
      {"f_count", header("PWAD", -2, 12, 0), "PWAD", "BAD LUMP COUNT -2: NO DIRECTORY ENTRY READ", ""},
      {"g_offset", header("IWAD", 2, -5, 32), "IWAD", "BAD DIRECTORY OFFSET -5: NO DIRECTORY ENTRY READ", ""},
  };
  TempDir dir;
  std::filesystem::create_directory(dir.file("folder"));
  std::vector<std::string> named = {"--format", "json"};
  for (const Case& c : cases) {
    writeFile(dir.file("folder/" + c.name + ".wad"), c.bytes);
    writeFile(dir.file(c.name + ".bin"), c.bytes);
    named.push_back(c.name + ".bin");
  }
  const ProgramRun byName = runProgram(maplogPath(), "", dir.path(), 60.0, named);
  const ProgramRun inFolder = runProgram(maplogPath(), "", dir.path(), 60.0, {"--format", "json", "folder"});
  const std::vector<json> byNameRecords = parseJsonLines(byName.out);
  const std::vector<json> inFolderRecords = parseJsonLines(inFolder.out);
  ASSERT_EQ(byNameRecords.size(), cases.size()) << byName.out;
  ASSERT_EQ(inFolderRecords.size(), cases.size()) << inFolder.out;
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.name);
    for (const bool givenByName : {true, false}) {
      const json& record = givenByName ? byNameRecords[i] : inFolderRecords[i];
      if (c.wadType.empty()) {
        EXPECT_EQ(record["kind"], "error");
        EXPECT_EQ(record["error"], givenByName && !c.errorByName.empty() ? c.errorByName : c.noticeOrError);
      } else {
        EXPECT_EQ(record["kind"], "file");
        EXPECT_EQ(record["wad_type"], c.wadType);
        EXPECT_EQ(record["size"], c.bytes.size());
        EXPECT_EQ(record["notices"], json(std::vector<std::string>{c.noticeOrError}));
      }
    }
  }
}

}  // namespace
}  // namespace maplog::test
