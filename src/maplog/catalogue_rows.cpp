/*
 * Turns each level into one run of bytes and reads such runs back. Writing puts a fixed-size head
 * first, then the texts and group rows whose sizes and numbers the head holds, so a level's length
 * can be worked out from its head alone. The splitting and joining of pieces rest on that length,
 * and the reader on taking the parts in exactly the order they were appended. A change to that
 * order or to the head must therefore be made in the writer, the size sum and the reader together.
 */
#include "maplog/catalogue_rows.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <type_traits>
#include <vector>

#include "maplog/catalogue_store.h"
#include "maplog/figure_fields.h"
#include "maplog/safe_text.h"

namespace maplog {
namespace {

// Rows are copied as raw bytes both ways, which C++ allows only for trivially copyable types; a
// std::string member, say, would stop the build here.
static_assert(std::is_trivially_copyable_v<GroupRowValues> && std::is_trivially_copyable_v<LevelRowValues>);

bool hasEveryGroupInOrder(const std::vector<GroupFigures>& groups) {
  if (groups.size() != std::size(kGroups)) return false;
  for (std::size_t i = 0; i < groups.size(); ++i) {
    if (groups[i].group != kGroups[i]) return false;
  }
  return true;
}

template <typename T>
void appendPlain(std::string& out, const T& value) {
  out.append(reinterpret_cast<const char*>(&value), sizeof value);
}

// An absent optional is stored as 0 with its flag false, so a reader must look at the flag: 0 can
// also be a real value.
void appendGroupRow(std::string& out, const GroupFigures& group, bool multiplayer) {
  GroupRowValues row{};
  row.counts = group.tally.counts;
  row.monsters = monsterCount(group.tally);
  row.health = group.derived.health;
  row.armour = group.derived.armour;
  const std::optional<std::int64_t> monsterTotal = monsterTotalOf(group.derived);
  const std::optional<std::int64_t> firepowerTotal = firepowerTotalOf(group.derived);
  const std::optional<double> ratio = catalogueRatio(group.derived);
  row.hasMonsterTotal = monsterTotal.has_value();
  row.monsterTotal = monsterTotal.value_or(0);
  row.hasFirepowerTotal = firepowerTotal.has_value();
  row.firepowerTotal = firepowerTotal.value_or(0);
  row.hasRatio = ratio.has_value();
  row.ratio = ratio.value_or(0);
  row.group = group.group;
  row.ratioKind = group.derived.kind;
  row.multiplayer = multiplayer;
  appendPlain(out, row);
}

}  // namespace

void appendLevelRows(std::string& out, const LevelFigures& level, bool multiplayer) {
  LevelRowValues head{};
  head.format = level.format;
  head.counted = level.counted;
  head.multiplayer = multiplayer;
  head.hasName = level.name.has_value();
  std::string nameText;
  if (level.name) appendUtf8Mended(nameText, *level.name);
  // Mending can change the length, so the text and the exact bytes each have a size of their own.
  head.nameTextSize = static_cast<std::uint32_t>(nameText.size());
  head.nameBytesSize = static_cast<std::uint32_t>(level.name ? level.name->size() : 0);
  const std::string_view reason = level.counted ? std::string_view() : std::string_view(level.uncountedReason);
  head.reasonSize = static_cast<std::uint32_t>(reason.size());

  std::size_t column = 0;
  // The order of the calls below is the column order. An absent value still moves on a column:
  // without a REJECT size, bit 8 stays clear and the extended exits still land in figures[9]. The
  // calls must number kLevelFigureColumns, as nothing here checks the index.
  const auto figure = [&](std::optional<std::int64_t> value) {
    if (value) {
      head.figures[column] = *value;
      head.present |= std::uint32_t{1} << column;
    }
    ++column;
  };
  const auto counted = [&](std::int64_t value) {
    return level.counted ? std::optional<std::int64_t>(value) : std::nullopt;
  };
  figure(counted(level.linedefs.exits));
  figure(counted(level.linedefs.secretExits));
  figure(counted(level.linedefs.crushers));
  figure(counted(level.linedefs.teleporters));
  // `sectors` belongs to the asked answer, so the two swap to keep the single-player ends first.
  // Asked for multiplayer with 2 ends there and 1 in the other answer, columns 4 and 5 get 1 and
  // 2.
  figure(counted(multiplayer ? level.otherAnswerSectors.ends : level.sectors.ends));
  figure(counted(multiplayer ? level.sectors.ends : level.otherAnswerSectors.ends));
  figure(counted(level.sectors.secrets));
  figure(counted(level.sectors.damageAreas));
  figure(level.counted ? level.rejectBytes : std::nullopt);
  // The extended figures of each answer, when the level has them.
  const std::optional<ExtendedFigures>& single = multiplayer ? level.otherAnswerExtended : level.extended;
  const std::optional<ExtendedFigures>& multi = multiplayer ? level.extended : level.otherAnswerExtended;
  const std::optional<ExtendedFigures>& either = level.extended ? level.extended : level.otherAnswerExtended;
  const auto ext = [&](const std::optional<ExtendedFigures>& figures, auto field) {
    figure(figures ? std::optional<std::int64_t>(field(*figures)) : std::nullopt);
  };
  ext(either, [](const ExtendedFigures& e) { return e.linedefs.exits; });
  ext(either, [](const ExtendedFigures& e) { return e.linedefs.secretExits; });
  ext(either, [](const ExtendedFigures& e) { return e.linedefs.crushers; });
  ext(either, [](const ExtendedFigures& e) { return e.linedefs.teleporters; });
  ext(single, [](const ExtendedFigures& e) { return e.sectors.ends; });
  ext(multi, [](const ExtendedFigures& e) { return e.sectors.ends; });
  ext(either, [](const ExtendedFigures& e) { return e.sectors.secrets; });
  ext(either, [](const ExtendedFigures& e) { return e.sectors.damageAreas; });

  // Extended groups only where they count differently; the view
  // extended_groups gives the report's rows for the rest.
  std::vector<std::pair<const GroupFigures*, bool>> differing;
  if (level.counted) {
    head.groups = static_cast<std::uint32_t>(level.groups.size() + level.otherAnswerGroups.size());
    head.sixInOrder = hasEveryGroupInOrder(level.groups) && hasEveryGroupInOrder(level.otherAnswerGroups);
    // A group also differs when the report has no row for it. The pointers kept lead into `level`,
    // which outlives their use below.
    const auto findDiffering = [&](const std::optional<ExtendedFigures>& extended,
                                   const std::vector<GroupFigures>& report, bool answer) {
      if (!extended) return;
      for (const GroupFigures& group : extended->groups) {
        const bool same = std::any_of(report.begin(), report.end(), [&](const GroupFigures& r) {
          return r.group == group.group && r.tally.counts == group.tally.counts;
        });
        if (!same) differing.emplace_back(&group, answer);
      }
    };
    findDiffering(level.extended, level.groups, multiplayer);
    findDiffering(level.otherAnswerExtended, level.otherAnswerGroups, !multiplayer);
    head.extended = static_cast<std::uint32_t>(differing.size());
  }

  // The head goes first but needs every size and count, hence the work above before anything is
  // appended.
  appendPlain(out, head);
  out.append(nameText);
  if (level.name) out.append(*level.name);
  out.append(reason);
  // The head's two row counts are still 0 here, so its level rightly ends after the reason.
  if (!level.counted) return;
  for (const GroupFigures& group : level.groups) appendGroupRow(out, group, multiplayer);
  for (const GroupFigures& group : level.otherAnswerGroups) appendGroupRow(out, group, !multiplayer);
  for (const auto& [group, answer] : differing) appendGroupRow(out, *group, answer);
}

namespace {

// A level's bytes, head and all, as its head gives them.
std::size_t levelSize(const LevelRowValues& head) {
  return sizeof head + head.nameTextSize + head.nameBytesSize + head.reasonSize +
         (std::size_t{head.groups} + head.extended) * sizeof(GroupRowValues);
}

}  // namespace

// Stops at the first level whose head or body is incomplete: of levels of 300 and 500 bytes cut at
// 700, it gives 300.
std::size_t wholeLevelsSize(std::string_view bytes) {
  std::size_t at = 0;
  LevelRowValues head;
  while (bytes.size() - at >= sizeof head) {
    // Copied out, not cast in place, since texts of any length leave the next head at any
    // alignment.
    std::memcpy(&head, bytes.data() + at, sizeof head);
    const std::size_t size = levelSize(head);
    if (bytes.size() - at < size) break;
    at += size;
  }
  return at;
}

// `cut_` never holds more than one level, so the subtraction below cannot wrap. Until the head is
// complete only the head is wanted; the one recursive call then takes the body.
std::size_t LevelRowsJoiner::complete(std::string_view piece) {
  std::size_t wanted = sizeof(LevelRowValues);
  if (cut_.size() >= wanted) {
    LevelRowValues head;
    std::memcpy(&head, cut_.data(), sizeof head);
    wanted = levelSize(head);
  }
  const std::size_t taken = std::min(piece.size(), wanted - cut_.size());
  cut_.append(piece.substr(0, taken));
  // A head just completed tells the rest of its level's size.
  if (taken < piece.size() && cut_.size() == sizeof(LevelRowValues) && !cutIsWhole()) {
    return taken + complete(piece.substr(taken));
  }
  return taken;
}

// The empty case is excluded because its whole size, 0, would equal its length.
bool LevelRowsJoiner::cutIsWhole() const { return !cut_.empty() && wholeLevelsSize(cut_) == cut_.size(); }

void LevelRowsReader::take(void* into, std::size_t size) {
  if (bytes_.size() - at_ < size) throw std::logic_error("catalogue rows: cut short");
  std::memcpy(into, bytes_.data() + at_, size);
  at_ += size;
}

// The view points into the caller's buffer, which must outlive it.
std::string_view LevelRowsReader::takeText(std::size_t size) {
  if (bytes_.size() - at_ < size) throw std::logic_error("catalogue rows: a text cut short");
  const std::string_view text = bytes_.substr(at_, size);
  at_ += size;
  return text;
}

// The caller must read `groups` plus `extended` rows before calling again, or a group row would be
// taken for a head. The reference returned is overwritten by the next call.
const LevelRowValues& LevelRowsReader::nextLevel() {
  take(&level_, sizeof level_);
  nameText_ = takeText(level_.nameTextSize);
  nameBytes_ = takeText(level_.nameBytesSize);
  reason_ = takeText(level_.reasonSize);
  return level_;
}

std::optional<std::string_view> LevelRowsReader::nameText() const {
  // The flag tells an empty name from none, as both have size 0.
  return level_.hasName ? std::optional<std::string_view>(nameText_) : std::nullopt;
}

std::optional<std::string_view> LevelRowsReader::nameBytes() const {
  return level_.hasName ? std::optional<std::string_view>(nameBytes_) : std::nullopt;
}

std::optional<std::string_view> LevelRowsReader::reason() const {
  return level_.counted ? std::nullopt : std::optional<std::string_view>(reason_);
}

// Each call reuses the same row, so copy what must last beyond the next one.
const GroupRowValues& LevelRowsReader::nextGroup() {
  take(&group_, sizeof group_);
  return group_;
}

}  // namespace maplog
