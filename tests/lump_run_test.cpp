// The lumps of records of a level read together in one call (a run): each
// lump is handed over in the very chunks, of the very bytes, that reading it
// on its own gives, whatever the directory claims (overlapping lumps, lumps
// past the end, a file that shrinks after it was opened); and the lumps that
// lie close together come out of one read.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "analysis/level_tally.h"
#include "platform/files.h"
#include "scanner/lump_reader.h"
#include "scanner/wad_walk.h"
#include "support/run_program.h"
#include "support/wad_builder.h"

namespace maplog::test {
namespace {

// One lump of records as the walk handed it: its chunks through the walk's
// run, and as a reading of the lump alone gives them.
struct LumpSeen {
  std::string name;
  std::int64_t offset = 0;
  std::vector<Bytes> viaRun;
  std::vector<Bytes> alone;
  // Where the first byte of the file would lie in the memory the run's
  // chunks were handed from: lumps of one read share it.
  std::optional<std::intptr_t> fileBase;
};

// Reads each lump of records as the programs' handlers do, through the run,
// and then again on its own.
class RunHandlers : public WalkHandlers {
 public:
  bool announce(std::string_view, std::int64_t) override { return true; }
  void notice(std::string_view) override {}
  bool lump(LumpKind kind, const DirEntry& entry, const ReadOnlyFile& file, FileState& state) override {
    if (kind == LumpKind::Reject) return true;
    LumpSeen seen;
    seen.name = std::string(entry.nameView().substr(0, entry.nameView().find('\0')));
    seen.offset = entry.lump.offset;
    const ChunkConsumer viaRun = [&](std::span<const std::uint8_t> chunk) {
      if (seen.viaRun.empty()) seen.fileBase = reinterpret_cast<std::intptr_t>(chunk.data()) - entry.lump.offset;
      seen.viaRun.emplace_back(chunk.begin(), chunk.end());
    };
    readLumpInParts(file, entry.lump, recordSizeOf(kind), {&viaRun, 1}, &state.run);
    const ChunkConsumer alone = [&](std::span<const std::uint8_t> chunk) {
      seen.alone.emplace_back(chunk.begin(), chunk.end());
    };
    readLumpInParts(file, entry.lump, recordSizeOf(kind), {&alone, 1});
    lumps.push_back(std::move(seen));
    return true;
  }

