#include "report/batch_listing.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

namespace maplog {

// Control bytes written out, so that a failure shows which CR or LF went
// where.
void PrintTo(const ListingName& name, std::ostream* os) {
  *os << "{path " << testing::PrintToString(name.path) << ", display "
      << testing::PrintToString(name.displayName) << (name.tooLong ? ", too long" : "") << "}";
}

namespace {

using namespace std::string_literals;

struct ListingCase {
  const char* name;
  std::string listing;
  std::vector<ListingName> expected;
};

// Names whose path is the display name: no header line has set a folder.
std::vector<ListingName> bare(std::initializer_list<std::string> names) {
  std::vector<ListingName> out;
  for (const std::string& n : names) out.push_back({n, n});
  return out;
}

// What the scan keeps of a word longer than kLongestListedWord: one byte
// more than that, its first bytes and its last four.
std::string cutText(const std::string& word) {
  return word.substr(0, kLongestListedWord - 3) + word.substr(word.size() - 4);
}

// A name without a folder whose word was too long.
ListingName cut(const std::string& word) { return {cutText(word), cutText(word), true}; }

const std::string kTypicalListing =
    " Volume in drive C is DOOMDISK\r\n"
    " Volume Serial Number is 1234-5678\r\n"
    " Directory of C:\\DOOM\r\n"
    "\r\n"
    "[.]            [..]           DOOM.WAD       SETUP.EXE      E1.WAD\r\n"
    "        5 file(s)    12345678 bytes\r\n";

const std::vector<ListingCase>& listingCases() {
  static const std::vector<ListingCase> cases = {
      // What a header line sets.
      {"typical_dos_listing", kTypicalListing,
       {{"C:\\DOOM\\DOOM.WAD", "DOOM.WAD"}, {"C:\\DOOM\\E1.WAD", "E1.WAD"}}},
      {"no_header_keeps_names_bare", "DOOM.WAD       E1.WAD\r\n", bare({"DOOM.WAD", "E1.WAD"})},
      {"root_folder_gives_two_backslashes",
       " Directory of C:\\\r\n\r\nDOOM.WAD\r\n",
       {{"C:\\\\DOOM.WAD", "DOOM.WAD"}}},
      {"empty_folder_gives_lone_backslash", " Directory of \r\nA.WAD\r\n", {{"\\A.WAD", "A.WAD"}}},
      {"dir_s_listing_gives_each_folder_its_names",
       " Directory of C:\\DOOM\r\n\r\n"
       "[.]            [..]           DOOM.WAD       [MAPS]\r\n"
       "        1 file(s)        1000 bytes\r\n\r\n"
       " Directory of C:\\DOOM\\MAPS\r\n\r\n"
       "[.]            [..]           MAP01.WAD      MAP02.WAD\r\n"
       "        2 file(s)        2000 bytes\r\n",
       {{"C:\\DOOM\\DOOM.WAD", "DOOM.WAD"},
        {"C:\\DOOM\\MAPS\\MAP01.WAD", "MAP01.WAD"},
        {"C:\\DOOM\\MAPS\\MAP02.WAD", "MAP02.WAD"}}},
      {"header_word_in_any_case",
       " directory of d:\\games\r\n\r\nDOOM.WAD\r\n"
       " DiReCtOrY OF E:\\WADS\r\n\r\nE1.WAD\r\n",
       {{"d:\\games\\DOOM.WAD", "DOOM.WAD"}, {"E:\\WADS\\E1.WAD", "E1.WAD"}}},
      // The header word is recognised as soon as a word starts with it, and
      // only then.
      {"header_word_may_run_on", "DIRECTORYS of C:\\X\r\nA.WAD\r\n", {{"C:\\X\\A.WAD", "A.WAD"}}},
      {"header_word_must_start_the_word", "SUBDIRECTORY of C:\\X\r\nA.WAD\r\n", bare({"A.WAD"})},
      // The carriage return of a header line is looked at before the WAD ending.
      {"folder_named_like_a_wad", " Directory of C:\\OLD.WAD\r\n\r\nE1.WAD\r\n",
       {{"C:\\OLD.WAD\\E1.WAD", "E1.WAD"}}},

      // Which words are WAD names.
      {"last_name_without_a_following_byte_is_lost", "DOOM.WAD       E1.WAD", bare({"DOOM.WAD"})},
      {"one_following_byte_is_enough", "E1.WAD\r", bare({"E1.WAD"})},
      {"wad_ending_is_upper_case_only", "e1.wad E1.WAD Doom.Wad DOOM.wAD DOOM.WAD\r\n",
       bare({"E1.WAD", "DOOM.WAD"})},
      {"bare_extension_is_a_name", ".WAD WAD\r\n", bare({".WAD"})},
      {"tab_cr_and_lf_part_words", "README.TXT\tE1.WAD\tSETUP.EXE\rE2.WAD\nE3.EXE\nE4.WAD\r\n",
       bare({"E1.WAD", "E2.WAD", "E4.WAD"})},
      {"other_bytes_pass_unchanged", "\x82\xC9.WAD \xFF"s + "A\0B.WAD\r"s,
       bare({"\x82\xC9.WAD", "\xFF"s + "A\0B.WAD"s})},
      // The byte after a WAD name is spent on ending it.
      {"byte_after_name_is_dropped", "DOOM.WADE1.WAD\r", bare({"DOOM.WAD", "1.WAD"})},
      {"name_cut_at_first_wad_ending", "X.WAD.WAD Y.WAD.BAK\r\n", bare({"X.WAD", "Y.WAD"})},
      {"dropped_byte_can_spoil_a_header", "A.WADDirectory of C:\\X\r\nB.WAD\r\n",
       bare({"A.WAD", "B.WAD"})},

      // A header line that does not close as "Directory of FOLDER" CR leaves
      // the folder as it was and only blanks parting words; CR and LF then
      // stay in the word, so a name that starts a line carries the end of
      // the line before it.
      {"blank_in_folder_leaves_names_glued",
       " Directory of C:\\MY DOOM\r\n\r\n"
       "DOOM.WAD       E1.WAD\r\n"
       "MAP01.WAD      SETUP.EXE\r\n"
       "MAP02.WAD\r\n",
       bare({"DOOM\r\n\r\nDOOM.WAD", "E1.WAD", "\nMAP01.WAD", "SETUP.EXE\r\nMAP02.WAD"})},
      {"two_blanks_after_of",
       " Directory of  C:\\DOOM\r\n\r\n[.]            [..]           DOOM.WAD\r\n",
       bare({"DOOM.WAD"})},
      {"header_ended_by_line_feed_alone",
       " Directory of C:\\DOOM\n\nDOOM.WAD       E1.WAD\n",
       bare({"C:\\DOOM\n\nDOOM.WAD", "E1.WAD"})},
      {"failed_header_keeps_earlier_folder_for_good",
       " Directory of C:\\DOOM\r\n\r\n"
       "[.]            [..]           DOOM.WAD\r\n"
       "        1 file(s)          10 bytes\r\n\r\n"
       " Directory of C:\\DOOM\\MY MAPS\r\n\r\n"
       "[.]            [..]           MAP01.WAD\r\n"
       "        1 file(s)          10 bytes\r\n\r\n"
       " Directory of C:\\E1\r\n\r\n"
       "[.]            [..]           E1.WAD\r\n"
       "        1 file(s)          10 bytes\r\n",
       {{"C:\\DOOM\\DOOM.WAD", "DOOM.WAD"},
        {"C:\\DOOM\\MAP01.WAD", "MAP01.WAD"},
        {"C:\\DOOM\\E1.WAD", "E1.WAD"}}},
      // A word longer than any path is kept cut, its first bytes and its
      // ".WAD", and marked: it names no file. One byte shorter is whole.
      {"word_of_the_longest_length_kept_whole", std::string(kLongestListedWord - 4, 'A') + ".WAD E1.WAD ",
       {{std::string(kLongestListedWord - 4, 'A') + ".WAD", std::string(kLongestListedWord - 4, 'A') + ".WAD"},
        {"E1.WAD", "E1.WAD"}}},
      {"word_one_byte_longer_is_cut", std::string(kLongestListedWord - 3, 'A') + ".WAD E1.WAD ",
       {cut(std::string(kLongestListedWord - 3, 'A') + ".WAD"), {"E1.WAD", "E1.WAD"}}},
      {"much_longer_word_is_cut_the_same", std::string(kLongestListedWord + 999, '\0') + "B.WAD\r\nE1.WAD ",
       {cut(std::string(kLongestListedWord + 999, '\0') + "B.WAD"), {"E1.WAD", "E1.WAD"}}},
      {"much_longer_word_without_wad_gives_nothing", std::string(kLongestListedWord + 999, 'A') + ".WAX E1.WAD ",
       {{"E1.WAD", "E1.WAD"}}},
      // A folder too long makes every name under it too long.
      {"folder_too_long", " Directory of C:\\" + std::string(kLongestListedWord, 'D') + "\r\n\r\nE1.WAD\r\n",
       {{cutText("C:\\" + std::string(kLongestListedWord, 'D')) + "\\E1.WAD", "E1.WAD", true}}},
  };
  return cases;
}

void PrintTo(const ListingCase& c, std::ostream* os) { *os << c.name; }

class ListingScan : public testing::TestWithParam<ListingCase> {};

TEST_P(ListingScan, WholeListing) {
  EXPECT_EQ(scanListing(GetParam().listing), GetParam().expected);
}

// The scanner keeps its state between calls, so where the listing is cut
// into chunks must not matter.
TEST_P(ListingScan, EverySplitPoint) {
  const std::string& listing = GetParam().listing;
  for (std::size_t cut = 0; cut <= listing.size(); ++cut) {
    ListingScanner scanner;
    std::vector<ListingName> names;
    scanner.feedChunk(std::string_view(listing).substr(0, cut), names);
    scanner.feedChunk(std::string_view(listing).substr(cut), names);
    EXPECT_EQ(names, GetParam().expected) << "cut at byte " << cut;
  }
}

TEST_P(ListingScan, OneByteAtATime) {
  ListingScanner scanner;
  std::vector<ListingName> names;
  for (char c : GetParam().listing) {
    if (auto name = scanner.feed(static_cast<std::uint8_t>(c))) names.push_back(*name);
  }
  EXPECT_EQ(names, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, ListingScan, testing::ValuesIn(listingCases()),
                         [](const testing::TestParamInfo<ListingCase>& info) {
                           return std::string(info.param.name);
                         });

// The listing script, run as /bin/sh would run it, on folders made here.
#ifdef MAPLOG_SOURCE_DIR

namespace fs = std::filesystem;

std::string shellQuote(const std::string& s) {
  std::string out = "'";
  for (char c : s) {
    if (c == '\'') {
      out += "'\\''";
    } else {
      out += c;
    }
  }
  return out + "'";
}

struct ScriptRun {
  int status = -1;
  std::string out;
  std::string err;
};

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class ListingScript : public testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "listing-test-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = fs::canonical(pattern);
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(root_, ec);
  }

