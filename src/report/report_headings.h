// The column heading lines over the report's count rows, in the report file
// and on MAPLOGR's screen, and the labels of the starts line. Each name takes
// the four characters of its column, the boss brain's BS three. The format is
// fixed: the screen heads the plasma gun's column PLM, and its OTHER heading
// stops before the three key columns, which the screen leaves out.
#pragma once

#include <string_view>

#include "analysis/thing_table.h"

namespace maplog {

struct ReportHeadings {
  std::string_view file;
  std::string_view screen;
};

inline constexpr ReportHeadings kMonsterHeadings{
    " HUM SS  SRG COM IMP DEM SPT LS  CAC HKN BOH ARA PE  REV MAN ARV SPM CYB BS KEE",
    " HUM SS  SRG COM IMP DEM SPT LS  CAC HKN BOH ARA PE  REV MAN ARV SPM CYB BS KEE",
};

inline constexpr ReportHeadings kAmmoHeadings{
    " CSW SHT DBL CHG RKL PLS BFG CLP 4SH ROK CEL BAM BSH BRK BCE BPK",
    " CSW SHT DBL CHG RKL PLM BFG CLP 4SH ROK CEL BAM BSH BRK BCE BPK",
};

inline constexpr ReportHeadings kOtherHeadings{
    " STM MED HEA ARM GRE BLU MEG SOU VUL VIS BER RAD MAP LIT BAR YKE RKE BKE",
    " STM MED HEA ARM GRE BLU MEG SOU VUL VIS BER RAD MAP LIT BAR",
};

constexpr const ReportHeadings& reportHeadingsOf(Section section) {
  return section == Section::Monsters ? kMonsterHeadings : section == Section::Ammo ? kAmmoHeadings : kOtherHeadings;
}

// The starts line: each start column's number after its label, the file's
// and the screen's labels differing only in the deathmatch colon.
struct StartLabel {
  Column column;
  std::string_view file;
  std::string_view screen;
};

inline constexpr StartLabel kStartLabels[] = {
    {Column::Coop1, " COOP STARTS:  1: ", " COOP STARTS:  1: "},
    {Column::Coop2, " 2: ", " 2: "},
    {Column::Coop3, " 3: ", " 3: "},
    {Column::Coop4, " 4: ", " 4: "},
    {Column::Deathmatch, " DEATHMATCH STARTS: ", " DEATHMATCH STARTS "},
};

}  // namespace maplog
