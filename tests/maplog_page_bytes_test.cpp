// The page's bytes held still while its writer is made faster: the page of
// freedoom2.wad and of a folder of made WADs (damaged levels among them) are
// compared with the length and digest of the pages the writer gave before it
// was reworked. The other page tests pin its structure; these pin every byte.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "support/answer_fixtures.h"
#include "support/run_program.h"
#include "support/wad_builder.h"

namespace maplog::test {
namespace {

// FNV-1a, 64 bits: enough to tell two pages apart, and small enough to write here.
std::uint64_t fnv1a64(std::string_view bytes) {
  std::uint64_t h = 14695981039346656037ULL;
  for (char c : bytes) {
    h ^= static_cast<std::uint8_t>(c);
    h *= 1099511628211ULL;
  }
  return h;
}

struct PageBytes {
  std::size_t size;
  std::uint64_t digest;
};

void expectPage(const ProgramRun& run, PageBytes expected) {
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  EXPECT_EQ(run.out.size(), expected.size);
  EXPECT_EQ(fnv1a64(run.out), expected.digest) << std::hex << "0x" << fnv1a64(run.out);
}

Bytes words(std::initializer_list<std::uint16_t> values) {
  Bytes out;
  for (std::uint16_t v : values) appendU16(out, v);
  return out;
}

// A sidedef of 30 bytes facing `sector`; a sector of 26 with `special`.
Bytes sidedef(std::uint16_t sector) {
  Bytes out(28, 0);
  appendU16(out, sector);
  return out;
}
Bytes sector(std::uint16_t special) {
  Bytes out(22, 0);
  appendU16(out, special);
  appendU16(out, 0);
  return out;
}
Bytes joined(const std::vector<Bytes>& parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// Four levels with lines of every class, secret sectors and damaging floors:
// MAP01 whole; MAP02 with a vertex, a side and a sector number past their
// lumps; MAP03 whose VERTEXES claims to run past the file's end; MAP04 whose
// LINEDEFS lies wholly past it (directory entries counted from 0).
Bytes damagedLevels() {
  // x, y, angle, type, flags: an imp of each group, a multiplayer-only shotgun,
  // a blue key, a medikit, a start.
  const Bytes things =
      words({0,    0,    0,  1,  7, 64, 64, 90,           3001, 1, -64 & 0xFFFF, 64, 0, 3001, 4, 128, -32 & 0xFFFF, 0,
             2001, 0x17, 32, 32, 0, 5,  7,  -96 & 0xFFFF, 0,    0, 2012,         6});
  const Bytes vertexes = words({0, 0, 256, 0, 256, 256, 0, 256, 128, 128, -200 & 0xFFFF, -300 & 0xFFFF});
  // v1, v2, flags, special, tag, right, left: one-sided, two-sided, exit,
  // secret exit, teleporter, crusher.
  const Bytes linedefs = words({0, 1, 1, 0,  0, 0, 0xFFFF, 1, 2, 4, 0,  0, 1, 2,      2, 3, 1, 11, 0, 0, 0xFFFF,
                                3, 0, 1, 51, 0, 3, 0xFFFF, 0, 4, 4, 97, 1, 0, 0xFFFF, 4, 5, 1, 6,  2, 1, 0xFFFF});
  const Bytes sidedefs = joined({sidedef(0), sidedef(1), sidedef(2), sidedef(0)});
  const Bytes sectors = joined({sector(0), sector(9), sector(7)});
  const Bytes broken =
      words({0, 1, 1, 0, 0, 0, 0xFFFF, 1, 9, 1, 0, 0, 1, 0xFFFF, 2, 3, 4, 0, 0, 7, 3, 3, 0, 1, 0, 0, 2, 0xFFFF});
  Bytes wad = WadBuilder()
                  .lump("MAP01")
                  .lump("THINGS", things)
                  .lump("LINEDEFS", linedefs)
                  .lump("SIDEDEFS", sidedefs)
                  .lump("VERTEXES", vertexes)
                  .lump("SECTORS", sectors)
                  .lump("MAP02")
                  .lump("THINGS", things)
                  .lump("LINEDEFS", broken)
                  .lump("SIDEDEFS", sidedefs)
                  .lump("VERTEXES", vertexes)
                  .lump("SECTORS", joined({sector(9), sector(0)}))
                  .lump("MAP03")
                  .lump("THINGS", things)
                  .lump("LINEDEFS", linedefs)
                  .lump("SIDEDEFS", sidedefs)
                  .lump("SECTORS", sectors)
                  .lump("VERTEXES", vertexes)
                  .lump("MAP04")
                  .lump("THINGS", things)
                  .lump("LINEDEFS", linedefs)
                  .lump("SIDEDEFS", sidedefs)
                  .lump("VERTEXES", vertexes)
                  .lump("SECTORS", sectors)
                  .build();
  const auto u32 = [&](std::size_t at) {
    return static_cast<std::int32_t>(wad[at] | wad[at + 1] << 8 | wad[at + 2] << 16 | wad[at + 3] << 24);
  };
  const auto directory = static_cast<std::size_t>(u32(8));
  putS32(wad, directory + 16 * 17 + 4, 1 << 20);                                 // MAP03's VERTEXES size
  putS32(wad, directory + 16 * 20, static_cast<std::int32_t>(wad.size()) + 64);  // MAP04's LINEDEFS offset
  return wad;
}

// Made with `maplog --format html /usr/share/games/doom/freedoom2.wad` of
// commit ef574e2 (the page writer before its text and reads were reworked),
// measured by fnv1a64 above; freedoom2.wad of Debian's freedoom 0.12.1.
TEST(PageBytes, FreedoomPageIsTheSameByteForByte) {
  const std::string wad = "/usr/share/games/doom/freedoom2.wad";
  if (access(wad.c_str(), R_OK) != 0) GTEST_SKIP() << wad << " is not installed";
  // Another release of the file makes another page.
  if (std::filesystem::file_size(wad) != 28544136U) GTEST_SKIP() << wad << " is not freedoom 0.12.1's";
  expectPage(runProgram(maplogPath(), "", "/", 120.0, {"--format", "html", wad}), {2694111, 0xecbce4a2356ff5});
}

// Made the same way, by `maplog --format html wads` run in the test's folder
// (the page names the folder as given), of the answer fixtures and the
// damaged levels above.
TEST(PageBytes, PageOfMadeAndDamagedLevelsIsTheSameByteForByte) {
  const TempDir dir;
  const std::string wads = dir.file("wads");
  std::filesystem::create_directories(wads);
  writeAnswerFixtures(wads);
  writeFile(wads + "/damaged.wad", damagedLevels());
  expectPage(runProgram(maplogPath(), "", dir.path(), 120.0, {"--format", "html", "wads"}),
             {199364, 0x3e0b36bdb48fdfbe});
}

// A WAD given alone is read on the writing thread; given with others, on
// another thread, its section numbered by the writer only as it goes out.
// The damaged file's section must be the same either way.
TEST(PageBytes, AFileAloneAndAmongOthersGivesTheSameSection) {
  const TempDir dir;
  writeFile(dir.file("damaged.wad"), damagedLevels());
  const auto section = [](const std::string& page) {
    const std::size_t start = page.find("<section class=\"wad\" id=\"f0\"");
    const std::size_t end = page.find("</section>", start);
    return start == std::string::npos || end == std::string::npos ? std::string() : page.substr(start, end - start);
  };
  const ProgramRun alone = runProgram(maplogPath(), "", dir.path(), 120.0, {"--format", "html", "damaged.wad"});
  const ProgramRun twice =
      runProgram(maplogPath(), "", dir.path(), 120.0, {"--format", "html", "damaged.wad", "damaged.wad"});
  ASSERT_EQ(alone.exitStatus, 0) << alone.err;
  ASSERT_EQ(twice.exitStatus, 0) << twice.err;
  const std::string aloneSection = section(alone.out);
  ASSERT_NE(aloneSection.find("MAP04"), std::string::npos);
  EXPECT_EQ(aloneSection, section(twice.out));
}

}  // namespace
}  // namespace maplog::test