  // Runs the script with `args` appended, as a Linux user would, from the
  // folder `cwd` when one is given.
  ScriptRun run(const std::string& args, const fs::path& cwd = {}) {
    const fs::path errFile = root_ / "stderr.txt";
    std::string command = "sh " + shellQuote(MAPLOG_SOURCE_DIR "/scripts/make-dir-listing") + " " +
                          args + " 2>" + shellQuote(errFile.string());
    if (!cwd.empty()) command = "cd " + shellQuote(cwd.string()) + " && " + command;
    ScriptRun result;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return result;
    char buffer[4096];
    std::size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) result.out.append(buffer, got);
    const int raw = pclose(pipe);
    result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    result.err = readFile(errFile);
    return result;
  }

  static void touch(const fs::path& path, std::size_t size) {
    std::ofstream(path, std::ios::binary) << std::string(size, 'x');
  }

  fs::path root_;
};

// Names the listing should yield for files of `folder`, sorted: the listing
// is in the script's order, which the scanner does not care about.
std::vector<ListingName> expectedNames(const std::string& prefix,
                                       std::initializer_list<std::string> upperNames) {
  std::vector<ListingName> out;
  for (const std::string& n : upperNames) out.push_back({prefix + n, n});
  std::sort(out.begin(), out.end(),
            [](const ListingName& a, const ListingName& b) { return a.path < b.path; });
  return out;
}

