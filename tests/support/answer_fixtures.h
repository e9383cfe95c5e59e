// WADs whose levels count differently under the two multiplayer answers:
// bosses that count only in multiplayer games, on their own levels and
// ending the next one, two THINGS lumps in a level, lumps before any marker,
// lumps read in parts, Boom's and MBF's flags, Hexen-format and UDMF levels.
// The tests of everything that holds both answers (the reading, the
// catalogue, the pages) compare them against a run with each answer.
#pragma once

#include <vector>

#include "support/wad_builder.h"

namespace maplog::test {

struct AnswerFixture {
  const char* name;  // what it holds
  Bytes (*make)();
};

const std::vector<AnswerFixture>& answerFixtures();

}  // namespace maplog::test
