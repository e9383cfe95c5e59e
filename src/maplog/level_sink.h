// Where a file's levels go, one at a time, as soon as each is complete, when
// they are not to be kept in WadFigures::levels (the line formats format
// each level at once and drop its figures, so that memory does not grow with
// the levels of one file).
#pragma once

#include "maplog/wad_figures.h"

namespace maplog {

class LevelSink {
 public:
  virtual ~LevelSink() = default;
  // `file` holds the file's path and member (its other facts come later).
  // A sink that keeps the level moves it away; one that is done with it
  // once this returns may leave it as it is, for the caller to drop or to
  // use its room again.
  virtual void level(const WadFigures& file, LevelFigures&& level) = 0;
};

}  // namespace maplog