  std::vector<LumpSeen> lumps;
};

// A record's bytes that differ from those of its neighbours, so a chunk
// handed from the wrong place shows.
Bytes patterned(std::size_t size, unsigned seed) {
  Bytes bytes(size);
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>((i * 13 + i / 241 + seed) % 256);
  return bytes;
}

// A level's lumps in the usual order, of these sizes; REJECT and the lumps
// between LINEDEFS and SECTORS are as small as a generated level's.
WadBuilder& level(WadBuilder& wad, std::string_view marker, std::size_t things, std::size_t linedefs,
                  std::size_t sectors, std::size_t reject) {
  return wad.lump(marker)
      .lump("THINGS", patterned(things, 1))
      .lump("LINEDEFS", patterned(linedefs, 2))
      .lump("SIDEDEFS", patterned(30, 3))
      .lump("VERTEXES", patterned(8, 4))
      .lump("SEGS")
      .lump("SSECTORS")
      .lump("NODES")
      .lump("SECTORS", patterned(sectors, 5))
      .lump("REJECT", patterned(reject, 6))
      .lump("BLOCKMAP");
}

std::size_t entryAt(const Bytes& wad, std::size_t index) {
  const auto directory = static_cast<std::size_t>(wad[8] | (wad[9] << 8) | (wad[10] << 16) | (wad[11] << 24));
  return directory + 16 * index;
}

// The directory entries of the two levels below: marker 0, THINGS 1,
// LINEDEFS 2, SECTORS 8 and REJECT 9; the second level from entry 11.
constexpr std::size_t kThings = 1;
constexpr std::size_t kLinedefs = 2;
constexpr std::size_t kSectors = 8;
constexpr std::size_t kSecondLevel = 11;

// The same WAD with its directory right after the header, so that cutting
// the file's end cuts lumps and leaves the directory whole; returns where
// the lumps now start.
std::size_t moveDirectoryFirst(Bytes& wad) {
  const std::size_t directory = entryAt(wad, 0);
  const std::size_t entries = (wad.size() - directory) / 16;
  Bytes moved(wad.begin(), wad.begin() + 12);
  moved.insert(moved.end(), wad.begin() + static_cast<std::ptrdiff_t>(directory), wad.end());
  moved.insert(moved.end(), wad.begin() + 12, wad.begin() + static_cast<std::ptrdiff_t>(directory));
  putS32(moved, 8, 12);
  for (std::size_t i = 0; i < entries; ++i) {
    const std::size_t at = 12 + 16 * i;
    const auto offset = static_cast<std::int32_t>(moved[at] | (moved[at + 1] << 8) | (moved[at + 2] << 16));
    putS32(moved, at, offset + static_cast<std::int32_t>(16 * entries));
  }
  wad = std::move(moved);
  return 12 + 16 * entries;
}

struct RunCase {
  const char* what;
  std::size_t linedefBytes;
  std::function<void(Bytes&)> damage;  // patches the directory (or moves it)
  // Lumps of records, by their order in the walk, that came out of one read
  // (a lump in none may or may not have been read alone).
  std::vector<std::vector<std::size_t>> together;
};

class LumpRuns : public ::testing::Test {
 protected:
  // Walks the two-level WAD; `shrinkTo` gives the length the file is cut to
  // once it is open.
  std::vector<LumpSeen> walk(const RunCase& c, const std::function<std::size_t()>& shrinkTo = {}) {
    WadBuilder builder;
    level(builder, "E1M1", 3000, c.linedefBytes, 5200, 5000);
    level(builder, "E1M2", 3000, 21000, 5200, 5000);
    Bytes wad = builder.build();
    if (c.damage) c.damage(wad);
    const std::string path = dir_.file("run.wad");
    writeFile(path, wad);
    const std::optional<ReadOnlyFile> file = ReadOnlyFile::open(path);
    EXPECT_TRUE(file);
    if (!file) return {};
    if (shrinkTo) std::filesystem::resize_file(path, shrinkTo());
    RunHandlers handlers;
    EXPECT_EQ(walkWadFile(*file, "RUN.WAD", handlers), WalkOutcome::Finished);
    return handlers.lumps;
  }

