// Writes the seed corpus of every fuzz target into the folder given as the
// first argument: well-formed WADs made with the tests' WAD builder, the same
// WADs deliberately broken, listings and answer lines. Run it again and
// commit its output when the seeds should change:
//   build-fuzz/fuzz/fuzz_make_corpus fuzz/corpus
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "support/wad_builder.h"

namespace maplog::fuzz {
namespace {

using namespace std::string_literals;

using test::Bytes;
using test::LinedefRecord;
using test::SectorRecord;
using test::ThingRecord;
using test::WadBuilder;

// The first byte of a report or viewer seed chooses skill and multiplayer:
// skill 1 + b % 7, multiplayer when b >= 128.
std::uint8_t selector(int skill, bool multiplayer) {
  // 133 is the first multiple of 7 at or above 128.
  return static_cast<std::uint8_t>((multiplayer ? 133 : 0) + skill - 1);
}

// Three levels that reach every part of the handlers: monsters, weapons and
// ammunition (a ratio through the scratch file), pick-ups, multiplayer-only
// things, exits, crushers, secret and damaging sectors, and a reject table.
WadBuilder threeLevels() {
  WadBuilder wad;
  wad.identification("IWAD");
  wad.level("E1M1",
            {{1}, {2}, {3}, {4}, {11}, {3004, 7}, {3004, 1}, {9, 6}, {3001, 4}, {3002}, {2001, 7}, {2007},
             {2008}, {2049}, {2011}, {2012}, {2014}, {2015}, {2018}, {3001, 16}, {2035, 23}},
            {{11}, {51}, {56}, {39}, {0}}, {{9}, {7}, {11}, {0}}, 24);
  wad.level("E1M2", {{1}, {3005, 3}, {69}, {2003}, {2010}, {2046}, {2004}, {2047}, {83, 4}}, {{52}, {97}},
            {{5}, {16}}, 8);
  wad.level("MAP07", {{1}, {7}, {16}, {2006}, {17}, {8}, {2019}, {2013}, {2023}}, {{124}, {141}}, {{4}}, 0);
  return wad;
}

Bytes withSelector(std::uint8_t first, const Bytes& image) {
  Bytes out{first};
  out.insert(out.end(), image.begin(), image.end());
  return out;
}

void put(const std::filesystem::path& folder, const std::string& name, const Bytes& bytes) {
  std::filesystem::create_directories(folder);
  test::writeFile((folder / name).string(), bytes);
}

void put(const std::filesystem::path& folder, const std::string& name, std::string_view text) {
  std::filesystem::create_directories(folder);
  test::writeFile((folder / name).string(), text);
}

// Broken forms of one well-formed image, each a damage the walk must survive.
std::vector<std::pair<std::string, Bytes>> brokenImages(const Bytes& good) {
  std::vector<std::pair<std::string, Bytes>> out;
  const auto patched = [&](std::size_t at, std::int32_t value) {
    Bytes b = good;
    test::putS32(b, at, value);
    return b;
  };
  const std::size_t directory = static_cast<std::size_t>(good[8] | good[9] << 8 | good[10] << 16 | good[11] << 24);
  out.emplace_back("count-max", patched(4, 0x7FFFFFFF));
  out.emplace_back("count-negative", patched(4, -5));
  out.emplace_back("offset-negative", patched(8, -16));
  out.emplace_back("offset-past-end", patched(8, 0x7FFFFFF0));
  out.emplace_back("directory-cut", Bytes(good.begin(), good.end() - 24));
  out.emplace_back("lump-past-end", patched(directory + 16, static_cast<std::int32_t>(good.size()) - 4));
  out.emplace_back("lump-size-huge", patched(directory + 16 + 4, 0x7FFFFFFF));
  out.emplace_back("lump-size-negative", patched(directory + 16 + 4, -10));
  out.emplace_back("lump-offset-negative", patched(directory + 16, -100));
  out.emplace_back("header-cut", Bytes(good.begin(), good.begin() + 7));
  return out;
}

void reportSeeds(const std::filesystem::path& folder) {
  const Bytes good = threeLevels().build();
  put(folder, "three-levels-skill7", withSelector(selector(7, false), good));
  put(folder, "three-levels-skill3-multi", withSelector(selector(3, true), good));
  put(folder, "three-levels-skill5", withSelector(selector(5, false), good));
  for (const auto& [name, bytes] : brokenImages(good)) put(folder, name, withSelector(selector(7, true), bytes));

  // Odd names and record remainders: THINGSXY and THINGS with NULs both
  // match, lower case does not; 19 bytes of THINGS are two records.
  WadBuilder odd;
  odd.lump("E3M8").lump("THINGSXY", test::thingsLump({{7}, {3001}}));
  Bytes nineteen = test::thingsLump({{3004}, {2001}});
  nineteen.pop_back();
  odd.lump("things", test::thingsLump({{3004}})).lump("THINGS", nineteen);
  odd.lump("SECTORS", test::sectorsLump({{11}, {9}})).lump(std::string_view("\0REJECT", 7), Bytes(3, 0));
  odd.lump("MAP30").lump("THINGS", test::thingsLump({{88}, {7}, {7}, {7}})).lump("SECTORS", test::sectorsLump({{0}}));
  put(folder, "odd-names-bosses", withSelector(selector(7, false), odd.build()));

  // A ratio of 100 or more is cut in the report's seven-byte field.
  std::vector<ThingRecord> spiders(40, ThingRecord{7});
  put(folder, "big-ratio", withSelector(selector(1, false), WadBuilder().level("E2M2", spiders).build()));

  put(folder, "header-only", withSelector(selector(7, false), WadBuilder().build()));
  put(folder, "one-byte", Bytes{selector(7, false), static_cast<std::uint8_t>('P')});
}

// Viewer seeds: the first byte picks skill, multiplayer and view speed
// (skill 1 + b % 7, multiplayer (b / 7) % 2, speed (b / 14) % 3: slow,
// medium, fast); the second how many pauses pass before QUIT, 255 none.
void viewerSeeds(const std::filesystem::path& folder) {
  const Bytes good = threeLevels().build();
  const auto seed = [](int skill, bool multiplayer, int speed, std::uint8_t enters, const Bytes& image) {
    Bytes out{static_cast<std::uint8_t>(14 * speed + 7 * (multiplayer ? 1 : 0) + skill - 1), enters};
    out.insert(out.end(), image.begin(), image.end());
    return out;
  };
  put(folder, "three-levels-slow", seed(7, false, 0, 255, good));
  put(folder, "three-levels-medium-multi", seed(5, true, 1, 255, good));
  put(folder, "three-levels-fast", seed(4, false, 2, 255, good));
  put(folder, "three-levels-quit-at-pause-9", seed(7, true, 1, 9, good));
  for (const auto& [name, bytes] : brokenImages(good)) put(folder, name, seed(7, false, 2, 255, bytes));
}

void listingSeeds(const std::filesystem::path& folder) {
  put(folder, "dir-w",
      std::string_view("\x05 Volume in drive C is DOOMDISK\r\n Volume Serial Number is 1234-5678\r\n"
                       " Directory of C:\\DOOM\r\n\r\n[.]            [..]           DOOM.WAD       SETUP.EXE"
                       "      E1.WAD\r\n        5 file(s)    12345678 bytes\r\n"));
  put(folder, "dir-s",
      std::string_view("\x20 Directory of C:\\DOOM\r\n\r\nDOOM.WAD       [MAPS]\r\n\r\n Directory of C:\\DOOM\\MAPS\r\n"
                       "\r\nMAP01.WAD      MAP02.WAD\r\n"));
  put(folder, "header-lf-only", std::string_view("\x01 Directory of C:\\X Y\nA.WAD\tB.WAD\r\nC.WAD\n"));
  put(folder, "root-and-case", std::string_view("\x33 directory of c:\\\r\ne1.wad E1.WAD X.WAD.WAD END.WAD"));
  // Words and a folder longer than the short bound the first byte chooses.
  put(folder, "long-words",
      "\x10 Directory of C:\\" + std::string(70, 'D') + "\r\n\r\nA.WAD " + std::string(90, 'B') + ".WAD " +
          std::string(80, '\0') + ".WAX C.WAD\r\n");
}

void lineSeeds(const std::filesystem::path& folder) {
  // First byte: 0 the pure rules line by line, 1 text questions, 2 numbers,
  // 3 prompts over an input that ends in a read error.
  put(folder, "texts", "\x00  report.txt  \n\"a, b\" rest\n1,2\n\"open\n\tQUIT\nSAME\r\n"s);
  put(folder, "numbers", "\x00"
               "7\n-32768\n32768\n2.5\n-2.5\n+.5\n1e3\n 12 \n99999999999999999\n.\n"s);
  put(folder, "ask-text", "\x01,\n\"\"\n\xff\xfe\x80 bad utf-8\nnul \0 inside\nlast"s);
  put(folder, "ask-number", "\x02"
               "abc\n40000\n\n3.49\n7"s);
  put(folder, "read-error", "\x03report.txt\nN\n\x9b" "2J\nTINY.W"s);
}

// TEXTMAP texts: a level of each counted namespace, an unknown one, and the
// faults the reader must place and recover from.
void udmfSeeds(const std::filesystem::path& folder) {
  const std::string things =
      "thing { type = 1; skill1 = true; skill2 = true; skill3 = true; skill4 = true; skill5 = true; single = true; }\n"
      "thing { type = 3004; skill1 = true; single = true; friend = true; }\n"
      "thing { type = 9; skill3 = true; coop = true; dm = true; }\n"
      "thing { type = 88; skill4 = true; single = true; }\n";
  put(folder, "doom",
      "namespace = \"doom\";\nlinedef { special = 197; v1 = 0; v2 = 1; sidefront = 0; }\n"
      "linedef { special = 0x2F80; }\nsector { special = 160; texturefloor = \"FLOOR4_8\"; heightceiling = 128; }\n" +
          things);
  put(folder, "zdoom",
      "namespace = \"zdoom\";\nlinedef { special = 243; playercross = true; }\n"
      "linedef { special = 70; monstercross = true; arg0 = 1; }\nlinedef { special = 200; arg4 = 16; }\n"
      "sector { special = 1024; secret = true; damageamount = 10; }\nvertex { x = -64.0; y = 1.5e2; }\n" +
          things);
  put(folder, "hexen", "namespace = \"hexen\";\nlinedef { special = 74; }\nthing { type = 8020; }\n" + things);
  put(folder, "eternity", "namespace = \"eternity\";\nsector { special = 768; damageamount = 5; }\n" + things);
  put(folder, "unknown-namespace", "namespace = \"strife\";\n" + things);
  put(folder, "faults",
      std::string_view("namespace = \"zdoom\"; // comment\nthing { type 1; skill1 = true }\n/* open comment\n"
                       "sector { special = ; secret = \"unterminated\n} } { = ; 99999999999999999999 0x 1e (x) 'q'"));
}

// Levels of the other formats for the readings that count them (maplog's,
// and the dialogues', which only name them): a Hexen-format level, a UDMF
// level and a Boom level with generalized types.
void otherFormatSeeds(const std::filesystem::path& folder) {
  WadBuilder wad;
  wad.identification("PWAD");
  wad.level("MAP01", {{1}, {3004, 16 | 32 | 7}, {3001, 128 | 7}, {88, 256 | 7}}, {{197}, {0x2F80}, {0x6000 | 0x1000}},
            {{0x80}, {0x1000 | 0x60}}, 4);
  wad.hexenLevel("MAP30", {{1}, {88}, {3004, 0x0007}, {8020}}, {{243}, {200, {1, 8, 8, 0, 16}}, {70, {}, 2 << 10}},
                 {{75}, {0x0600}});
  wad.udmfLevel("MAP31",
                "namespace = \"zdoom\";\nthing { type = 88; skill4 = true; single = true; }\n"
                "linedef { special = 244; } sector { special = 0; secret = true; }\n");
  put(folder, "three-formats-skill7", withSelector(selector(7, false), wad.build()));
  put(folder, "three-formats-skill2-multi", withSelector(selector(2, true), wad.build()));
}

}  // namespace
}  // namespace maplog::fuzz

