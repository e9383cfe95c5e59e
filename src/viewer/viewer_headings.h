// The column heading lines over MAPSCOP's cell rows, a name every four
// characters. The format is fixed: the boss brain's column is headed BOS.
#pragma once

#include <string_view>

#include "analysis/thing_table.h"

namespace maplog {

inline constexpr std::string_view kViewerMonsterHeading =
    " HUM SS  SRG COM IMP DEM SPT LS  CAC HKN BOH ARA PE  REV MAN ARV SPM CYB BOS KEE";
inline constexpr std::string_view kViewerAmmoHeading = " CSW SHT DBL CHG RKL PLS BFG CLP 4SH ROK CEL BAM BSH BRK BCE BPK";
inline constexpr std::string_view kViewerOtherHeading =
    " STM MED HEA ARM GRE BLU MEG SOU VUL VIS BER RAD MAP LIT BAR YKE RKE BKE";

constexpr std::string_view viewerHeadingOf(Section section) {
  return section == Section::Monsters ? kViewerMonsterHeading
         : section == Section::Ammo   ? kViewerAmmoHeading
                                      : kViewerOtherHeading;
}

}  // namespace maplog
