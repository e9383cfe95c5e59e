/*
 * Builds the figures of a few WADs by hand and renders them through the HTML writer, so that tests
 * can look at the page without scanning a file. DrawnLevel holds raw lump bytes, from which
 * figures makes both the tallies and the drawing. pageFiles puts such levels beside an undrawn
 * one, a UDMF one and a file that failed.
 */
#include "support/page_fixture.h"

#include <memory>

#include "analysis/derived_figures.h"
#include "maplog/html_page.h"
#include "maplog/level_drawing.h"

namespace maplog::test {

Bytes recordWords(std::initializer_list<std::uint16_t> values) {
  Bytes out;
  for (std::uint16_t v : values) appendU16(out, v);
  return out;
}

// The vertexes are the corners of a square of side 128, numbered 0 to 3, so the third line's end,
// 9, does not exist. A line takes seven words and a thing five. Flags 0x17 are 7 plus the
// multiplayer bit 16.
DrawnLevel::DrawnLevel()
    : vertexes(recordWords({0, 0, 128, 0, 128, 128, 0, 128})),
      linedefs(recordWords({0, 1, 1, 0,  0, 0, 0xFFFF,     //
                            1, 2, 4, 52, 0, 0, 0xFFFF,     // an exit
                            2, 9, 1, 0,  0, 0, 0xFFFF})),  // a missing vertex
      things(recordWords({32, 32, 0, 3001, 4,              // imp, hard only
                          64, 64, 0, 3001, 0x17,           // imp, multiplayer only
                          96, 96, 0, 2001, 7,              // shotgun
                          16, 16, 0, 2012, 1,              // medikit, easy only
                          20, 20, 0, 1,    7})) {}         // player 1 start

LevelFigures DrawnLevel::figures() const {
  LevelFigures level;
  level.name = "MAP01";
  // Tallied once for each answer, with fresh tallies and boss flags so that nothing carries over.
  for (bool multiplayer : {false, true}) {
    ThingTallies tallies;
    BossFlags boss;
    tallyThings(things, Choices{7, multiplayer}, {}, tallies, boss);
    for (Group g : kGroups) {
      GroupFigures f{g, tallies[g], deriveFigures(tallies[g])};
      (multiplayer ? level.otherAnswerGroups : level.groups).push_back(f);
    }
  }
  // Set by hand, as the lines are not tallied here: it must match the one exit line, special 52,
  // in linedefs.
  level.linedefs.exits = 1;
  level.rejectBytes = 0;
  LevelLumps lumps;
  lumps.hasVertexes = true;
  lumps.vertexes = vertexes;
  lumps.linedefs = linedefs;
  lumps.things = {things};
  level.drawing = std::make_shared<LevelDrawing>(drawLevel(lumps));
  return level;
}

const std::string kHostilePath = "wads/<b>&\"it's\"\xFF\x01.wad";
// The escape ends at M, no hex digit, which makes seven bytes; the length given must follow any
// change.
const std::string kHostileLevel = std::string("E1\xFEM1<&", 7);

std::vector<WadFigures> pageFiles() {
  const DrawnLevel drawn;
  WadFigures wad;
  wad.path = kHostilePath;
  wad.member = "in\x7Fner.wad";
  wad.wadType = "PWAD";
  wad.size = 1234;
  wad.lumps = 11;
  wad.notices = {"LUMP <SEGS> RUNS PAST THE END & IS CUT"};
  wad.levels.push_back(drawn.figures());
  LevelFigures undrawn = drawn.figures();
  undrawn.name = kHostileLevel;
  // Without lumps there is nothing to draw, yet the level still carries a drawing object.
  undrawn.drawing = std::make_shared<LevelDrawing>(drawLevel(LevelLumps{}));
  wad.levels.push_back(undrawn);
  LevelFigures udmf;
  udmf.name = "MAP02";
  udmf.format = LevelFormat::Udmf;
  udmf.counted = false;
  udmf.uncountedReason = "a UDMF level";
  LevelLumps udmfLumps;
  udmfLumps.format = LevelFormat::Udmf;
  udmf.drawing = std::make_shared<LevelDrawing>(drawLevel(udmfLumps));
  wad.levels.push_back(udmf);

  WadFigures broken;
  broken.path = "gone.wad";
  broken.error = "no such file <here>";
  return {wad, broken};
}

std::string page(const std::vector<WadFigures>& files, OutputOptions options) {
  const std::unique_ptr<RecordWriter> writer = makeHtmlWriter(options);
  // The writer is called in page order: begin, each file, then end.
  std::string out = writer->begin();
  for (const WadFigures& f : files) out += writer->file(f);
  return out + writer->end();
}

}  // namespace maplog::test
