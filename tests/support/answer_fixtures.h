// WADs whose levels count differently under the two multiplayer answers:
// bosses that count only in multiplayer games, on their own levels and
// ending the next one, two THINGS lumps in a level, lumps before any marker,
// lumps read in parts, Boom's and MBF's flags, Hexen-format and UDMF levels.
// The tests of everything that holds both answers (the reading, the
// catalogue, the pages) compare them against a run with each answer.
#pragma once

#include <string>
#include <vector>

#include "support/wad_builder.h"

namespace maplog::test {

struct AnswerFixture {
  const char* name;  // what it holds
  Bytes (*make)();
};

const std::vector<AnswerFixture>& answerFixtures();

// Each fixture written into `folder` (which must exist) as f1.wad, f2.wad, ...
// in the order above, so that one run reads them all.
void writeAnswerFixtures(const std::string& folder);

}  // namespace maplog::test
