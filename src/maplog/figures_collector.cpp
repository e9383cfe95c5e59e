#include "maplog/figures_collector.h"

#include "platform/standard_streams.h"

namespace maplog {
namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

bool isLevelMarker(std::string_view name) {
  if (name.size() == 4) return name[0] == 'E' && isDigit(name[1]) && name[2] == 'M' && isDigit(name[3]);
  if (name.size() == 5) return name.substr(0, 3) == "MAP" && isDigit(name[3]) && isDigit(name[4]);
  return false;
}

std::string entryName(const DirEntry& entry) {
  const std::string_view name = entry.nameView();
  return std::string(name.substr(0, name.find('\0')));
}

bool FiguresCollector::entryRead(const DirEntry& entry) {
  ++out_.lumps;
  const std::string name = entryName(entry);
  if (isLevelMarker(name)) {
    finishLevel();
    level_.name = name;
  }
  level_.entries.push_back(entry);
  if (name == "BEHAVIOR") behavior_ = holdsLevelLump_ = true;
  if (name == "TEXTMAP") textmap_ = holdsLevelLump_ = true;
  return true;
}

bool FiguresCollector::things(const ThingTallies& tallies, const FileState&, std::string_view cutNotice) {
  if (!cutNotice.empty()) notice(cutNotice);
  things_ += tallies;
  holdsLevelLump_ = true;
  return true;
}

bool FiguresCollector::linedefs(const LinedefTally& tally) {
  level_.linedefs += tally;
  holdsLevelLump_ = true;
  return true;
}

bool FiguresCollector::sectors(const SectorTally& tally) {
  level_.sectors += tally;
  holdsLevelLump_ = true;
  return true;
}

bool FiguresCollector::reject(std::int32_t size) {
  level_.rejectBytes = level_.rejectBytes.value_or(0) + size;
  holdsLevelLump_ = true;
  return true;
}

void FiguresCollector::finish() { finishLevel(); }

void FiguresCollector::finishLevel() {
  LevelFigures level = std::move(level_);
  const ThingTallies things = things_;
  const bool keep =
      holdsLevelLump_ && (!request_.mapPattern || (level.name && matchesPattern(*request_.mapPattern, *level.name)));
  const bool behavior = behavior_;
  const bool textmap = textmap_;
  level_ = LevelFigures{};
  things_ = ThingTallies{};
  holdsLevelLump_ = behavior_ = textmap_ = false;
  if (!keep) return;

  // The seam where the other level formats are counted: for now they are
  // recognised and left uncounted, since their records are not Doom's.
  if (textmap) {
    level.format = LevelFormat::Udmf;
    level.counted = false;
    level.uncountedReason = "UDMF levels are not counted yet";
  } else if (behavior) {
    level.format = LevelFormat::Hexen;
    level.counted = false;
    level.uncountedReason = "Hexen-format levels are not counted yet";
  }
  if (!level.counted) {
    level.linedefs = {};
    level.sectors = {};
    level.rejectBytes.reset();
  } else {
    for (Group group : kGroups) {
      if (!skillChoiceExamines(request_.choices.skill, group)) continue;
      level.groups.push_back({group, things[group], deriveFigures(things[group])});
    }
  }
  out_.levels.push_back(std::move(level));
}

}  // namespace maplog
