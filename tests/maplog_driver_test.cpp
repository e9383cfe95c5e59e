// The driver's two forms over the same inputs: records one by one with each
// input's end, and each input's records gathered; both in input order for
// any number of threads, and both stopped by a handler's false.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "maplog/driver.h"
#include "support/archive_builder.h"
#include "support/run_program.h"
#include "support/wad_builder.h"

namespace maplog::test {
namespace {

// Five inputs go through readSources: a plain WAD, an archive of three, an archive with no WAD, a
// missing path and another plain WAD. The handlers log what reaches them, with nameOf cutting each
// record to a short label, and the log is compared with the exact expected sequence. Each run
// calls feed() again for a fresh enumerator, which the fixture holds so that it outlives that
// call.
std::string nameOf(const WadFigures& f) {
  return f.path.substr(f.path.rfind('/') + 1) + (f.member ? ":" + *f.member : "");
}

class MaplogDriver : public ::testing::Test {
 protected:
  void SetUp() override {
    const Bytes wad = WadBuilder().level("MAP01", {{3001, 7}}).build();
    writeFile(dir_.file("a.wad"), wad);
    writeArchive(dir_.file("b.zip"), ArchiveKind::Zip, {{"x.wad", wad}, {"y.wad", wad}, {"z.wad", wad}});
    // Holds no WAD, so this input must report its end without any record.
    writeArchive(dir_.file("c.zip"), ArchiveKind::Zip, {{"notes.txt", Bytes{'n'}}});
    writeFile(dir_.file("d.wad"), wad);
    input_.paths = {dir_.file("a.wad"), dir_.file("b.zip"), dir_.file("c.zip"), dir_.file("missing.wad"),
                    dir_.file("d.wad")};
    request_.choices.skill = 7;
  }
  // The inputs found anew for each run.
  SourceFeed feed() {
    sources_ = openSources(input_);
    EXPECT_TRUE(sources_);
    return feedOf(*sources_);
  }
  TempDir dir_;
  InputOptions input_;
  std::optional<SourceEnumerator> sources_;
  ReadRequest request_;
};

TEST_F(MaplogDriver, RecordsOneByOneAndEachInputsEnd) {
  // One thread, fewer threads than the five inputs, and more threads than inputs.
  for (unsigned threads : {1U, 3U, 16U}) {
    SCOPED_TRACE(threads);
    std::vector<std::string> events;
    readSources(
        feed(), request_, threads, true, RecordFormatter{},
        [&](std::size_t i, SourceRecord&& record) {
          events.push_back(std::to_string(i) + " " + nameOf(record.figures));
          return true;
        },
        [&](std::size_t i) {
          events.push_back(std::to_string(i) + " done");
          return true;
        });
    EXPECT_EQ(events, (std::vector<std::string>{"0 a.wad", "0 done", "1 b.zip:x.wad", "1 b.zip:y.wad", "1 b.zip:z.wad",
                                                "1 done", "2 done", "3 missing.wad", "3 done", "4 d.wad", "4 done"}));
  }
}

TEST_F(MaplogDriver, EachInputsRecordsGatheredAndAFalseStops) {
  std::vector<std::size_t> counts;
  readSources(feed(), request_, 4, true, RecordsFormatter{}, [&](std::size_t i, SourceResult&& result) {
    // Results must arrive without gaps or swaps: the input's index equals the number of results
    // already taken, even after the archive that gave none.
    EXPECT_EQ(i, counts.size());
    counts.push_back(result.records.size());
    return true;
  });
  // The missing path counts 1 because it still yields a record.
  EXPECT_EQ(counts, (std::vector<std::size_t>{1, 3, 0, 1, 1}));

  std::vector<std::string> seen;
  readSources(feed(), request_, 4, true, RecordFormatter{}, [&](std::size_t, SourceRecord&& record) {
    seen.push_back(nameOf(record.figures));
    // Returns true for the first record (1 < 2) and false for the second, which falls inside
    // b.zip. The stop must therefore hold back that archive's remaining members as well as the
    // later inputs.
    return seen.size() < 2;
  });
  EXPECT_EQ(seen, (std::vector<std::string>{"a.wad", "b.zip:x.wad"}));
}

}  // namespace
}  // namespace maplog::test
