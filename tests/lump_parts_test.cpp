// Large lumps read in parts side by side: the parts together hand over
// exactly the bytes a single reading would, in the same chunks; a reading that
// ends short drops what lies past it; and the programs' tallies of a huge
// level come out as if the lump had been read in one go.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/files.h"
#include "scanner/lump_reader.h"
#include "scanner/wad_walk.h"
#include "support/kept_tallies.h"
#include "support/run_program.h"
#include "support/wad_builder.h"

namespace maplog::test {
namespace {

constexpr std::size_t kRecord = 10;
constexpr std::size_t kSpan = kRecord * 8192;   // the reader's parts start at multiples of this
constexpr std::size_t kChunk = kRecord * 2048;  // the reader's chunk (one read) for 10-byte records

// What each part's consumer was given, chunk by chunk.
struct PartLog {
  std::vector<Bytes> chunks;
  std::optional<std::thread::id> thread;

  Bytes joined() const {
    Bytes all;
    for (const Bytes& c : chunks) all.insert(all.end(), c.begin(), c.end());
    return all;
  }
};

class LumpParts : public ::testing::Test {
 protected:
  // A file of a 12-byte head and `size` lump bytes that differ from their neighbours.
  std::string writeLumpFile(std::size_t size) {
    Bytes bytes(12 + size);
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>((i * 7 + i / 251) % 256);
    const std::string path = dir_.file("lump.bin");
    writeFile(path, bytes);
    lumpBytes_.assign(bytes.begin() + 12, bytes.end());
    return path;
  }

  // Reads the whole lump in parts, each logged by its own consumer.
  std::size_t readInParts(const ReadOnlyFile& file, std::size_t size, std::array<PartLog, kMaxLumpParts>& logs) {
    std::array<ChunkConsumer, kMaxLumpParts> consumers;
    for (std::size_t p = 0; p < consumers.size(); ++p) {
      consumers[p] = [&logs, p](std::span<const std::uint8_t> chunk) {
        logs[p].chunks.emplace_back(chunk.begin(), chunk.end());
        logs[p].thread = std::this_thread::get_id();
      };
    }
    return readLumpInParts(file, Lump{12, static_cast<std::int32_t>(size)}, kRecord, consumers);
  }

