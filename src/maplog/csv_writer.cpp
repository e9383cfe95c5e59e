#include "maplog/csv_writer.h"

#include <charconv>
#include <cstdint>
#include <optional>
#include <string_view>

#include "analysis/thing_table.h"
#include "maplog/figure_fields.h"
#include "maplog/safe_text.h"

namespace maplog {
namespace {

constexpr std::string_view kRowEnd = "\r\n";

// The columns before the 59 counts and those after them. Each name is the
// JSON field's path within the level record, with the group's key left out
// (the group has a column of its own).
constexpr std::string_view kLeadingColumns[] = {
    "path",          "member",          "level",        "format",         "counted",
    "group",         "monsters",        "health_percent", "armor_percent", "monster_total",
    "firepower_total", "ratio",         "ratio_kind",   "linedefs.exits", "linedefs.secret_exits",
    "linedefs.crushers", "linedefs.teleporters", "sectors.ends", "sectors.secrets", "sectors.damage_areas",
    "reject_bytes",
};
constexpr std::string_view kTrailingColumns[] = {"path_hex", "member_hex", "uncounted_reason", "error"};

// Between the file's own columns (path to counted) and the trailing ones.
constexpr int kFigureColumns = static_cast<int>(std::size(kLeadingColumns)) - 5 + kColumnCount;

void appendField(std::string& out, std::string_view bytes) {
  std::string mended;
  if (!isValidUtf8(bytes)) {
    appendUtf8Mended(mended, bytes);
    bytes = mended;
  }
  if (bytes.find_first_of(",\"\r\n") == std::string_view::npos) {
    out.append(bytes);
    return;
  }
  out.push_back('"');
  for (const char c : bytes) {
    if (c == '"') out.push_back('"');
    out.push_back(c);
  }
  out.push_back('"');
}

void appendNumber(std::string& out, std::int64_t value) {
  char digits[24];
  out.append(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
}

void appendNumber(std::string& out, const std::optional<std::int64_t>& value) {
  if (value) appendNumber(out, *value);
}

// The file's columns that every row of it starts with: path, member.
void appendFileColumns(std::string& out, const WadFigures& figures) {
  appendField(out, figures.path);
  out.push_back(',');
  if (figures.member) appendField(out, *figures.member);
}

void appendLevelColumns(std::string& out, const LevelFigures& level) {
  out.push_back(',');
  if (level.name) appendField(out, *level.name);
  out.push_back(',');
  out.append(formatName(level.format));
  out.append(level.counted ? ",true" : ",false");
}

void appendGroupFigures(std::string& out, const LevelFigures& level, const GroupFigures& group) {
  out.push_back(',');
  out.append(groupName(group.group));
  out.push_back(',');
  appendNumber(out, monsterCount(group.tally));
  out.push_back(',');
  appendNumber(out, group.derived.health);
  out.push_back(',');
  appendNumber(out, group.derived.armour);
  out.push_back(',');
  appendNumber(out, monsterTotalOf(group.derived));
  out.push_back(',');
  appendNumber(out, firepowerTotalOf(group.derived));
  out.push_back(',');
  out.append(ratioDigits(group.derived).value_or(""));
  out.push_back(',');
  out.append(ratioKindName(group.derived.kind));
  for (const std::int64_t n : {level.linedefs.exits, level.linedefs.secretExits, level.linedefs.crushers,
                               level.linedefs.teleporters, level.sectors.ends, level.sectors.secrets,
                               level.sectors.damageAreas}) {
    out.push_back(',');
    appendNumber(out, n);
  }
  out.push_back(',');
  appendNumber(out, level.rejectBytes);
  for (const std::int64_t n : group.tally.counts) {
    out.push_back(',');
    appendNumber(out, n);
  }
}

void appendEmptyFields(std::string& out, int n) { out.append(static_cast<std::size_t>(n), ','); }

void appendTrailingColumns(std::string& out, const WadFigures& figures, std::string_view uncountedReason,
                           const std::optional<std::string>& error) {
  out.push_back(',');
  if (!isValidUtf8(figures.path)) out.append(lowerHex(figures.path));
  out.push_back(',');
  if (figures.member && !isValidUtf8(*figures.member)) out.append(lowerHex(*figures.member));
  out.push_back(',');
  appendField(out, uncountedReason);
  out.push_back(',');
  if (error) appendField(out, *error);
  out.append(kRowEnd);
}

}  // namespace

std::string csvHeader() {
  std::string out;
  for (const std::string_view name : kLeadingColumns) {
    out.append(name);
    out.push_back(',');
  }
  for (const ThingColumn& column : kThingColumns) {
    out.append("things.");
    out.append(column.name);
    out.push_back(',');
  }
  for (const std::string_view name : kTrailingColumns) {
    out.append(name);
    out.push_back(',');
  }
  out.pop_back();
  out.append(kRowEnd);
  return out;
}

std::string csvRows(const WadFigures& figures) {
  std::string out;
  if (figures.error) {
    // level, format, counted, and every figure: empty.
    appendFileColumns(out, figures);
    appendEmptyFields(out, 3 + kFigureColumns);
    appendTrailingColumns(out, figures, "", figures.error);
    return out;
  }
  out.reserve(figures.levels.size() * 3 * 400);
  for (const LevelFigures& level : figures.levels) {
    if (!level.counted || level.groups.empty()) {
      appendFileColumns(out, figures);
      appendLevelColumns(out, level);
      appendEmptyFields(out, kFigureColumns);
      appendTrailingColumns(out, figures, level.counted ? "" : level.uncountedReason, std::nullopt);
      continue;
    }
    for (const GroupFigures& group : level.groups) {
      appendFileColumns(out, figures);
      appendLevelColumns(out, level);
      appendGroupFigures(out, level, group);
      appendTrailingColumns(out, figures, "", std::nullopt);
    }
  }
  return out;
}

}  // namespace maplog