namespace maplog::fuzz {
namespace {

// Levels with geometry for the pages: a square room and a side room, lines of
// every class, sides facing a secret and a damaging sector, and things of
// every kind with mixed skill and multiplayer flags; then the same level with
// a line whose vertex is missing and with VERTEXES cut in the middle.
void pageSeeds(const std::filesystem::path& folder) {
  const auto words = [](std::initializer_list<std::uint16_t> values) {
    Bytes out;
    for (std::uint16_t v : values) test::appendU16(out, v);
    return out;
  };
  const Bytes vertexes = words({0, 0, 256, 0, 256, 0xFF00, 0, 0xFF00, 512, 64});
  Bytes sidedefs;
  for (std::uint16_t sector : {0, 1, 2}) {
    Bytes side(30, 0);
    test::putU16(side, 28, sector);
    sidedefs.insert(sidedefs.end(), side.begin(), side.end());
  }
  const Bytes linedefs = words({0, 1, 1, 0,  0, 0, 0xFFFF,  1, 2, 4, 0,  0, 0, 1,
                                2, 3, 4, 52, 0, 0, 2,       3, 0, 1, 51, 0, 0, 0xFFFF,
                                0, 4, 1, 97, 0, 2, 0xFFFF,  4, 1, 1, 73, 0, 0, 0xFFFF});
  const Bytes things = words({10, 20, 90, 1, 7,   30, 0xFFC0, 0, 3001, 4,  40, 50, 0, 2012, 0x13,
                              60, 70, 0, 40, 7,   80, 90, 0, 2028, 7,     1, 2, 0, 2022, 0,
                              5, 5, 0, 2001, 0x17, 9, 9, 0, 6, 2,          7, 7, 0, 13, 1});
  const auto level = [&](const Bytes& v, const Bytes& l) {
    return WadBuilder()
        .lump("MAP01")
        .lump("THINGS", things)
        .lump("LINEDEFS", l)
        .lump("SIDEDEFS", sidedefs)
        .lump("VERTEXES", v)
        .lump("SECTORS", test::sectorsLump({{0}, {9}, {16}}))
        .build();
  };
  put(folder, "room", withSelector(selector(7, false), level(vertexes, linedefs)));
  Bytes missing = linedefs;
  test::putU16(missing, 2, 9);  // the first line's end vertex does not exist
  put(folder, "missing-vertex", withSelector(selector(3, true), level(vertexes, missing)));
  const Bytes cut(vertexes.begin(), vertexes.begin() + 7);
  put(folder, "vertexes-cut", withSelector(selector(1, false), level(cut, linedefs)));
}

}  // namespace
}  // namespace maplog::fuzz

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s CORPUS-FOLDER\n", argv[0]);
    return 2;
  }
  const std::filesystem::path root = argv[1];
  maplog::fuzz::reportSeeds(root / "fuzz_report_walk");
  // maplog's reading takes the same selector byte and image.
  maplog::fuzz::reportSeeds(root / "fuzz_maplog_file");
  maplog::fuzz::otherFormatSeeds(root / "fuzz_maplog_file");
  maplog::fuzz::otherFormatSeeds(root / "fuzz_report_walk");
  maplog::fuzz::reportSeeds(root / "fuzz_maplog_page");
  maplog::fuzz::pageSeeds(root / "fuzz_maplog_page");
  maplog::fuzz::otherFormatSeeds(root / "fuzz_maplog_page");
  maplog::fuzz::viewerSeeds(root / "fuzz_viewer_walk");
  maplog::fuzz::listingSeeds(root / "fuzz_listing_scan");
  maplog::fuzz::lineSeeds(root / "fuzz_line_input");
  maplog::fuzz::udmfSeeds(root / "fuzz_udmf_parser");
  return 0;
}
