// Small figures for the writers' tests: a group from a few counts, a level
// from its groups, a file from its levels.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "analysis/derived_figures.h"
#include "maplog/wad_figures.h"

namespace maplog::test {

using Counts = std::initializer_list<std::pair<Column, std::int64_t>>;

inline GroupTally tallyOf(Counts counts) {
  GroupTally tally;
  for (const auto& [column, n] : counts) tally.counts[static_cast<std::size_t>(columnIndex(column))] = n;
  return tally;
}

// A group whose derived figures come from the analysis itself.
inline GroupFigures groupOf(Group group, Counts counts) {
  GroupFigures g;
  g.group = group;
  g.tally = tallyOf(counts);
  g.derived = deriveFigures(g.tally);
  return g;
}

inline LevelFigures levelOf(std::optional<std::string> name, std::vector<GroupFigures> groups) {
  LevelFigures level;
  level.name = std::move(name);
  level.groups = std::move(groups);
  return level;
}

inline WadFigures fileOf(std::string path, std::vector<LevelFigures> levels) {
  WadFigures wad;
  wad.path = std::move(path);
  wad.size = 4096;
  wad.wadType = "PWAD";
  wad.lumps = 11;
  wad.levels = std::move(levels);
  return wad;
}

// A Doom-format MAP01 with only the hard group examined, its linedef, sector
// and reject figures set: the level the JSON and CSV writers' byte tests share.
inline LevelFigures demoDoomLevel() {
  LevelFigures map01 = levelOf("MAP01", {groupOf(Group::Hard, {{Column::Coop1, 1},
                                                               {Column::Deathmatch, 4},
                                                               {Column::HUM, 3},
                                                               {Column::IMP, 2},
                                                               {Column::SHT, 1},
                                                               {Column::CLP, 4},
                                                               {Column::SH4, 2},
                                                               {Column::STM, 2},
                                                               {Column::ARM, 1},
                                                               {Column::YKE, 1}})});
  map01.linedefs = {1, 0, 2, 3};
  map01.sectors = {0, 5, 6};
  map01.rejectBytes = 1234;
  return map01;
}

}  // namespace maplog::test
