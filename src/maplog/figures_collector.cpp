#include "maplog/figures_collector.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <optional>
#include <utility>

#include "maplog/level_drawing.h"
#include "maplog/level_formats.h"
#include "maplog/level_sink.h"
#include "platform/standard_streams.h"

namespace maplog {
namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The entry's name up to its first NUL, found in the eight bytes read as one
// word (the lowest byte first): the walk offers every entry of the directory.
std::string_view nameUpToNul(const DirEntry& entry) {
  std::uint64_t word = 0;
  std::memcpy(&word, entry.name.data(), sizeof word);
  if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
  // A high bit in each byte that is zero (the lowest such one exactly).
  const std::uint64_t zeros = (word - 0x0101010101010101U) & ~word & 0x8080808080808080U;
  const auto size = static_cast<std::size_t>(std::countr_zero(zeros) / 8);
  return {entry.name.data(), size};
}

// The tallies of a level with no THINGS lump.
const ThingTallies kNoThings{};

constexpr std::string_view kBehavior = "BEHAVIOR";
constexpr std::string_view kTextmap = "TEXTMAP";

// The first two letters, as one number, of the names levelEntry looks at
// but an episode marker's: a map marker's, the walk's lumps', BEHAVIOR's and
// TEXTMAP's.
constexpr std::uint16_t firstTwo(std::string_view name) {
  return static_cast<std::uint16_t>(static_cast<unsigned char>(name[0]) | static_cast<unsigned char>(name[1]) << 8);
}
constexpr std::array<std::uint16_t, kLumpPatterns.size() + 3> kLevelEntryStarts = [] {
  std::array<std::uint16_t, kLumpPatterns.size() + 3> starts{firstTwo("MAP"), firstTwo(kBehavior), firstTwo(kTextmap)};
  for (std::size_t i = 0; i < kLumpPatterns.size(); ++i) starts[3 + i] = firstTwo(kLumpPatterns[i].prefix);
  return starts;
}();

// The first letters of those names and of an episode marker's: about half
// of a directory's entries (its pictures' and sounds', say) are told apart
// by theirs alone, in one lookup.
constexpr std::array<bool, 256> kLevelEntryFirstLetters = [] {
  std::array<bool, 256> letters{};
  for (std::uint16_t start : kLevelEntryStarts) letters[start & 0xFFU] = true;
  letters['E'] = true;
  return letters;
}();

// Whether an entry's name may be one levelEntry looks at: most of a
// directory's entries are told apart by their first two letters (an
// episode marker, E<digit>M<digit>, by its first and third).
bool startsAsLevelEntry(const std::array<char, 8>& name) {
  if (!kLevelEntryFirstLetters[static_cast<unsigned char>(name[0])]) return false;
  if (name[0] == 'E') return name[2] == 'M';
  const std::uint16_t start = firstTwo({name.data(), 2});
  for (std::uint16_t each : kLevelEntryStarts) {
    if (start == each) return true;
  }
  return false;
}

}  // namespace

// The length is tested before any character is indexed, and it must match exactly: E1M1 and MAP01
// pass, while E1M10 and MAP1 do not.
bool isLevelMarker(std::string_view name) {
  if (name.size() == 4) return name[0] == 'E' && isDigit(name[1]) && name[2] == 'M' && isDigit(name[3]);
  if (name.size() == 5) return name.substr(0, 3) == "MAP" && isDigit(name[3]) && isDigit(name[4]);
  return false;
}

std::string entryName(const DirEntry& entry) { return std::string(nameUpToNul(entry)); }

bool FiguresCollector::entryRead(const DirEntry& entry) {
  ++out_.lumps;
  // Only a name that starts as a marker's or one of the lumps levelEntry
  // looks for does can end a level, change the identity or be kept for
  // another format's count: the rest of the directory goes by on its first
  // letters, unless a drawing keeps every entry.
  if (request_.draw || startsAsLevelEntry(entry.name)) levelEntry(entry);
  return true;
}

void FiguresCollector::levelEntry(const DirEntry& entry) {
  const std::string_view name = nameUpToNul(entry);
  if (name.starts_with('E') || name.starts_with('M')) markerLikeEntry(entry, name);
  // Kept are the lumps another format's count reads and, for a drawing, the
  // lumps it draws from, nothing else of the level's entries (a file's last
  // level would hold every lump after it); without a drawing in a list used
  // again level after level.
  if (request_.draw) {
    if (isOtherFormatLump(name) || drawingLumpOf(entry) != DrawingLump::None) level_.entries.push_back(entry);
  } else if (isOtherFormatLump(name)) {
    formatEntries_.push_back(entry);
  }
  if (name == kBehavior) behavior_ = holdsLevelLump_ = true;
  if (name == kTextmap) textmap_ = holdsLevelLump_ = true;
}

void FiguresCollector::markerLikeEntry(const DirEntry& entry, std::string_view name) {
  if (isLevelMarker(name)) {
    finishLevel();
    formatEntries_.clear();
    level_.name = std::string(name);
  }
  applyLevelMarker(entry.nameView(), identity_);
}

bool FiguresCollector::things(const ThingTallies& tallies, const FileState&, std::string_view cutNotice) {
  if (!cutNotice.empty()) notice(cutNotice);
  // A level's first THINGS lump (nearly always its only one) is its tallies.
  if (thingsCounted_) {
    things_ += tallies;
  } else {
    things_ = tallies;
    thingsCounted_ = true;
  }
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
  // The value stays empty until a REJECT entry comes, which keeps a level without one apart from a
  // level whose lump has size 0.
  level_.rejectBytes = level_.rejectBytes.value_or(0) + size;
  holdsLevelLump_ = true;
  return true;
}