  TempDir dir_;
  Bytes lumpBytes_;
};

TEST_F(LumpParts, PartsTogetherHandOverTheLumpInTheSameChunks) {
  const std::size_t size = 40 * kSpan + 25;  // a trailing partial chunk and record
  auto file = ReadOnlyFile::open(writeLumpFile(size));
  ASSERT_TRUE(file);
  std::array<PartLog, kMaxLumpParts> logs;
  const std::size_t counted = readInParts(*file, size, logs);

  const auto used = static_cast<std::size_t>(
      std::count_if(logs.begin(), logs.end(), [](const PartLog& l) { return !l.chunks.empty(); }));
  EXPECT_EQ(counted, used);
  for (std::size_t p = 0; p < logs.size(); ++p) EXPECT_EQ(logs[p].chunks.empty(), p >= used) << "part " << p;
  if (std::thread::hardware_concurrency() >= 2) {
    EXPECT_GE(used, 2U);
  }
  EXPECT_EQ(logs[0].thread, std::this_thread::get_id());

  Bytes all;
  std::vector<std::size_t> chunkSizes;
  for (const PartLog& log : logs) {
    const Bytes part = log.joined();
    all.insert(all.end(), part.begin(), part.end());
    for (const Bytes& c : log.chunks) chunkSizes.push_back(c.size());
  }
  EXPECT_TRUE(all == lumpBytes_);
  // Every chunk is a whole chunk but the very last, as in a single reading.
  ASSERT_EQ(chunkSizes.size(), 40 * kSpan / kChunk + 1);
  for (std::size_t i = 0; i + 1 < chunkSizes.size(); ++i) EXPECT_EQ(chunkSizes[i], kChunk) << "chunk " << i;
  EXPECT_EQ(chunkSizes.back(), 25U);
}

TEST_F(LumpParts, ASmallLumpIsOnePartOnTheCallingThread) {
  const std::size_t size = 6 * kSpan + 3;  // seven spans, the last one short: too few to split
  auto file = ReadOnlyFile::open(writeLumpFile(size));
  ASSERT_TRUE(file);
  std::array<PartLog, kMaxLumpParts> logs;
  EXPECT_EQ(readInParts(*file, size, logs), 1U);
  EXPECT_TRUE(logs[0].joined() == lumpBytes_);
  EXPECT_EQ(logs[0].thread, std::this_thread::get_id());
  for (std::size_t p = 1; p < logs.size(); ++p) EXPECT_TRUE(logs[p].chunks.empty());
}

// The file shrinks after it was opened, so a read comes back short: parts
// before the cut count, the cut part counts up to the cut, and nothing later
// does, whatever the later parts were handed.
TEST_F(LumpParts, AReadEndingShortStopsTheCountingThere) {
  const std::size_t size = 40 * kSpan;
  for (const std::size_t cutAt : {std::size_t{0}, kSpan + 5, 39 * kSpan + 1}) {
    const std::string path = writeLumpFile(size);
    auto file = ReadOnlyFile::open(path);
    ASSERT_TRUE(file);
    std::filesystem::resize_file(path, 12 + cutAt);
    std::array<PartLog, kMaxLumpParts> logs;
    const std::size_t counted = readInParts(*file, size, logs);
    ASSERT_GE(counted, 1U);
    Bytes kept;
    for (std::size_t p = 0; p < counted; ++p) {
      const Bytes part = logs[p].joined();
      kept.insert(kept.end(), part.begin(), part.end());
    }
    EXPECT_TRUE(kept == Bytes(lumpBytes_.begin(), lumpBytes_.begin() + static_cast<std::ptrdiff_t>(cutAt)))
        << "cut at " << cutAt << ": kept " << kept.size() << " bytes in " << counted << " parts";
  }
}

TEST_F(LumpParts, AConsumerFailingInALaterPartLeavesThroughTheCall) {
  const std::size_t size = 40 * kSpan;
  auto file = ReadOnlyFile::open(writeLumpFile(size));
  ASSERT_TRUE(file);
  std::array<ChunkConsumer, kMaxLumpParts> consumers;
  consumers.fill([](std::span<const std::uint8_t>) {});
  for (std::size_t p = 1; p < consumers.size(); ++p) {
    consumers[p] = [](std::span<const std::uint8_t>) { throw std::runtime_error("consumer failed"); };
  }
  if (std::thread::hardware_concurrency() < 2) GTEST_SKIP() << "one processor: the lump is one part";
  EXPECT_THROW(readLumpInParts(*file, Lump{12, static_cast<std::int32_t>(size)}, kRecord, consumers),
               std::runtime_error);
}

// A run's budget gives a huge lump the processors its files being read leave
// idle: as many parts as processors per file, one to the most there are.
TEST(LumpPartBudgetTest, PartsAreTheProcessorsPerFileBeingRead) {
  struct Case {
    unsigned processors;
    unsigned reading;
    std::size_t parts;
  };
  for (const Case c : {Case{15, 0, kMaxLumpParts}, Case{15, 1, kMaxLumpParts}, Case{15, 4, 3}, Case{15, 8, 1},
                       Case{15, 15, 1}, Case{15, 40, 1}, Case{2, 1, 2}, Case{1, 1, 1}, Case{0, 1, 1}}) {
    LumpPartBudget budget(c.processors);
    std::vector<std::optional<LumpPartBudget::Reading>> files(c.reading);
    for (auto& file : files) file.emplace(budget);
    EXPECT_EQ(lumpPartsAllowed(&budget), c.parts) << c.processors << " processors, " << c.reading << " files";
    files.clear();
    EXPECT_EQ(budget.partsNow(), std::min<std::size_t>(std::max(c.processors, 1U), kMaxLumpParts))
        << "every file read";
  }
  EXPECT_EQ(lumpPartsAllowed(nullptr), kMaxLumpParts);  // a file with the machine to itself
}

// A lump given fewer consumers than it has parts to spare is read in no more parts.
TEST_F(LumpParts, NoMorePartsThanConsumers) {
  const std::size_t size = 40 * kSpan;
  auto file = ReadOnlyFile::open(writeLumpFile(size));
  ASSERT_TRUE(file);
  PartLog log;
  const std::array<ChunkConsumer, 1> one{[&log](std::span<const std::uint8_t> chunk) {
    log.chunks.emplace_back(chunk.begin(), chunk.end());
    log.thread = std::this_thread::get_id();
  }};
  EXPECT_EQ(readLumpInParts(*file, Lump{12, static_cast<std::int32_t>(size)}, kRecord, one), 1U);
  EXPECT_TRUE(log.joined() == lumpBytes_);
  EXPECT_EQ(log.thread, std::this_thread::get_id());
}

// ---- the programs' tallies of a huge level ------------------------------------

// The spider mastermind stands only at the very end of E3M8's THINGS lump, in
// its last part, and still raises its flag once; the flag becomes one end at
// the SECTORS lump's first record, in its first part, and only there.
TEST(HugeLevel, TalliesComeOutAsFromOneReading) {
  TempDir dir;
  const std::size_t n = 40 * 8192 + 3;
  Bytes things = repeated(thingsLump({{3001, 7}}), n - 1);
  const Bytes spider = thingsLump({{7, 7}});
  things.insert(things.end(), spider.begin(), spider.end());
  things.insert(things.end(), spider.begin(), spider.begin() + 9);  // a trailing record that still counts
  const Bytes wad = WadBuilder()
                        .lump("E3M8")
                        .lump("THINGS", things)
                        .lump("LINEDEFS", repeated(linedefsLump({{97}}), n, 7))
                        .lump("SECTORS", repeated(sectorsLump({{9}}), n, 25))
                        .build();
  writeFile(dir.file("huge.wad"), wad);
  KeptTallies kept;
  ASSERT_EQ(walkWad(dir.file("huge.wad"), "HUGE.WAD", kept), WalkOutcome::Finished);
  ASSERT_EQ(kept.thingTallies().size(), 1U);
  for (Group g : kGroups) {
    EXPECT_EQ(kept.thingTallies()[0][g][Column::IMP], static_cast<std::int64_t>(n - 1));
    EXPECT_EQ(kept.thingTallies()[0][g][Column::SPM], 2);
  }
  EXPECT_TRUE(kept.bossAfterThings.spiderMastermind);
  ASSERT_EQ(kept.linedefTallies().size(), 1U);
  EXPECT_EQ(kept.linedefTallies()[0].teleporters, static_cast<std::int64_t>(n + 1));
  ASSERT_EQ(kept.sectorTallies().size(), 1U);
  EXPECT_EQ(kept.sectorTallies()[0].secrets, static_cast<std::int64_t>(n + 1));
  EXPECT_EQ(kept.sectorTallies()[0].ends, 1);
}

}  // namespace
}  // namespace maplog::test
