// What the viewer keeps: the names and the skill choice for the whole run,
// and the choices and file state that every pass starts afresh.
#pragma once

#include <cstdint>
#include <string>

#include "analysis/level_tally.h"

namespace maplog {

enum class ViewSpeed : std::uint8_t { Slow, Medium, Fast };

struct ViewerRun {
  std::string typedName;     // the last file answer, SAME resolved; the path opened
  std::string savedWadName;  // the last file walked to its end; what SAME stands for
  std::string displayName;   // the typed name after its last backslash, upper case
  Choices choices;           // the skill choice lives for the run, multiplayer for a pass
  ViewSpeed speed = ViewSpeed::Slow;
  FileState file;            // level identity and boss flags
};

// The start of every pass: multiplayer off, the view speed back to its first
// value (both are asked again before they are used), level identity and boss
// flags cleared; the names and the skill choice are kept.
inline void startPass(ViewerRun& run) {
  run.choices.multiplayer = false;
  run.speed = ViewSpeed{};
  run.file = FileState{};
}

}  // namespace maplog
