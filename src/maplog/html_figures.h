// A level's figures as HTML tables for the pages: the main figures, one row
// per skill group, and the 59 counts, each in one body per multiplayer answer
// so that a page can show the answer chosen.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "maplog/wad_figures.h"

namespace maplog {

// The main figures' headings, in the text format's order.
inline constexpr std::array<std::string_view, 15> kFigureHeadings{
    "level",        "group",    "monsters",    "health %", "armour %", "ratio",           "keys",  "exits",
    "secret exits", "crushers", "teleporters", "ends",     "secrets",  "damaging floors", "reject"};

// The figures of one group under one multiplayer answer, or none when the
// level's figures hold no such group.
const GroupFigures* findGroup(const LevelFigures& level, Group group, bool multiplayer, bool groupsMultiplayer);

// `groupsMultiplayer` is the answer that level.groups was counted with;
// level.otherAnswerGroups and level.otherAnswerSectors hold the other. Each
// appends its table to `out`, the panel's own bytes.
void appendFiguresTable(std::string& out, const LevelFigures& level, bool groupsMultiplayer);
void appendCountsTable(std::string& out, const LevelFigures& level, bool groupsMultiplayer);

}  // namespace maplog