void FiguresCollector::finish() { finishLevel(); }

void FiguresCollector::finishLevel() {
  LevelFigures level = std::move(level_);
  // Read until the level is handed on; the next level's first lump replaces them.
  const ThingTallies* things = thingsCounted_ ? &things_ : &kNoThings;
  const LevelLumpCounts& lumps = lumps_.take();
  const LevelCounts& extended = lumps.extended;
  const OtherAnswerCounts& other = lumps.other;
  const bool bothAnswers = request_.bothAnswers;
  const bool keep =
      holdsLevelLump_ && (!request_.mapPattern || (level.name && matchesPattern(*request_.mapPattern, *level.name)));
  const bool behavior = behavior_;
  const bool textmap = textmap_;
  level_ = LevelFigures{};
  thingsCounted_ = false;
  holdsLevelLump_ = behavior_ = textmap_ = false;
  if (!keep) return;

  // The other formats' records are not Doom's: their figures are counted from
  // the lumps by their own rules, in place of what the walk's handlers made,
  // and counted again with the other answer when both are asked for.
  // A Doom-format level's are the walk's own, used where they are.
  // (In the collector's own room, used again level after level: a Doom-format
  // level touches none of it.)
  const LevelCounts* formatCounts = nullptr;
  const LevelCounts* otherCounts = nullptr;
  const std::vector<DirEntry>& entries = request_.draw ? level.entries : formatEntries_;
  if (textmap) {
    level.format = LevelFormat::Udmf;
    formatCounts = &(formatCounts_ = formats_.udmf(entries, request_.choices, identity_));
    if (bothAnswers) otherCounts = &(otherCounts_ = formats_.udmf(entries, lumps_.otherChoices(), identity_));
  } else if (behavior) {
    level.format = LevelFormat::Hexen;
    formatCounts = &(formatCounts_ = formats_.hexen(entries, request_.choices, identity_));
    if (bothAnswers) otherCounts = &(otherCounts_ = formats_.hexen(entries, lumps_.otherChoices(), identity_));
  }
  const LevelCounts& counts = formatCounts ? *formatCounts : extended;
  for (const std::string& line : counts.notices) notice(level.name.value_or("-") + ": " + line);
  if (level.format != LevelFormat::Doom) {
    things = &counts.things;
    level.counted = counts.counted;
    level.uncountedReason = counts.reason;
    level.linedefs = counts.linedefs;
    level.sectors = counts.sectors;
  }
  // The groups go in the room the last level's left, when its sink left it.
  // A group whose counts are those of the same group in `like` (the extended
  // count of most levels is the report's) takes its derived figures from there.
  std::size_t spares = 0;
  const auto groupsOf = [&](const ThingTallies& tallies, const std::vector<GroupFigures>* like = nullptr) {
    std::vector<GroupFigures> groups;
    if (spares < spareGroups_.size()) groups = std::move(spareGroups_[spares++]);
    groups.clear();
    groups.reserve(kGroups.size());
    for (Group group : kGroups) {
      if (!skillChoiceExamines(request_.choices.skill, group)) continue;
      const GroupTally& tally = tallies[group];
      const GroupFigures* same = like != nullptr && groups.size() < like->size() ? &(*like)[groups.size()] : nullptr;
      // Filled where it lies (the figures are some 1.5 KB): not every
      // compiler makes an aggregate from emplace_back's arguments.
      GroupFigures& figures = groups.emplace_back();
      figures.group = group;
      figures.tally = tally;
      if (same != nullptr && same->group == group && same->tally.counts == tally.counts) {
        figures.derived = same->derived;
      } else {
        figures.derived = deriveFigures(tally);
      }
    }
    return groups;
  };
  const auto noGroups = [] { return std::vector<GroupFigures>{}; };
  if (!level.counted) {
    level.linedefs = {};
    level.sectors = {};
    level.rejectBytes.reset();
  } else {
    level.groups = groupsOf(*things);
    if (level.format == LevelFormat::Doom) {
      level.extended = ExtendedFigures{request_.extendedGroups ? groupsOf(counts.things, &level.groups) : noGroups(),
                                       counts.linedefs, counts.sectors};
    } else {
      level.extended =
          ExtendedFigures{request_.extendedGroups ? level.groups : noGroups(), level.linedefs, level.sectors};
    }
  }
  if (bothAnswers) {
    // The linedef figures do not depend on the answer: a Doom-format level's
    // are the asked answer's; another format's come from its second count.
    if (level.format == LevelFormat::Doom) {
      level.otherAnswerGroups = groupsOf(other.things);
      level.otherAnswerSectors = other.sectors;
      level.otherAnswerExtended = ExtendedFigures{
          request_.extendedGroups ? groupsOf(other.extendedThings, &level.otherAnswerGroups) : noGroups(),
          counts.linedefs, other.extendedSectors};
    } else if (otherCounts && otherCounts->counted) {
      level.otherAnswerGroups = groupsOf(otherCounts->things);
      level.otherAnswerSectors = otherCounts->sectors;
      level.otherAnswerExtended = ExtendedFigures{request_.extendedGroups ? level.otherAnswerGroups : noGroups(),
                                                  otherCounts->linedefs, otherCounts->sectors};
    }
  }
  if (request_.levelSink) {
    request_.levelSink->level(out_, std::move(level));
    // A sink that formats the level at once leaves it here: its groups'
    // room is the next level's, without a block made and freed for each.
    spareGroups_[0] = std::move(level.groups);
    if (level.extended) spareGroups_[1] = std::move(level.extended->groups);
  } else {
    out_.levels.push_back(std::move(level));
  }
}

}  // namespace maplog
