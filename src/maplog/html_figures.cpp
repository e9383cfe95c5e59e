/*
 * Builds a level's two HTML tables by appending text to the caller's string. Each table gets one
 * body without and one with multiplayer items, and both find a group's numbers through findGroup,
 * which chooses between the level's two stored answers. A group without figures still gets its
 * place, so the layout stays the same whatever was examined.
 */
#include "maplog/html_figures.h"

#include <algorithm>
#include <string>

#include "analysis/derived_figures.h"
#include "maplog/figure_fields.h"
#include "maplog/html_numbers.h"
#include "maplog/html_text.h"

namespace maplog {
namespace {

// The text goes in unescaped, so a caller passes only what is already fit for HTML; the level name
// goes through appendHtmlText instead.
void cell(std::string& out, std::string_view text) {
  out += "<td>";
  out += text;
  out += "</td>";
}

// The cell is made in one buffer and appended once. The number starts at byte 4, over the
// literal's terminator, and the size covers the longest case: 4 + 20 + 5 = 29 bytes.
void cell(std::string& out, std::int64_t n) {
  char text[4 + kMaxDecimalBytes + 5] = "<td>";
  char* end = putDecimal(text + 4, n);
  end = std::copy_n("</td>", 5, end);
  out.append(text, end);
}

// The words where a group has no ratio: the page has room to say them whole.
std::string ratioText(const DerivedFigures& d) {
  switch (d.kind) {
    case RatioKind::TimeBased: return "time based";
    case RatioKind::NoMonsters: return "no monsters";
    case RatioKind::Ratio: break;
  }
  return ratioDigits(d).value_or("");
}

void bodyStart(std::string& out, bool multiplayer) {
  out += multiplayer ? "<tbody data-mp=\"1\">" : "<tbody data-mp=\"0\">";
}

void figuresRow(std::string& out, const LevelFigures& level, const SectorTally& sectors, Group group,
                const GroupFigures* g) {
  out += "<tr data-g=\"";
  out += groupName(group).substr(0, 1);
  out += "\">";
  out += "<td>";
  appendHtmlText(out, level.name.value_or(""));
  out += "</td>";
  cell(out, groupName(group));
  // The two cells already written and the 13 spanned here make the 15 columns of kFigureHeadings;
  // a new heading needs this span changed too.
  if (g == nullptr) {
    out += "<td colspan=\"13\">not examined</td></tr>";
    return;
  }
  cell(out, monsterCount(g->tally));
  cell(out, g->derived.health);
  cell(out, g->derived.armour);
  cell(out, ratioText(g->derived));
  cell(out, keyCount(g->tally));
  cell(out, level.linedefs.exits);
  cell(out, level.linedefs.secretExits);
  cell(out, level.linedefs.crushers);
  cell(out, level.linedefs.teleporters);
  cell(out, sectors.ends);
  cell(out, sectors.secrets);
  cell(out, sectors.damageAreas);
  // A present size of 0 prints as 0; the word is for a level with no size at all.
  if (level.rejectBytes) {
    cell(out, *level.rejectBytes);
  } else {
    cell(out, "none");
  }
  out += "</tr>";
}

}  // namespace

const GroupFigures* findGroup(const LevelFigures& level, Group group, bool multiplayer, bool groupsMultiplayer) {
  // Equal answers mean level.groups is the one wanted: with groupsMultiplayer true, asking for
  // false reads otherAnswerGroups. The result points into that vector, so it lasts only while the
  // vector stays unchanged.
  const std::vector<GroupFigures>& groups = multiplayer == groupsMultiplayer ? level.groups : level.otherAnswerGroups;
  for (const GroupFigures& g : groups) {
    if (g.group == group) return &g;
  }
  return nullptr;
}

void appendFiguresTable(std::string& out, const LevelFigures& level, bool groupsMultiplayer) {
  out += "<table class=\"fig\"><thead><tr>";
  for (std::string_view h : kFigureHeadings) {
    out += "<th>";
    out += h;
    out += "</th>";
  }
  out += "</tr></thead>";
  for (bool multiplayer : {false, true}) {
    bodyStart(out, multiplayer);
    // Boss things that count only with multiplayer items make ends, so the
    // sector figures follow the answer too.
    const SectorTally& sectors = multiplayer == groupsMultiplayer ? level.sectors : level.otherAnswerSectors;
    for (Group g : kGroups) figuresRow(out, level, sectors, g, findGroup(level, g, multiplayer, groupsMultiplayer));
    out += "</tbody>";
  }
  out += "</table>";
}

void appendCountsTable(std::string& out, const LevelFigures& level, bool groupsMultiplayer) {
  static constexpr std::array<std::string_view, 4> kSectionNames{"player starts", "monsters", "weapons and ammunition",
                                                                 "other things"};
  out += "<table class=\"cn\"><thead><tr><th>thing</th>";
  for (Group g : kGroups) {
    out += "<th>";
    out += groupName(g);
    out += "</th>";
  }
  out += "</tr></thead>";
  for (bool multiplayer : {false, true}) {
    bodyStart(out, multiplayer);
    // Looked up once per body and indexed by the group's value, which must lie in 0 to 2; a null
    // entry prints as a dash.
    std::array<const GroupFigures*, 3> groups{};
    for (Group g : kGroups) groups[static_cast<std::size_t>(g)] = findGroup(level, g, multiplayer, groupsMultiplayer);
    for (int s = 0; s < 4; ++s) {
      const ColumnRange range = sectionColumns(static_cast<Section>(s));
      out += "<tr><th colspan=\"4\">";
      out += kSectionNames[static_cast<std::size_t>(s)];
      out += "</th></tr>";
      // One index serves both the column names and the tally's counts, so the two must keep the
      // same order.
      for (int c = range.first; c < range.first + range.count; ++c) {
        out += "<tr><th>";
        out += kThingColumns[static_cast<std::size_t>(c)].name;
        out += "</th>";
        for (const GroupFigures* g : groups) {
          if (g == nullptr) {
            cell(out, "-");
          } else {
            cell(out, g->tally.counts[static_cast<std::size_t>(c)]);
          }
        }
        out += "</tr>";
      }
    }
    out += "</tbody>";
  }
  out += "</table>";
}

}  // namespace maplog
