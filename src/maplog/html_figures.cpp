#include "maplog/html_figures.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include "analysis/derived_figures.h"
#include "analysis/thing_table.h"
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

// `nameCell` is the row's first cell, the level's name escaped once for all six rows.
void figuresRow(std::string& out, const LevelFigures& level, std::string_view nameCell, const SectorTally& sectors,
                Group group, const GroupFigures* g) {
  out += "<tr data-g=\"";
  out += groupName(group).substr(0, 1);
  out += "\">";
  out += nameCell;
  cell(out, groupName(group));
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
  static const std::string head = [] {
    std::string text = "<table class=\"fig\"><thead><tr>";
    for (std::string_view h : kFigureHeadings) {
      text += "<th>";
      text += h;
      text += "</th>";
    }
    return text + "</tr></thead>";
  }();
  out += head;
  std::string nameCell = "<td>";
  appendHtmlText(nameCell, level.name.value_or(""));
  nameCell += "</td>";
  for (bool multiplayer : {false, true}) {
    bodyStart(out, multiplayer);
    // Boss things that count only with multiplayer items make ends, so the
    // sector figures follow the answer too.
    const SectorTally& sectors = multiplayer == groupsMultiplayer ? level.sectors : level.otherAnswerSectors;
    for (Group g : kGroups) {
      figuresRow(out, level, nameCell, sectors, g, findGroup(level, g, multiplayer, groupsMultiplayer));
    }
    out += "</tbody>";
  }
  out += "</table>";
}

namespace {

// The counts table's fixed text, made once: its head, and before each
// column's numbers its section's heading row (where a section starts) and
// its own heading.
struct CountsTablePieces {
  std::string head;
  std::array<std::string, kColumnCount> rowHeads;
};

constexpr std::string_view kCellOpen = "<td>";
constexpr std::string_view kCellClose = "</td>";
constexpr std::string_view kNoGroupCell = "<td>-</td>";
constexpr std::string_view kRowEnd = "</tr>";
constexpr std::string_view kSectionRowOpen = "<tr><th colspan=\"4\">";
constexpr std::string_view kSectionRowClose = "</th></tr>";
constexpr std::string_view kRowHeadOpen = "<tr><th>";
constexpr std::string_view kRowHeadClose = "</th>";
constexpr std::array<std::string_view, 4> kSectionNames{"player starts", "monsters", "weapons and ammunition",
                                                        "other things"};

// The most bytes one body can take, every row counted as if a section's
// heading came before it and its name were the longest: a body is made on
// the stack in this room, where room made in the page's bytes is filled
// (zeroed) first, some 8 KB for each of a page's bodies.
constexpr std::size_t countsBodyRoom() {
  std::size_t longestSection = 0;
  for (std::string_view name : kSectionNames) longestSection = std::max(longestSection, name.size());
  std::size_t longestColumn = 0;
  for (const ThingColumn& column : kThingColumns) longestColumn = std::max(longestColumn, column.name.size());
  constexpr std::size_t kMaxCellBytes = kCellOpen.size() + kMaxDecimalBytes + kCellClose.size();
  const std::size_t row = kSectionRowOpen.size() + longestSection + kSectionRowClose.size() + kRowHeadOpen.size() +
                          longestColumn + kRowHeadClose.size() + kGroups.size() * kMaxCellBytes + kRowEnd.size();
  return std::string_view("<tbody data-mp=\"0\">").size() + kColumnCount * row + std::string_view("</tbody>").size();
}
constexpr std::size_t kCountsBodyRoom = countsBodyRoom();

CountsTablePieces countsTablePieces() {
  CountsTablePieces pieces;
  pieces.head = "<table class=\"cn\"><thead><tr><th>thing</th>";
  for (Group g : kGroups) {
    pieces.head += "<th>";
    pieces.head += groupName(g);
    pieces.head += "</th>";
  }
  pieces.head += "</tr></thead>";
  for (int s = 0; s < 4; ++s) {
    const ColumnRange range = sectionColumns(static_cast<Section>(s));
    for (int c = range.first; c < range.first + range.count; ++c) {
      std::string& head = pieces.rowHeads[static_cast<std::size_t>(c)];
      if (c == range.first) {
        head += kSectionRowOpen;
        head += kSectionNames[static_cast<std::size_t>(s)];
        head += kSectionRowClose;
      }
      head += kRowHeadOpen;
      head += kThingColumns[static_cast<std::size_t>(c)].name;
      head += kRowHeadClose;
    }
  }
  return pieces;
}

char* put(char* at, std::string_view text) { return std::copy(text.begin(), text.end(), at); }

}  // namespace

void appendCountsTable(std::string& out, const LevelFigures& level, bool groupsMultiplayer) {
  static const CountsTablePieces pieces = countsTablePieces();
  out += pieces.head;
  for (bool multiplayer : {false, true}) {
    std::array<const GroupFigures*, 3> groups{};
    for (Group g : kGroups) groups[static_cast<std::size_t>(g)] = findGroup(level, g, multiplayer, groupsMultiplayer);
    // The body written in place in room for its longest text, then appended
    // whole: some 180 numbers with no append of their own.
    std::array<char, kCountsBodyRoom> room;  // left unfilled: only what is written is appended
    char* const first = room.data();
    char* at = put(first, multiplayer ? "<tbody data-mp=\"1\">" : "<tbody data-mp=\"0\">");
    for (int s = 0; s < 4; ++s) {
      const ColumnRange range = sectionColumns(static_cast<Section>(s));
      for (int c = range.first; c < range.first + range.count; ++c) {
        at = put(at, pieces.rowHeads[static_cast<std::size_t>(c)]);
        for (const GroupFigures* g : groups) {
          if (g == nullptr) {
            at = put(at, kNoGroupCell);
          } else {
            at = putDecimal(put(at, kCellOpen), g->tally.counts[static_cast<std::size_t>(c)]);
            at = put(at, kCellClose);
          }
        }
        at = put(at, kRowEnd);
      }
    }
    at = put(at, "</tbody>");
    out.append(first, static_cast<std::size_t>(at - first));
  }
  out += "</table>";
}

}  // namespace maplog
