// A file of many levels in the line formats and the pages: each level is
// formatted as it is read and its bytes kept aside (past a bound, in a
// temporary file) until the file record, with the notices found after them,
// has gone before them. The bytes are exactly those of the same figures
// formatted whole.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "maplog/driver.h"
#include "maplog/html_page.h"
#include "maplog/json_writer.h"
#include "maplog/read_wad.h"
#include "support/archive_builder.h"
#include "support/run_program.h"
#include "support/scratch_folder.h"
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

// ---- the pages ------------------------------------------------------------------

Bytes u16s(std::initializer_list<int> values) {
  Bytes out;
  for (int v : values) appendU16(out, static_cast<std::uint16_t>(v));
  return out;
}

// `levels` levels, every fifth one drawn (a square room of its own size, a
// thing at a place of its own, so that a drawing given to the wrong panel
// shows), the others things alone, and a damaged UDMF level near the end.
Bytes drawnLevels(int levels) {
  WadBuilder wad;
  for (int l = 0; l < levels; ++l) {
    wad.lump("MAP" + std::to_string(10 + l % 90), Bytes{});
    const int side = 64 + 8 * l;
    wad.lump("THINGS", u16s({16 + l, 16, 0, l % 2 == 0 ? 3004 : 2001, 7}));
    if (l % 5 == 0) {
      // v1, v2, flags, special, tag, right side, left side (none).
      wad.lump("LINEDEFS", u16s({0, 1, 1, 0, 0, 0, 0xFFFF, 1, 2, 1, 0, 0, 0, 0xFFFF, 2, 3, 1, 11, 0, 0, 0xFFFF,
                                 3, 0, 1, 0, 0, 0, 0xFFFF}));
      Bytes side0(28, 0);
      appendU16(side0, 0);
      wad.lump("SIDEDEFS", side0);
      wad.lump("VERTEXES", u16s({0, 0, side, 0, side, side, 0, side}));
      Bytes sector(22, 0);
      appendU16(sector, l % 10 == 0 ? 9 : 0);
      appendU16(sector, 0);
      wad.lump("SECTORS", sector);
    }
    if (l == levels - 3) wad.udmfLevel("MAP01", "x");
  }
  return wad.build();
}

// What a run asks of a file for its page.
ReadRequest pageRequest() {
  ReadRequest request;
  request.choices.skill = 7;
  request.bothAnswers = true;
  request.draw = true;
  return request;
}

const OutputOptions kPageOptions{OutputFormat::Html, {7, false}};

// The page of `paths` with every file's levels and drawings in memory,
// formatted whole; with `firstError`, the first file an error record of it.
std::string wholePage(const std::vector<std::string>& paths, const std::optional<std::string>& firstError = {}) {
  InputOptions input;
  input.paths = paths;
  std::optional<SourceEnumerator> sources = openSources(input);
  const std::unique_ptr<RecordWriter> writer = makeRecordWriter(kPageOptions);
  std::string page = writer->begin();
  readSources(feedOf(*sources), pageRequest(), 3, true, RecordFormatter{}, [&](std::size_t i, SourceRecord&& record) {
    if (i == 0 && firstError) record.figures = errorRecord(record.figures.path, std::nullopt, *firstError);
    page += writer->file(record.figures);
    return true;
  });
  return page + writer->end();
}

struct StreamedPage {
  std::string page;
  int spills = 0;      // files whose panels went to a temporary file
  int keptSpills = 0;  // files whose contents entry did
  int held = 0;        // files held as figures to their end and written whole
};

// The same page with each level's panel made as it is read, at most `limit`
// bytes of panels in memory, the run's writer filling in the file numbers;
// or, for an input alone, its files' levels held as figures up to
// `heldLimit` and each file within it written whole by the run's writer.
StreamedPage streamedPage(const std::vector<std::string>& paths, std::size_t limit, std::size_t heldLimit = 0) {
  InputOptions input;
  input.paths = paths;
  std::optional<SourceEnumerator> sources = openSources(input);
  BufferPool buffers(4, std::size_t{1} << 20);
  const std::unique_ptr<RecordWriter> writer = makeRecordWriter(kPageOptions);
  StreamedPage out;
  std::string contents;
  const auto drain = [&](SpilledBytes& bytes, std::string& to) {
    std::string error;
    EXPECT_TRUE(bytes.drain(
        [&](std::string_view made) {
          return writer->writeMade(made, [&](std::string_view filled) {
            to += filled;
            return true;
          });
        },
        error));
    EXPECT_EQ(error, "");
  };
  out.page = writer->begin();
  readSources(
      feedOf(*sources), pageRequest(), 3, true,
      [&] { return std::make_unique<StreamedRecords>(makeRecordWriter(kPageOptions), buffers, limit, heldLimit); },
      [&](std::size_t, SourceRecord&& record) {
        if (!record.figures.levels.empty()) {
          ++out.held;
          EXPECT_TRUE(record.bytes.empty() && !record.spilled && !record.kept);
          writer->writeFile(record.figures, [&](std::string_view piece) {
            out.page += piece;
            return true;
          });
          contents += writer->takeKept();
          return true;
        }
        writer->writeMade(record.bytes, [&](std::string_view filled) {
          out.page += filled;
          return true;
        });
        if (record.spilled) {
          ++out.spills;
          drain(*record.spilled, out.page);
        }
        if (record.kept) {
          if (record.kept->spilled()) ++out.keptSpills;
          drain(*record.kept, contents);
        }
        writer->madeFileDone();
        return true;
      });
  out.page += writer->endBeforeKept();
  out.page += contents;
  return {out.page + writer->endAfterKept(), out.spills, out.keptSpills, out.held};
}

