// maplog's inputs end to end: folders (order, links, FIFOs, unreadable
// folders), --list, paths given by name, and archives with their faults. The
// JSON Lines output is parsed back and the records compared.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/utf8_names.h"
#include "support/archive_builder.h"
#include "support/json_lines.h"
#include "support/run_program.h"
#include "support/wad_builder.h"

namespace maplog::test {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

Bytes smallWad(std::uint16_t monster, std::size_t rejectSize = 4) {
  return WadBuilder().level("MAP01", {{1, 7}, {monster, 7}, {2001, 7}}, {{11}}, {{9}}, rejectSize).build();
}

std::string text(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

struct JsonRun {
  ProgramRun program;
  std::vector<json> records;
};

JsonRun maplog(const std::string& dir, std::vector<std::string> args, const std::string& input = "",
               const std::vector<std::string>& environment = {}) {
  args.insert(args.begin(), {"--format", "json"});
  JsonRun run;
  run.program = runProgram(maplogPath(), input, dir, 30.0, args, environment);
  EXPECT_FALSE(run.program.timedOut);
  run.records = parseJsonLines(run.program.out);
  return run;
}

// "path" or "path:member" of each file and error record, in order.
std::vector<std::string> sourcesOf(const std::vector<json>& records) {
  std::vector<std::string> names;
  for (const json& r : records) {
    if (r["kind"] == "level") continue;
    std::string name = r["path"].get<std::string>();
    if (!r["member"].is_null()) name += ":" + r["member"].get<std::string>();
    if (r["kind"] == "error") name += " !" + r["error"].get<std::string>();
    names.push_back(name);
  }
  return names;
}

// The level records without where they came from, to compare one WAD's
// figures read from a file and from an archive.
std::vector<json> levelFigures(const std::vector<json>& records) {
  std::vector<json> levels;
  for (json r : recordsOfKind(records, "level")) {
    r.erase("path");
    r.erase("member");
    levels.push_back(r);
  }
  return levels;
}

// ---- folders ----------------------------------------------------------------------

TEST(MaplogFolders, SortedRecursiveWithLinksFifosAndOtherFilesLeftAlone) {
  TempDir dir;
  const std::string root = dir.file("wads");
  fs::create_directories(root + "/sub/deeper");
  fs::create_directories(dir.file("outside"));
  writeFile(root + "/b.wad", smallWad(3001));
  writeFile(root + "/A.WAD", smallWad(3002));
  writeFile(root + "/sub/c.Wad", smallWad(3004));
  writeFile(root + "/sub/deeper/d.wad", smallWad(9));
  writeFile(root + "/sub/Z.wad", smallWad(65));
  writeFile(root + "/notes.txt", "not read");
  writeFile(root + "/music.mid", "not read");
  writeFile(dir.file("outside/x.wad"), smallWad(66));
  fs::create_symlink(dir.file("outside/x.wad"), root + "/link.wad");  // a link to a file: followed
  fs::create_symlink(root, root + "/loop");                           // a link to a folder: not followed
  fs::create_symlink(dir.file("outside"), root + "/outside.wad");     // a link to a folder named .wad
  ASSERT_EQ(mkfifo((root + "/fifo.wad").c_str(), 0644), 0);           // would hang if opened
  writeArchive(root + "/pack.ZIP", ArchiveKind::Zip, {{"in.wad", smallWad(68)}});

  const JsonRun run = maplog(dir.path(), {"wads"});
  EXPECT_EQ(run.program.exitStatus, 0) << run.program.err;
  EXPECT_EQ(run.program.err, "");
  EXPECT_EQ(sourcesOf(run.records),
            (std::vector<std::string>{"wads/A.WAD", "wads/b.wad", "wads/link.wad", "wads/pack.ZIP:in.wad",
                                      "wads/sub/Z.wad", "wads/sub/c.Wad", "wads/sub/deeper/d.wad"}));
}

TEST(MaplogFolders, UnreadableFolderIsAnErrorRecordAndTheWalkGoesOn) {
  if (geteuid() == 0) GTEST_SKIP() << "running as root: no folder can be made unreadable";
  TempDir dir;
  fs::create_directories(dir.file("wads/closed"));
  writeFile(dir.file("wads/closed/hidden.wad"), smallWad(3001));
  writeFile(dir.file("wads/open.wad"), smallWad(3001));
  writeFile(dir.file("wads/a.wad"), smallWad(3001));
  ASSERT_EQ(chmod(dir.file("wads/closed").c_str(), 0), 0);
  const JsonRun run = maplog(dir.path(), {"wads"});
  EXPECT_EQ(run.program.exitStatus, 1);
  EXPECT_EQ(sourcesOf(run.records),
            (std::vector<std::string>{"wads/a.wad", "wads/closed !cannot read the folder: Permission denied",
                                      "wads/open.wad"}));
  EXPECT_EQ(run.program.err, "maplog: wads/closed: cannot read the folder: Permission denied\n");
}

// ---- paths by name and by list ------------------------------------------------------

TEST(MaplogPaths, GivenByNameAWadOrArchiveIsReadWhateverItsName) {
  TempDir dir;
  writeFile(dir.file("level.dat"), smallWad(3001));
  writeArchive(dir.file("pack.bin"), ArchiveKind::Zip, {{"x.wad", smallWad(3002)}});
  writeFile(dir.file("readme"), "hello\n");
  writeFile(dir.file("fake.wad"), "ZWAD and then some");
  fs::create_directories(dir.file("folder"));
  writeFile(dir.file("folder/fake.wad"), "ZWAD and then some");
  writeFile(dir.file("folder/fake.zip"), "not a zip at all");
  const JsonRun run =
      maplog(dir.path(), {"level.dat", "pack.bin", "readme", "fake.wad", "missing.wad", "folder", "/dev/null"});
  EXPECT_EQ(run.program.exitStatus, 1);
  const std::vector<std::string> expected{"level.dat",
                                          "pack.bin:x.wad",
                                          "readme !not a WAD file or an archive",
                                          "fake.wad !not a WAD file or an archive",
                                          "missing.wad !No such file or directory",
                                          "folder/fake.wad !not a WAD file",
                                          "folder/fake.zip !not a readable archive: Unrecognized archive format",
                                          "/dev/null !not a regular file or folder"};
  EXPECT_EQ(sourcesOf(run.records), expected);
  EXPECT_EQ(run.program.err,
            "maplog: readme: not a WAD file or an archive\n"
            "maplog: fake.wad: not a WAD file or an archive\n"
            "maplog: missing.wad: No such file or directory\n"
            "maplog: folder/fake.wad: not a WAD file\n"
            "maplog: folder/fake.zip: not a readable archive: Unrecognized archive format\n"
            "maplog: /dev/null: not a regular file or folder\n");
}

TEST(MaplogPaths, ListFileAndStandardInputAfterThePathsGiven) {
  TempDir dir;
  for (const char* name : {"a.wad", "b.wad", "c.wad", "d.wad"}) writeFile(dir.file(name), smallWad(3001));
  // CR LF line ends and empty lines are allowed in a list.
  writeFile(dir.file("list.txt"), "c.wad\r\n\nb.wad\n" + dir.file("a.wad"));
  const JsonRun fromFile = maplog(dir.path(), {"d.wad", "--list", "list.txt"});
  EXPECT_EQ(fromFile.program.exitStatus, 0) << fromFile.program.err;
  EXPECT_EQ(sourcesOf(fromFile.records), (std::vector<std::string>{"d.wad", "c.wad", "b.wad", dir.file("a.wad")}));

  const JsonRun fromInput = maplog(dir.path(), {"--list", "-"}, "b.wad\nnone.wad\na.wad\n");
  EXPECT_EQ(fromInput.program.exitStatus, 1);
  EXPECT_EQ(sourcesOf(fromInput.records),
            (std::vector<std::string>{"b.wad", "none.wad !No such file or directory", "a.wad"}));

  const JsonRun noList = maplog(dir.path(), {"--list", "nolist.txt"});
  EXPECT_EQ(noList.program.exitStatus, 1);
  EXPECT_EQ(noList.program.out, "");
  EXPECT_EQ(noList.program.err, "maplog: nolist.txt: No such file or directory\n");
}

// A list is read a block at a time: lines of every length that cross the
// blocks' edges, a long line, and a last line without its end all come out
// whole and in order, from a file and from standard input alike; a list
// that cannot be read at all stops the run before anything is read.
TEST(MaplogPaths, AListLongerThanOneBlockGivesEveryLineInOrder) {
  TempDir dir;
  for (const char* name : {"a.wad", "b.wad"}) writeFile(dir.file(name), smallWad(3001));
  std::string list;
  std::vector<std::string> expected;
  for (int i = 0; i < 2500; ++i) {
    // "././a.wad" of 0 to 36 leading "./": lines of 6 to 78 bytes.
    std::string path;
    for (int k = 0; k < i % 37; ++k) path += "./";
    path += i % 5 == 4 ? "none.wad" : (i % 2 == 0 ? "a.wad" : "b.wad");
    list += path + (i % 7 == 0 ? "\r\n" : "\n");
    expected.push_back(path + (i % 5 == 4 ? " !No such file or directory" : ""));
  }
  // A path longer than any that the system takes, then a last line without
  // its line end.
  list += std::string(70000, 'x') + "\nb.wad";
  expected.push_back(std::string(65537, 'x') + " !File name too long");
  expected.push_back("b.wad");
  ASSERT_GT(list.size(), std::size_t{2} * 65536);
  writeFile(dir.file("list.txt"), list);

  const JsonRun fromFile = maplog(dir.path(), {"--list", "list.txt"});
  EXPECT_EQ(fromFile.program.exitStatus, 1);
  EXPECT_EQ(sourcesOf(fromFile.records), expected);
  const JsonRun fromInput = maplog(dir.path(), {"-j", "3", "--list", "-"}, list);
  EXPECT_EQ(fromInput.program.out, fromFile.program.out);

  fs::create_directory(dir.file("folder"));
  const JsonRun folderList = maplog(dir.path(), {"a.wad", "--list", "folder"});
  EXPECT_EQ(folderList.program.exitStatus, 1);
  EXPECT_EQ(folderList.program.out, "");
  EXPECT_EQ(folderList.program.err, "maplog: folder: Is a directory\n");
}

// ---- archives ---------------------------------------------------------------------

TEST(MaplogArchives, WadMembersInArchiveOrderWithTheFiguresOfThePlainFiles) {
  TempDir dir;
  const Bytes first = WadBuilder()
                          .level("E1M1", {{1, 7}, {3001, 7}, {3004, 1}, {2001, 7}}, {{11}, {97}}, {{9}}, 30)
                          .level("E1M2", {{2012, 7}})
                          .build();
  const Bytes second = smallWad(3002);
  writeFile(dir.file("first.wad"), first);
  writeFile(dir.file("second.wad"), second);
  const JsonRun plain = maplog(dir.path(), {"first.wad", "second.wad"});
  ASSERT_EQ(plain.program.exitStatus, 0);
  const std::vector<ArchiveMember> members{
      {"maps/Second.WAD", second}, {"readme.txt", Bytes{'h', 'i'}}, {"first.wad", first}};
  const std::vector<ArchiveMember> inOrder{{"first.wad", first}, {"maps/Second.WAD", second}};
  for (const auto& [name, kind] : {std::pair{"set.zip", ArchiveKind::Zip}, std::pair{"set.tar.gz", ArchiveKind::TarGz},
                                   std::pair{"set.7z", ArchiveKind::SevenZip}}) {
    SCOPED_TRACE(name);
    writeArchive(dir.file(name), kind, kind == ArchiveKind::Zip ? inOrder : members);
    const JsonRun run = maplog(dir.path(), {"--hash", name});
    EXPECT_EQ(run.program.exitStatus, 0) << run.program.err;
    const std::vector<json> files = recordsOfKind(run.records, "file");
    if (kind == ArchiveKind::Zip) {
      EXPECT_EQ(sourcesOf(run.records),
                (std::vector<std::string>{std::string(name) + ":first.wad", std::string(name) + ":maps/Second.WAD"}));
      EXPECT_EQ(levelFigures(run.records), levelFigures(plain.records));
    } else {
      EXPECT_EQ(sourcesOf(run.records),
                (std::vector<std::string>{std::string(name) + ":maps/Second.WAD", std::string(name) + ":first.wad"}));
    }
    ASSERT_EQ(files.size(), 2U);
    // A member's size and hashes are those of its unpacked bytes.
    const Bytes& firstBytes = kind == ArchiveKind::Zip ? first : second;
    EXPECT_EQ(files[0]["size"], firstBytes.size());
  }
}

TEST(MaplogArchives, FaultsGiveErrorRecordsAndTheOtherMembersGoOn) {
  TempDir dir;
  const Bytes wad = smallWad(3001);
  const std::string wadHead = text(wad).substr(0, 12);
  // A member over the limit (by its stated size), then one that goes on.
  writeZipOfZeros(dir.file("big.zip"), "big.wad", Bytes(wad.begin(), wad.begin() + 12), 3 << 20);
  writeArchive(dir.file("names.zip"), ArchiveKind::Zip,
               {{"../../escape.wad", wad},
                {"/abs/olute.wad", wad},
                {"notwad.wad", Bytes{'n', 'o'}},
                {"inner.zip", Bytes{}},
                {"after.wad", wad}});
  writeArchive(dir.file("inner.zip"), ArchiveKind::Zip, {{"deep.wad", wad}});
  writeArchive(dir.file("outer.zip"), ArchiveKind::Zip, {{"inner.zip", [&] {
                                                            const std::string bytes = readFile(dir.file("inner.zip"));
                                                            return Bytes(bytes.begin(), bytes.end());
                                                          }()}});
  writeArchive(dir.file("empty.zip"), ArchiveKind::Zip, {});
  const std::string whole = readFile(dir.file("names.zip"));
  writeFile(dir.file("cut.zip"), whole.substr(0, whole.size() / 2));

  const JsonRun run = maplog(dir.path(), {"--max-member-size", "1M", "big.zip", "names.zip", "outer.zip", "empty.zip"});
  EXPECT_EQ(run.program.exitStatus, 1) << run.program.err;
  const std::string tooBig = " !the member unpacks to more than 1048576 bytes (--max-member-size)";
  EXPECT_EQ(
      sourcesOf(run.records),
      (std::vector<std::string>{"big.zip:big.wad" + tooBig, "names.zip:../../escape.wad", "names.zip:/abs/olute.wad",
                                "names.zip:notwad.wad !not a WAD file", "names.zip:after.wad"}));
  // Member names never became paths.
  EXPECT_FALSE(fs::exists(dir.file("../escape.wad")));
  EXPECT_FALSE(fs::exists("/abs/olute.wad"));

  const JsonRun cut = maplog(dir.path(), {"cut.zip"});
  EXPECT_EQ(cut.program.exitStatus, 1) << cut.program.err;
  ASSERT_FALSE(cut.records.empty());
  EXPECT_EQ(cut.records.back()["kind"], "error");
  EXPECT_EQ(cut.records.back()["path"], "cut.zip");
}

// An encrypted member (made with zip's -P) cannot be unpacked without its
// passphrase: one error record, and the next member is read.
TEST(MaplogArchives, AnEncryptedMemberIsAnErrorAndTheNextGoesOn) {
  TempDir dir;
  writeFile(dir.file("secret.wad"), smallWad(3001));
  writeFile(dir.file("open.wad"), smallWad(3002));
  const ProgramRun zip = runProgram("/bin/sh", "", dir.path(), 30.0,
                                    {"-c", "zip -q -P pass set.zip secret.wad && zip -q set.zip open.wad"});
  ASSERT_EQ(zip.exitStatus, 0) << zip.err;
  const JsonRun run = maplog(dir.path(), {"set.zip"});
  EXPECT_EQ(run.program.exitStatus, 1);
  EXPECT_EQ(
      sourcesOf(run.records),
      (std::vector<std::string>{"set.zip:secret.wad !cannot unpack the member: Passphrase required for this entry",
                                "set.zip:open.wad"}));
}

// A member whose bytes do not match their check value (one byte changed in a
// stored zip member) is damaged: one error record, not figures read from the
// wrong bytes, and the next member is read.
TEST(MaplogArchives, AMemberFailingItsCheckIsAnErrorAndTheNextGoesOn) {
  TempDir dir;
  writeFile(dir.file("bad.wad"), smallWad(3001));
  writeFile(dir.file("good.wad"), smallWad(3002));
  const ProgramRun zip = runProgram("/bin/sh", "", dir.path(), 30.0, {"-c", "zip -q -0 set.zip bad.wad good.wad"});
  ASSERT_EQ(zip.exitStatus, 0) << zip.err;
  std::string bytes = readFile(dir.file("set.zip"));
  // The first member's data follows its local header: 30 bytes, the name and
  // the extra field; its last byte (in the directory) is changed.
  const auto field = [&](std::size_t at) {
    return static_cast<std::size_t>(static_cast<unsigned char>(bytes[at])) |
           static_cast<std::size_t>(static_cast<unsigned char>(bytes[at + 1])) << 8;
  };
  const std::size_t data = 30 + field(26) + field(28);
  bytes[data + smallWad(3001).size() - 1] ^= 0x01;
  writeFile(dir.file("set.zip"), bytes);
  const JsonRun run = maplog(dir.path(), {"set.zip"});
  EXPECT_EQ(run.program.exitStatus, 1);
  ASSERT_EQ(run.records.size(), 3U) << run.program.out;
  EXPECT_EQ(run.records[0]["kind"], "error");
  EXPECT_EQ(run.records[0]["member"], "bad.wad");
  EXPECT_EQ(run.records[0]["error"].get<std::string>().rfind("cannot unpack the member: ZIP bad CRC", 0), 0U)
      << run.records[0];
  EXPECT_EQ(run.records[1]["kind"], "file");
  EXPECT_EQ(run.records[1]["member"], "good.wad");
  EXPECT_EQ(run.records[2]["kind"], "level");

  // A deflated member that unpacks to more bytes than both its headers say:
  // libarchive's reason, without the line end it carries.
  const Bytes wad = smallWad(3001);
  writeArchive(dir.file("sized.zip"), ArchiveKind::Zip, {{"short.wad", wad}, {"next.wad", wad}});
  bytes = readFile(dir.file("sized.zip"));
  const std::size_t claimed = wad.size() - 4;
  for (const auto& [signature, offset] : {std::pair{"PK\x03\x04", 22}, std::pair{"PK\x01\x02", 24}}) {
    const std::size_t at = bytes.find(signature);
    ASSERT_NE(at, std::string::npos);
    for (std::size_t i = 0; i < 4; ++i) bytes[at + offset + i] = static_cast<char>((claimed >> (8 * i)) & 0xff);
  }
  writeFile(dir.file("sized.zip"), bytes);
  const JsonRun sized = maplog(dir.path(), {"sized.zip"});
  EXPECT_EQ(sized.program.exitStatus, 1);
  const std::string reason = "cannot unpack the member: ZIP uncompressed data is wrong size (read " +
                             std::to_string(wad.size()) + ", expected " + std::to_string(claimed) + ")";
  EXPECT_EQ(sourcesOf(sized.records),
            (std::vector<std::string>{"sized.zip:short.wad !" + reason, "sized.zip:next.wad"}));
  EXPECT_EQ(sized.program.err, "maplog: sized.zip:short.wad: " + reason + "\n");
}

// A zip whose deflated members have their first byte made an invalid
// compressed block (every member named in `damaged`): each of those stops
// libarchive's reader for good.
std::string zipWithUnpackableMembers(const TempDir& dir, const std::vector<std::string>& names,
                                     const std::vector<std::string>& damaged) {
  std::vector<ArchiveMember> members;
  for (const std::string& name : names) members.push_back({name, smallWad(3001)});
  writeArchive(dir.file("set.zip"), ArchiveKind::Zip, members);
  std::string bytes = readFile(dir.file("set.zip"));
  const auto field = [&](std::size_t at) {
    return static_cast<std::size_t>(static_cast<unsigned char>(bytes[at])) |
           static_cast<std::size_t>(static_cast<unsigned char>(bytes[at + 1])) << 8;
  };
  std::size_t at = 0;
  for (const std::string& name : names) {
    at = bytes.find("PK\x03\x04", at);
    EXPECT_NE(at, std::string::npos);
    if (at == std::string::npos) break;
    EXPECT_EQ(bytes.substr(at + 30, field(26)), name);
    // Final block, of the reserved type 3.
    if (std::find(damaged.begin(), damaged.end(), name) != damaged.end()) bytes[at + 30 + field(26) + field(28)] = '\xff';
    at += 30;
  }
  writeFile(dir.file("set.zip"), bytes);
  return "set.zip";
}

// After a member that cannot be unpacked at all, the zip is read on from its
// next member through the central directory; a zip damaged past a bound
// ends with one error for the rest.
TEST(MaplogArchives, AZipGoesOnPastMembersThatStopTheUnpacking) {
  TempDir dir;
  const std::string reason = " !cannot unpack the member: ZIP decompression failed (-3)";
  const JsonRun run = maplog(dir.path(), {zipWithUnpackableMembers(dir, {"a.wad", "b.wad", "c.wad", "d.wad", "e.wad"},
                                                                   {"a.wad", "c.wad", "d.wad"})});
  EXPECT_EQ(run.program.exitStatus, 1);
  EXPECT_EQ(sourcesOf(run.records), (std::vector<std::string>{"set.zip:a.wad" + reason, "set.zip:b.wad",
                                                              "set.zip:c.wad" + reason, "set.zip:d.wad" + reason,
                                                              "set.zip:e.wad"}));
  EXPECT_EQ(recordsOfKind(run.records, "level").size(), 2U);

  // Going on past the k-th member passes over k headers again, and 65,536
  // in all are passed over: the 362nd damaged member in a row is the last.
  std::vector<std::string> names;
  for (int i = 0; i < 400; ++i) names.push_back("m" + std::to_string(1000 + i) + ".wad");
  const std::vector<std::string> damaged(names.begin(), names.end() - 1);
  const JsonRun many = maplog(dir.path(), {zipWithUnpackableMembers(dir, names, damaged)});
  EXPECT_EQ(many.program.exitStatus, 1);
  std::vector<std::string> expected;
  for (std::size_t i = 0; i < 362; ++i) expected.push_back("set.zip:" + names[i] + reason);
  expected.push_back("set.zip !too many damaged members: the rest of the archive is not read");
  EXPECT_EQ(sourcesOf(many.records), expected);
}

// Two hard-linked files archived by the real tools: a tar hard link holds no
// bytes (they are the earlier member's) and is one error record naming its
// target, whatever the target's name; a cpio (newc) archive holds the bytes
// with the last of the names, which is read, the earlier name an error
// record. A link that carries the bytes is read with the plain file's figures.
TEST(MaplogArchives, AHardLinkWithoutItsBytesIsAnErrorRecordNamingWhereTheyAre) {
  struct Case {
    const char* command;
    const char* archive;
    std::vector<std::string> sources;
    bool read = true;  // a member is read, with the plain file's figures
  };
  const std::string tarLink = " !a hard link to the member ";
  const std::string tarEnd = " (not read: the archive holds its bytes only there)";
  const std::string cpioLink = " !a hard link whose bytes the archive holds under another of its names (not read here)";
  const Case cases[] = {
      {"ln a.wad b.wad && tar cf set.tar a.wad b.wad", "set.tar",
       {"set.tar:a.wad", "set.tar:b.wad" + tarLink + "a.wad" + tarEnd}},
      {"ln a.wad b.wad && tar cf set.tar b.wad a.wad", "set.tar",
       {"set.tar:b.wad", "set.tar:a.wad" + tarLink + "b.wad" + tarEnd}},
      {"cp a.wad a.dat && ln a.dat b.wad && tar cf set.tar a.dat b.wad", "set.tar",
       {"set.tar:b.wad" + tarLink + "a.dat" + tarEnd},
       false},
      {"ln a.wad b.wad && tar czf set.tar.gz a.wad b.wad", "set.tar.gz",
       {"set.tar.gz:a.wad", "set.tar.gz:b.wad" + tarLink + "a.wad" + tarEnd}},
      {"ln a.wad b.wad && bsdtar -c --format newc -f set.cpio a.wad b.wad", "set.cpio",
       {"set.cpio:a.wad" + cpioLink, "set.cpio:b.wad"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    TempDir dir;
    writeFile(dir.file("a.wad"), smallWad(3001));
    const ProgramRun made = runProgram("/bin/sh", "", dir.path(), 30.0, {"-c", c.command});
    ASSERT_EQ(made.exitStatus, 0) << made.err;
    const JsonRun plain = maplog(dir.path(), {"a.wad"});
    const JsonRun run = maplog(dir.path(), {c.archive});
    EXPECT_EQ(run.program.exitStatus, 1);
    EXPECT_EQ(sourcesOf(run.records), c.sources);
    EXPECT_EQ(levelFigures(run.records), c.read ? levelFigures(plain.records) : std::vector<json>{})
        << "the member read has the file's figures";
  }
}

// 7z stores every name as UTF-16, zip marks UTF-8 names: both come out as
// the UTF-8 bytes; a zip name that is not UTF-8 keeps its own bytes.
TEST(MaplogArchives, UnicodeMemberNames) {
  TempDir dir;
  const Bytes wad = smallWad(3001);
  {
    const Utf8NamesOnThisThread unicode;  // the writer converts the names too
    writeArchive(dir.file("names.7z"), ArchiveKind::SevenZip, {{"d\xc3\xa9j\xc3\xa0.wad", wad}});
  }
  writeArchive(dir.file("raw.zip"), ArchiveKind::Zip, {{"bad\xff.wad", wad}});
  const JsonRun run = maplog(dir.path(), {"names.7z", "raw.zip"});
  EXPECT_EQ(run.program.exitStatus, 0) << run.program.err;
  const std::vector<json> files = recordsOfKind(run.records, "file");
  ASSERT_EQ(files.size(), 2U);
  EXPECT_EQ(files[0]["member"], "d\xc3\xa9j\xc3\xa0.wad");
  EXPECT_EQ(files[1]["member_hex"], "626164ff2e776164");
}

// A member whose headers claim a few bytes but that unpacks to many is cut
// off at the limit, whatever it claims.
TEST(MaplogArchives, AMemberThatLiesAboutItsSizeIsStoppedAtTheLimit) {
  TempDir dir;
  const Bytes wad = smallWad(3001);
  writeZipOfZeros(dir.file("bomb.zip"), "bomb.wad", Bytes(wad.begin(), wad.begin() + 12), 8 << 20);
  std::string bytes = readFile(dir.file("bomb.zip"));
  // The uncompressed size in the local header (offset 22) and in the central
  // directory entry (offset 24), and in any data descriptor and zip64 field
  // libarchive's writer left: every copy of the true size is set to 100.
  auto patchAll = [&](std::string_view signature, std::size_t offset) {
    for (std::size_t at = bytes.find(signature); at != std::string::npos; at = bytes.find(signature, at + 1)) {
      for (std::size_t i = 0; i < 4; ++i) bytes[at + offset + i] = static_cast<char>((100 >> (8 * i)) & 0xff);
    }
  };
  patchAll("PK\x03\x04", 22);
  patchAll("PK\x01\x02", 24);
  writeFile(dir.file("bomb.zip"), bytes);
  const JsonRun run = maplog(dir.path(), {"--max-member-size", "1M", "bomb.zip"});
  EXPECT_EQ(run.program.exitStatus, 1);
  ASSERT_FALSE(run.records.empty());
  EXPECT_EQ(run.records[0]["member"], "bomb.wad");
  EXPECT_EQ(run.records[0]["error"], "the member unpacks to more than 1048576 bytes (--max-member-size)");
}

}  // namespace
}  // namespace maplog::test
