// DOS names resolved to this machine's files: case-insensitive where there
// is no exact match, drive letters from the root, both kinds of slash.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/dos_path.h"
#include "support/run_program.h"
#include "support/wad_builder.h"

namespace maplog::test {
namespace {

struct NameCase {
  std::string typed;     // relative to the test folder
  std::string expected;  // relative to the test folder
};

// doom.wad, DOOM2.WAD, Mixed.Wad, two names that differ only in case, and a
// folder of another case holding a file.
void makeFolder(const TempDir& dir) {
  for (const char* name : {"doom.wad", "DOOM2.WAD", "Mixed.Wad", "b.wad", "B.WAD"}) writeFile(dir.file(name), "x");
  std::filesystem::create_directory(dir.file("Levels"));
  writeFile(dir.file("Levels/e1.wad"), "x");
}

std::vector<NameCase> nameCases() {
  return {
      {"doom.wad", "doom.wad"},
      {"DOOM.WAD", "doom.wad"},
      {"doom2.wad", "DOOM2.WAD"},
      {"mIXED.wAD", "Mixed.Wad"},
      {"b.wad", "b.wad"},            // an exact match wins
      {"B.wAd", "B.WAD"},            // otherwise the first in name order
      {"LEVELS\\E1.WAD", "Levels/e1.wad"},
      {"levels/E1.wad", "Levels/e1.wad"},
      {"NEW.TXT", "NEW.TXT"},        // no match: kept as typed, to be created
      {"NOWHERE\\X.WAD", "NOWHERE/X.WAD"},
  };
}

std::string resolvedIn(const TempDir& dir, const std::string& host) {
  const std::string prefix = dir.path() + "/";
  return host.starts_with(prefix) ? host.substr(prefix.size()) : host;
}

TEST(DosNames, MatchWithoutRegardToCaseWhereNothingMatchesExactly) {
  TempDir dir;
  makeFolder(dir);
  DosNameResolver resolver;
  for (const NameCase& c : nameCases()) {
    SCOPED_TRACE(c.typed);
    // An absolute DOS name with a drive letter, taken from the root.
    std::string dosFolder = "C:";
    for (char ch : dir.path()) dosFolder += ch == '/' ? '\\' : ch;
    const std::string typed = dosFolder + "\\" + c.typed;
    EXPECT_EQ(resolvedIn(dir, hostPath(typed)), c.expected);
    // The resolver that remembers folders answers the same, the second time too.
    EXPECT_EQ(resolvedIn(dir, resolver.hostPath(typed)), c.expected);
    EXPECT_EQ(resolvedIn(dir, resolver.hostPath(typed)), c.expected);
  }
}

TEST(DosNames, DriveLetterAndLeadingSlashStartAtTheRoot) {
  EXPECT_EQ(hostPath("C:\\"), "/");
  EXPECT_EQ(hostPath("c:\\TMP"), std::filesystem::exists("/tmp") ? "/tmp" : "/TMP");
  EXPECT_EQ(hostPath("\\tmp\\"), "/tmp");
  EXPECT_EQ(hostPath(""), "");
}

}  // namespace
}  // namespace maplog::test