TEST(LevelStreamPage, PanelsMadeAsTheLevelsAreReadGiveTheWholePagesBytesWhereverTheyWereKept) {
  TempDir dir;
  TempDir tmp;
  const TemporaryFolder folder(tmp.path());
  const Bytes wad = drawnLevels(120);
  writeFile(dir.file("drawn.wad"), wad);
  writeFile(dir.file("none.wad"), WadBuilder().build());
  writeArchive(dir.file("pack.zip"), ArchiveKind::Zip, {{"one.wad", wad}, {"two.wad", drawnLevels(2)}});
  writeArchive(dir.file("small-first.zip"), ArchiveKind::Zip, {{"two.wad", drawnLevels(2)}, {"one.wad", wad}});
  // A file alone and archives alone (read on the calling thread, which
  // numbers the files as it makes them); files, a missing one, one of no
  // levels and an archive's members (read on others, the numbers filled in
  // as the bytes go out). How many files spill their panels past a bound of
  // some panels (the 120-level files, not the two-level one) and past one of
  // a panel's bytes, and their contents entries past that bound too. How
  // many an input alone holds as figures to their end and has written whole,
  // within the program's bound (all) and one of some levels (the two-level
  // one: a 120-level file passes it in its middle and goes on as above).
  struct Case {
    std::vector<std::string> paths;
    int spillsPastSome;
    int spillsPastOne;
    int keptSpillsPastOne;
    int heldWithin;
    int heldWithinSome;
  };
  const Case cases[] = {
      {{dir.file("drawn.wad")}, 1, 1, 1, 1, 0},
      {{dir.file("pack.zip")}, 1, 2, 2, 2, 1},
      {{dir.file("small-first.zip")}, 1, 2, 2, 2, 1},
      {{dir.file("drawn.wad"), dir.file("missing.wad"), dir.file("none.wad"), dir.file("pack.zip")}, 2, 3, 5, 0, 0},
  };
  const std::size_t someLevelsHeld = 30000;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.paths.back());
    const std::string whole = wholePage(c.paths);
    EXPECT_NE(whole.find("<svg"), std::string::npos);
    EXPECT_NE(whole.find("TEXTMAP 1:"), std::string::npos);  // the late notice, in the section's head
    for (const std::size_t limit : {kLevelBytesInMemory, std::size_t{50000}, std::size_t{1}}) {
      SCOPED_TRACE(limit);
      const StreamedPage streamed = streamedPage(c.paths, limit);
      EXPECT_TRUE(streamed.page == whole);
      EXPECT_EQ(streamed.spills, limit == kLevelBytesInMemory ? 0 : limit == 1 ? c.spillsPastOne : c.spillsPastSome);
      EXPECT_EQ(streamed.keptSpills, limit == 1 ? c.keptSpillsPastOne : 0);
      EXPECT_EQ(streamed.held, 0);
      for (const std::size_t heldLimit : {kHeldFigureBytes, someLevelsHeld}) {
        SCOPED_TRACE(heldLimit);
        const StreamedPage held = streamedPage(c.paths, limit, heldLimit);
        EXPECT_TRUE(held.page == whole);
        EXPECT_EQ(held.held, heldLimit == kHeldFigureBytes ? c.heldWithin : c.heldWithinSome);
      }
    }
  }
  EXPECT_EQ(folderEntries(tmp.path()), std::vector<std::string>{});
}

// The program over a file whose panels pass the bound kept in memory, alone
// and with another.
TEST(LevelStreamPage, TheProgramsPageOfManyLevelsIsTheWholePageOrTheFilesErrorWithoutATemporaryFile) {
  TempDir dir;
  TempDir tmp;
  const std::string big = dir.file("big.wad");
  const std::string small = dir.file("small.wad");
  writeFile(big, drawnLevels(700));
  writeFile(small, drawnLevels(3));
  for (const std::vector<std::string>& paths : {std::vector<std::string>{big}, std::vector<std::string>{big, small}}) {
    SCOPED_TRACE(paths.size());
    const std::string whole = wholePage(paths);
    ASSERT_GT(whole.size(), kLevelBytesInMemory + (std::size_t{1} << 20));
    std::vector<std::string> args = {"--format", "html"};
    args.insert(args.end(), paths.begin(), paths.end());
    const ProgramRun run = runProgram(maplogPath(), "", dir.path(), 60.0, args, {"TMPDIR=" + tmp.path()});
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_TRUE(run.out == whole);
    EXPECT_EQ(folderEntries(tmp.path()), std::vector<std::string>{});

    // No temporary file to be had: the big file's section says why it could
    // not be read, the next is read, and the run fails.
    const std::string why = "its levels could not be kept aside: cannot make a temporary file in " +
                            tmp.file("gone") + ": No such file or directory";
    const ProgramRun failed =
        runProgram(maplogPath(), "", dir.path(), 60.0, args, {"TMPDIR=" + tmp.file("gone")});
    EXPECT_EQ(failed.exitStatus, 1);
    EXPECT_NE(failed.err.find(why), std::string::npos) << failed.err;
    EXPECT_TRUE(failed.out == wholePage(paths, why));
    EXPECT_NE(failed.out.find("<p class=\"nt\">Could not be read: " + why + "</p></section>"), std::string::npos);
  }
}

}  // namespace
}  // namespace maplog::test
