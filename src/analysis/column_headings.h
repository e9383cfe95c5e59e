// The column heading lines over the count rows, and the starts line's labels,
// exactly as each output shows them. Each name takes the four characters of
// its column (the report file's BS column three); the report's screen heads
// PLS as PLM and the viewer heads BS as BOS, as their users have always seen
// them.
#pragma once

#include <string_view>

#include "analysis/thing_table.h"

namespace maplog {

struct SectionHeadings {
  std::string_view reportFile;
  std::string_view reportScreen;
  std::string_view viewer;
};

inline constexpr SectionHeadings kMonsterHeadings{
    " HUM SS  SRG COM IMP DEM SPT LS  CAC HKN BOH ARA PE  REV MAN ARV SPM CYB BS KEE",
    " HUM SS  SRG COM IMP DEM SPT LS  CAC HKN BOH ARA PE  REV MAN ARV SPM CYB BS KEE",
    " HUM SS  SRG COM IMP DEM SPT LS  CAC HKN BOH ARA PE  REV MAN ARV SPM CYB BOS KEE",
};

inline constexpr SectionHeadings kAmmoHeadings{
    " CSW SHT DBL CHG RKL PLS BFG CLP 4SH ROK CEL BAM BSH BRK BCE BPK",
    " CSW SHT DBL CHG RKL PLM BFG CLP 4SH ROK CEL BAM BSH BRK BCE BPK",
    " CSW SHT DBL CHG RKL PLS BFG CLP 4SH ROK CEL BAM BSH BRK BCE BPK",
};

// The report's screen leaves out the three key columns.
inline constexpr SectionHeadings kOtherHeadings{
    " STM MED HEA ARM GRE BLU MEG SOU VUL VIS BER RAD MAP LIT BAR YKE RKE BKE",
    " STM MED HEA ARM GRE BLU MEG SOU VUL VIS BER RAD MAP LIT BAR",
    " STM MED HEA ARM GRE BLU MEG SOU VUL VIS BER RAD MAP LIT BAR YKE RKE BKE",
};

constexpr const SectionHeadings& headingsOf(Section section) {
  return section == Section::Monsters ? kMonsterHeadings : section == Section::Ammo ? kAmmoHeadings : kOtherHeadings;
}

// The report's starts line: each start column's number after its label, the
// file's and the screen's labels differing only in the deathmatch colon.
struct StartLabel {
  Column column;
  std::string_view reportFile;
  std::string_view reportScreen;
};

inline constexpr StartLabel kStartLabels[] = {
    {Column::Coop1, " COOP STARTS:  1: ", " COOP STARTS:  1: "},
    {Column::Coop2, " 2: ", " 2: "},
    {Column::Coop3, " 3: ", " 3: "},
    {Column::Coop4, " 4: ", " 4: "},
    {Column::Deathmatch, " DEATHMATCH STARTS: ", " DEATHMATCH STARTS "},
};

}  // namespace maplog
