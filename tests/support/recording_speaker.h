// A speaker that keeps every tone asked of it, for tests of pitch and length
// that the bell byte on the screen cannot show.
#pragma once

#include <utility>
#include <vector>

#include "platform/speaker.h"

namespace maplog::test {

class RecordingSpeaker : public Speaker {
 public:
  void tone(int hertz, int ticks) override { tones.emplace_back(hertz, ticks); }
  std::vector<std::pair<int, int>> tones;  // (hertz, ticks) in order
};

}  // namespace maplog::test
