// A small page made by the page writer from hand-made figures, for the tests
// that read pages back and the one that loads them in a browser.
#pragma once

#include <string>
#include <vector>

#include "maplog/record_writer.h"
#include "maplog/wad_figures.h"
#include "support/wad_builder.h"

namespace maplog::test {

// Little-endian 16-bit words, as record bytes.
Bytes recordWords(std::initializer_list<std::uint16_t> values);

// One drawn level whose things, counted by hand, give per group and answer
// (easy, medium, hard) monsters 0 0 1 without multiplayer items, 1 1 2 with.
struct DrawnLevel {
  Bytes vertexes;
  Bytes linedefs;
  Bytes things;

  DrawnLevel();
  LevelFigures figures() const;
};

extern const std::string kHostilePath;
extern const std::string kHostileLevel;

// Two files: the first with the drawn level (f0-l0), an undrawn one with a
// hostile name (f0-l1) and a UDMF level (f0-l2); the second unreadable.
std::vector<WadFigures> pageFiles();

std::string page(const std::vector<WadFigures>& files, OutputOptions options = {OutputFormat::Html, {7, false}});

}  // namespace maplog::test