  TempDir dir_;
};

void expectSameChunks(const std::vector<LumpSeen>& lumps, const std::string& what) {
  for (std::size_t i = 0; i < lumps.size(); ++i) {
    EXPECT_EQ(lumps[i].viaRun, lumps[i].alone) << what << ": lump " << i << " " << lumps[i].name;
  }
}

TEST_F(LumpRuns, EachLumpComesInTheChunksOfItsOwnReadingAndCloseLumpsInOneRead) {
  const std::vector<RunCase> cases = {
      // THINGS, LINEDEFS (two chunks) and SECTORS with 38 bytes between:
      // one read; the second level's run starts past its first's REJECT.
      {"a level's lumps", 42000, {}, {{0, 1, 2}, {3, 4, 5}}},
      // LINEDEFS beyond the bytes of a run: every lump of the level alone.
      {"a large LINEDEFS", 140000, {}, {{3, 4, 5}}},
      {"LINEDEFS overlapping THINGS",
       21000,
       [](Bytes& wad) {
         putS32(wad, entryAt(wad, kLinedefs), 12 + 1000);  // within THINGS, running on into the old LINEDEFS
       },
       {{0, 1, 2}, {3, 4, 5}}},
      {"SECTORS lying before THINGS",
       21000,
       [](Bytes& wad) {
         putS32(wad, entryAt(wad, kSecondLevel + kSectors), 12);  // the second SECTORS on the first THINGS
       },
       {{0, 1, 2}, {3, 4}}},
      {"a lump past the end and one cut by it",
       21000,
       [](Bytes& wad) {
         putS32(wad, entryAt(wad, kSectors), 0x7FFFFF00);  // wholly outside: read as nothing
         const std::size_t sectors = entryAt(wad, kSecondLevel + kSectors);
         putS32(wad, sectors, static_cast<std::int32_t>(wad.size()) - 100);
         putS32(wad, sectors + 4, 5200);  // cut: its last 100 bytes are the file's
       },
       {{0, 1}, {3, 4}}},
      {"the second level's lumps on the first's bytes",
       21000,
       [](Bytes& wad) {
         for (const std::size_t lump : {kThings, kLinedefs, kSectors}) {
           for (std::size_t field = 0; field < 8; ++field) {
             wad[entryAt(wad, kSecondLevel + lump) + field] = wad[entryAt(wad, lump) + field];
           }
         }
       },
       {{0, 1, 2, 3, 4, 5}}},  // held from the first level's read
      {"a lump of negative size",
       21000,
       [](Bytes& wad) { putS32(wad, entryAt(wad, kLinedefs) + 4, -14); },
       {{3, 4, 5}}},  // nothing of LINEDEFS is read, and SECTORS lies too far from THINGS
  };
  for (const RunCase& c : cases) {
    const std::vector<LumpSeen> lumps = walk(c);
    ASSERT_EQ(lumps.size(), 6U) << c.what;
    expectSameChunks(lumps, c.what);
    std::vector<std::optional<std::intptr_t>> bases;
    for (const std::vector<std::size_t>& group : c.together) {
      for (const std::size_t i : group) {
        EXPECT_EQ(lumps[i].fileBase, lumps[group.front()].fileBase) << c.what << ": lump " << i;
      }
      bases.push_back(lumps[group.front()].fileBase);
    }
    // Runs start in different pages here, so runs read apart have different bases.
    for (std::size_t a = 0; a < bases.size(); ++a) {
      for (std::size_t b = a + 1; b < bases.size(); ++b) {
        EXPECT_NE(bases[a], bases[b]) << c.what << ": groups " << a << " and " << b;
      }
    }
  }
}

// The file shrinks after it was opened: a run's read comes back short and
// each lump is read on its own, and a lump read some chunks at a time ends
// where its own reading would, as far as the file now goes.
TEST_F(LumpRuns, AReadEndingShortHandsOverWhatAReadingOfTheLumpAloneDoes) {
  constexpr std::size_t kLinedefChunk = 2048 * kLinedefRecordSize;
  for (const std::size_t linedefBytes : {std::size_t{42000}, std::size_t{200000}}) {
    std::size_t lumpsStart = 0;
    const RunCase c{"shrunk", linedefBytes, [&](Bytes& wad) { lumpsStart = moveDirectoryFirst(wad); }, {}};
    // Cut within THINGS, within LINEDEFS (at and past whole chunks), and
    // within the first SECTORS, counted from the lumps' start.
    for (const std::size_t cutAt :
         {std::size_t{100}, std::size_t{3000 + 20000}, 3000 + 2 * kLinedefChunk, 3000 + 3 * kLinedefChunk + 5,
          3000 + 4 * kLinedefChunk, 3000 + 5 * kLinedefChunk + 5, 3000 + linedefBytes + 100}) {
      const std::string what = std::to_string(linedefBytes) + " bytes of LINEDEFS cut at " + std::to_string(cutAt);
      const std::vector<LumpSeen> lumps = walk(c, [&] { return lumpsStart + cutAt; });
      ASSERT_EQ(lumps.size(), 6U) << what;
      expectSameChunks(lumps, what);
      std::size_t things = 0;
      for (const Bytes& chunk : lumps[0].alone) things += chunk.size();
      std::size_t linedefs = 0;
      for (const Bytes& chunk : lumps[1].alone) linedefs += chunk.size();
      EXPECT_EQ(things, std::min<std::size_t>(3000, cutAt)) << what;
      EXPECT_EQ(linedefs, std::min(linedefBytes, cutAt > 3000 ? cutAt - 3000 : 0)) << what;
    }
  }
}

}  // namespace
}  // namespace maplog::test