std::vector<ListingName> sortedScan(const std::string& listing) {
  std::vector<ListingName> names = scanListing(listing);
  std::sort(names.begin(), names.end(),
            [](const ListingName& a, const ListingName& b) { return a.path < b.path; });
  return names;
}

TEST_F(ListingScript, ListsEveryWadOfTheFolderUnderItsPath) {
  const fs::path folder = root_ / "wads";
  if (folder.string().find(' ') != std::string::npos) GTEST_SKIP() << "temp folder holds a blank";
  fs::create_directory(folder);
  // Enough entries for two lines: one name ends the first line, one starts
  // the second, one is exactly a column wide and one wider than a column.
  touch(folder / "doom.wad", 3);
  touch(folder / "E1.WAD", 5);
  touch(folder / "Doom2.wad", 7);
  touch(folder / "episode-one.wad", 0);
  touch(folder / "freedoom2-extended.wad", 11);
  touch(folder / "readme.txt", 13);
  fs::create_directory(folder / "maps");
  touch(folder / "maps" / "inner.wad", 1);

  const ScriptRun result = run(shellQuote(folder.string()));
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(sortedScan(result.out),
            expectedNames(folder.string() + "\\", {"DOOM.WAD", "E1.WAD", "DOOM2.WAD",
                                                   "EPISODE-ONE.WAD", "FREEDOOM2-EXTENDED.WAD"}));
  EXPECT_NE(result.out.find("[MAPS]"), std::string::npos);

  // A bare line feed anywhere would keep a header line from setting its
  // folder, so every line must end CR LF.
  ASSERT_TRUE(result.out.ends_with("\r\n"));
  const std::string& out = result.out;
  for (std::size_t at = out.find('\n'); at != std::string::npos; at = out.find('\n', at + 1)) {
    EXPECT_TRUE(at > 0 && out[at - 1] == '\r') << "bare line feed at byte " << at;
  }
}

