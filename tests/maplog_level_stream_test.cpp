// A file of many levels in the line formats: each level is formatted as it is
// read and its bytes kept aside (past a bound, in a temporary file) until the
// file record, with the notices found after them, has gone before them. The
// bytes are exactly those of the same figures formatted whole.
#include <gtest/gtest.h>

#include <dirent.h>

#include <string>
#include <vector>

#include "maplog/driver.h"
#include "maplog/json_writer.h"
#include "support/archive_builder.h"
#include "support/run_program.h"
#include "support/wad_builder.h"

namespace maplog::test {
namespace {

// `levels` levels of one thing each, of a few kinds, one of them uncounted,
// and a damaged UDMF level near the end whose notice goes in the file record.
Bytes manyLevels(int levels) {
  WadBuilder wad;
  const std::uint16_t types[] = {3004, 2001, 2011, 5};
  for (int l = 0; l < levels; ++l) {
    wad.lump("MAP" + std::to_string(10 + l % 90), Bytes{});
    wad.lump("THINGS", thingsLump({{types[l % 4], static_cast<std::uint16_t>(1 + l % 7)}}));
    if (l == levels - 3) wad.udmfLevel("MAP01", "x");
  }
  return wad.build();
}

std::vector<std::string> folderEntries(const std::string& path) {
  std::vector<std::string> names;
  DIR* dir = opendir(path.c_str());
  if (dir == nullptr) return {"(cannot be read)"};
  while (const dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  closedir(dir);
  return names;
}

// TMPDIR for this process while it lives.
struct TemporaryFolder {
  explicit TemporaryFolder(const std::string& path) { setenv("TMPDIR", path.c_str(), 1); }
  ~TemporaryFolder() { unsetenv("TMPDIR"); }
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;
};

class LevelStream : public ::testing::Test {
 protected:
  void SetUp() override {
    const Bytes wad = manyLevels(300);
    writeFile(dir_.file("many.wad"), wad);
    writeArchive(dir_.file("pack.zip"), ArchiveKind::Zip, {{"one.wad", wad}, {"two.wad", manyLevels(2)}});
    input_.paths = {dir_.file("many.wad"), dir_.file("missing.wad"), dir_.file("pack.zip")};
    request_.choices.skill = 7;
  }
  // Every record's bytes, each level formatted as read with at most `limit`
  // bytes of levels in memory, or (no limit) every file formatted whole.
  std::string run(const OutputOptions& options, std::optional<std::size_t> limit) {
    std::optional<SourceEnumerator> sources = openSources(input_);
    BufferPool buffers(4, std::size_t{1} << 20);
    RecordFormatter format;
    if (limit) {
      format = [&] { return std::make_unique<StreamedRecords>(makeRecordWriter(options), buffers, *limit); };
    }
    std::string out;
    spills_ = 0;
    readSources(feedOf(*sources), request_, 3, true, format, [&](std::size_t, SourceRecord&& record) {
      if (!limit) {
        out.append(makeRecordWriter(options)->file(record.figures));
        return true;
      }
      out.append(record.bytes);
      if (record.spilled) {
        ++spills_;
        std::string error;
        EXPECT_TRUE(record.spilled->drain(
            [&](std::string_view bytes) {
              out.append(bytes);
              return true;
            },
            error));
        EXPECT_EQ(error, "");
      }
      return true;
    });
    return out;
  }
  TempDir dir_;
  InputOptions input_;
  ReadRequest request_;
  int spills_ = 0;
};

TEST_F(LevelStream, EveryLineFormatGivesTheWholeFormsBytesWhereverTheLevelsWereKept) {
  TempDir tmp;
  const TemporaryFolder folder(tmp.path());
  struct Case {
    const char* name;
    OutputOptions options;
  };
  const Case cases[] = {
      {"text", {OutputFormat::Text, {7, false}}},
      {"text wide extended", {OutputFormat::Text, {7, false}, true, true}},
      {"json", {OutputFormat::Json, {7, false}}},
      {"csv", {OutputFormat::Csv, {7, false}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string whole = run(c.options, std::nullopt);
    // The late notice is in the file record (CSV has none).
    if (c.options.format != OutputFormat::Csv) {
      EXPECT_NE(whole.find("TEXTMAP 1:"), std::string::npos);
    }
    // In memory only; past a bound of some levels (the many-level files
    // spill, the two-level one not); past a bound of one level's bytes.
    for (const std::size_t limit : {kLevelBytesInMemory, std::size_t{20000}, std::size_t{1}}) {
      SCOPED_TRACE(limit);
      EXPECT_EQ(run(c.options, limit), whole);
      EXPECT_EQ(spills_, limit == kLevelBytesInMemory ? 0 : limit == 1 ? 3 : 2);
    }
  }
  EXPECT_EQ(folderEntries(tmp.path()), std::vector<std::string>{});
}

// The program over a file whose JSON Lines pass the bound kept in memory.
TEST(LevelStreamProgram, AFileOfManyLevelsGivesTheSameBytesAndLeavesNothingBehind) {
  TempDir dir;
  TempDir tmp;
  const std::string wad = dir.file("many.wad");
  writeFile(wad, manyLevels(1500));
  ReadRequest request;
  request.choices.skill = 7;  // the program's default: every group
  InputOptions input;
  input.paths = {wad};
  std::optional<SourceEnumerator> sources = openSources(input);
  std::string whole;
  readSources(feedOf(*sources), request, 1, true, RecordFormatter{}, [&](std::size_t, SourceRecord&& record) {
    whole.append(jsonRecords(record.figures, false));
    return true;
  });
  ASSERT_GT(whole.size(), kLevelBytesInMemory);

  const ProgramRun run =
      runProgram(maplogPath(), "", dir.path(), 60.0, {"--format", "json", wad}, {"TMPDIR=" + tmp.path()});
  EXPECT_EQ(run.exitStatus, 0) << run.err;
  EXPECT_TRUE(run.out == whole);
  EXPECT_EQ(folderEntries(tmp.path()), std::vector<std::string>{});

  // No temporary file to be had: that file is an error record, the next is
  // read, and the run fails.
  writeFile(dir.file("small.wad"), manyLevels(2));
  const ProgramRun failed =
      runProgram(maplogPath(), "", dir.path(), 60.0, {"--format", "json", wad, dir.file("small.wad")},
                 {"TMPDIR=" + tmp.file("gone")});
  EXPECT_EQ(failed.exitStatus, 1);
  const std::string error =
      "{\"kind\":\"error\",\"path\":\"" + wad +
      "\",\"member\":null,\"error\":\"its levels could not be kept aside: cannot make a temporary "
      "file in " +
      tmp.file("gone") + ": No such file or directory\"}\n";
  EXPECT_EQ(failed.out.substr(0, error.size()), error);
  EXPECT_NE(failed.out.find("{\"kind\":\"file\",\"path\":\"" + dir.file("small.wad")), std::string::npos);
  EXPECT_NE(failed.err.find("its levels could not be kept aside"), std::string::npos);
}

}  // namespace
}  // namespace maplog::test
