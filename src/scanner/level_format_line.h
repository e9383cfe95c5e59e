// The line both dialogue programs show for a level in a format their figures
// are not made for: a BEHAVIOR entry makes the level a Hexen-format level
// (its THINGS and LINEDEFS records are not Doom-format records), a TEXTMAP
// entry a UDMF level (its things are text the walk does not read). The
// report file is the same with or without the line.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "scanner/wad_walk.h"

namespace maplog {

// Watches a walk's entries in directory order. The level is the one the
// latest level marker began (a name with E at 1 and M at 3, or beginning
// with MAP, as the walk takes markers).
class LevelFormatWatch {
 public:
  // The line for this entry, once per level, at the first BEHAVIOR or
  // TEXTMAP entry after the level's marker:
  // "MAP01 IS A HEXEN-FORMAT LEVEL: ITS FIGURES ARE NOT MADE FOR IT".
  std::optional<std::string> entry(const DirEntry& entry);

 private:
  std::string marker_;  // the latest marker's name up to its first NUL, upper case
  bool told_ = false;   // the line for this level has been given
};

}  // namespace maplog