TEST_F(ListingScript, WritesToTheNamedOutputFile) {
  const fs::path folder = root_ / "wads";
  fs::create_directory(folder);
  touch(folder / "e1.wad", 5);
  const fs::path output = root_ / "listing.txt";

  const ScriptRun toStdout = run(shellQuote(folder.string()));
  const ScriptRun toFile = run(shellQuote(folder.string()) + " " + shellQuote(output.string()));
  ASSERT_EQ(toFile.status, 0) << toFile.err;
  EXPECT_TRUE(toFile.out.empty());
  EXPECT_EQ(readFile(output), toStdout.out);
}

// A listing written into the folder it lists is not among its entries,
// whether it is named from inside the folder or by a path, new or already
// there: it holds what the folder held without it.
TEST_F(ListingScript, OutputInsideTheFolderIsNotListed) {
  const fs::path folder = root_ / "wads";
  fs::create_directory(folder);
  touch(folder / "e1.wad", 5);
  const ScriptRun before = run(shellQuote(folder.string()));
  ASSERT_EQ(before.status, 0) << before.err;
  ASSERT_NE(before.out.find("1 File(s)"), std::string::npos) << before.out;

  struct Case {
    std::string args;
    fs::path cwd;
    fs::path output;
    bool alreadyThere;
  };
  const Case cases[] = {
      {". wads.txt", folder, folder / "wads.txt", false},
      {". wads.txt", folder, folder / "wads.txt", true},
      {shellQuote(folder.string()) + " " + shellQuote((folder / "all.txt").string()), {}, folder / "all.txt", false},
      {"wads wads/../wads/list.txt", root_, folder / "list.txt", false},
  };
  for (const Case& c : cases) {
    if (c.alreadyThere) touch(c.output, 100);
    const ScriptRun result = run(c.args, c.cwd);
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(readFile(c.output.string()), before.out) << c.args;
    fs::remove(c.output);
  }
}

// The header must name the folder wherever the program is later run from.
TEST_F(ListingScript, RelativeFolderIsListedUnderItsAbsolutePath) {
  const fs::path folder = root_ / "wads";
  fs::create_directory(folder);
  touch(folder / "e1.wad", 5);

  const ScriptRun absolute = run(shellQuote(folder.string()));
  for (const char* relative : {"wads", "./wads/", "wads/../wads"}) {
    const ScriptRun result = run(relative, root_);
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, absolute.out) << "folder given as " << relative;
  }
}

TEST_F(ListingScript, FolderWithBlankGetsNoHeaderAndBareNames) {
  const fs::path folder = root_ / "my wads";
  fs::create_directory(folder);
  touch(folder / "doom.wad", 3);
  touch(folder / "e1.wad", 5);

  const ScriptRun result = run(shellQuote(folder.string()));
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_NE(result.err.find(folder.string()), std::string::npos) << result.err;
  std::string lower = result.out;
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  EXPECT_EQ(lower.find("directory"), std::string::npos) << result.out;
  EXPECT_EQ(sortedScan(result.out), expectedNames("", {"DOOM.WAD", "E1.WAD"}));
}

TEST_F(ListingScript, RefusesWhatIsNotAFolder) {
  touch(root_ / "plain.txt", 1);
  for (const std::string& args : {shellQuote((root_ / "plain.txt").string()),
                                  shellQuote((root_ / "missing").string()), std::string()}) {
    const ScriptRun result = run(args);
    EXPECT_NE(result.status, 0) << "args: " << args;
    EXPECT_TRUE(result.out.empty()) << "args: " << args;
    EXPECT_FALSE(result.err.empty()) << "args: " << args;
  }
}

#else

TEST(ListingScript, NeedsSourceDir) {
  GTEST_SKIP() << "build with -DMAPLOG_SOURCE_DIR=\"<repo>\" to test scripts/make-dir-listing";
}

#endif

}  // namespace
}  // namespace maplog
