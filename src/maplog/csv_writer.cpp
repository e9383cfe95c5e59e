#include "maplog/csv_writer.h"

#include <algorithm>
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
    "path",
    "member",
    "level",
    "format",
    "counted",
    "group",
    "monsters",
    "health_percent",
    "armor_percent",
    "monster_total",
    "firepower_total",
    "ratio",
    "ratio_kind",
    "linedefs.exits",
    "linedefs.secret_exits",
    "linedefs.crushers",
    "linedefs.teleporters",
    "sectors.ends",
    "sectors.secrets",
    "sectors.damage_areas",
    "reject_bytes",
};
constexpr std::string_view kTrailingColumns[] = {"path_hex", "member_hex", "uncounted_reason", "error"};
// Only with --hash: the file's hashes, after every other column, so that no
// column moves whether they are asked for or not.
constexpr std::string_view kHashColumns[] = {"md5", "sha1"};

// Between the file's own columns (path to counted) and the trailing ones.
constexpr int kFigureColumns = static_cast<int>(std::size(kLeadingColumns)) - 5 + kColumnCount;

void appendField(std::string& out, std::string_view bytes) {
  std::string mended;
  if (!isValidUtf8(bytes)) {
    appendUtf8Mended(mended, bytes);
    bytes = mended;
  }
  const auto special = [](char c) { return c == ',' || c == '"' || c == '\r' || c == '\n'; };
  if (std::none_of(bytes.begin(), bytes.end(), special)) {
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

// The file's own fields, the same in each of its rows, made once: the head
// ("path,member"), the hex columns (",path_hex,member_hex") and, with
// --hash, the hashes that end each row (",md5,sha1"; empty for a file that
// could not be read).
struct FileFields {
  std::string head;
  std::string hex;
  std::string hashes;
};

FileFields fileFields(const WadFigures& figures, bool hashes) {
  FileFields fields;
  if (hashes) {
    fields.hashes.push_back(',');
    if (figures.md5) fields.hashes.append(*figures.md5);
    fields.hashes.push_back(',');
    if (figures.sha1) fields.hashes.append(*figures.sha1);
  }
  appendField(fields.head, figures.path);
  fields.head.push_back(',');
  if (figures.member) appendField(fields.head, *figures.member);
  fields.hex.push_back(',');
  if (!isValidUtf8(figures.path)) fields.hex.append(lowerHex(figures.path));
  fields.hex.push_back(',');
  if (figures.member && !isValidUtf8(*figures.member)) fields.hex.append(lowerHex(*figures.member));
  return fields;
}

void appendLevelColumns(std::string& out, const LevelFigures& level) {
  out.push_back(',');
  if (level.name) appendField(out, *level.name);
  out.push_back(',');
  out.append(formatName(level.format));
  out.append(level.counted ? ",true" : ",false");
}

// A group's figures, then its 59 counts, each after its comma: nearly all of
// a row's bytes, so written through a pointer into room made for them at
// once and trimmed after.
void appendGroupFigures(std::string& out, const LevelFigures& level, const GroupFigures& group) {
  const std::optional<std::string> ratio = ratioDigits(group.derived);
  const std::string_view name = groupName(group.group);
  const std::string_view kind = ratioKindName(group.derived.kind);
  // A comma and the longest number, "-9223372036854775808", for each of the
  // 13 figures and the counts; three commas more and the words.
  constexpr std::size_t kNumberRoom = 21;
  const std::size_t start = out.size();
  out.resize(start + 3 + name.size() + (ratio ? ratio->size() : 0) + kind.size() +
             (13 + group.tally.counts.size()) * kNumberRoom);
  char* p = out.data() + start;
  char* const limit = out.data() + out.size();
  const auto put = [&p](std::string_view text) { p = std::copy(text.begin(), text.end(), p); };
  const auto number = [&p, limit](std::int64_t n) {
    *p++ = ',';
    if (n >= 0 && n < 10) {
      *p++ = static_cast<char>('0' + n);  // most counts
    } else {
      p = std::to_chars(p, limit, n).ptr;
    }
  };
  const auto optionalNumber = [&](const std::optional<std::int64_t>& n) {
    if (n) {
      number(*n);
    } else {
      *p++ = ',';
    }
  };
  *p++ = ',';
  put(name);
  number(monsterCount(group.tally));
  number(group.derived.health);
  number(group.derived.armour);
  optionalNumber(monsterTotalOf(group.derived));
  optionalNumber(firepowerTotalOf(group.derived));
  *p++ = ',';
  if (ratio) put(*ratio);
  *p++ = ',';
  put(kind);
  for (const std::int64_t n :
       {level.linedefs.exits, level.linedefs.secretExits, level.linedefs.crushers, level.linedefs.teleporters,
        level.sectors.ends, level.sectors.secrets, level.sectors.damageAreas}) {
    number(n);
  }
  optionalNumber(level.rejectBytes);
  for (const std::int64_t n : group.tally.counts) number(n);
  out.resize(static_cast<std::size_t>(p - out.data()));
}

void appendEmptyFields(std::string& out, int n) { out.append(static_cast<std::size_t>(n), ','); }

void appendTrailingColumns(std::string& out, const FileFields& fields, std::string_view uncountedReason,
                           const std::optional<std::string>& error) {
  out.append(fields.hex);
  out.push_back(',');
  appendField(out, uncountedReason);
  out.push_back(',');
  if (error) appendField(out, *error);
  out.append(fields.hashes);
  out.append(kRowEnd);
}

}  // namespace

std::string csvHeader(bool hashes) {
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
  for (const std::string_view name : kHashColumns) {
    if (!hashes) break;
    out.append(name);
    out.push_back(',');
  }
  out.pop_back();
  out.append(kRowEnd);
  return out;
}

namespace {

void appendLevelRows(std::string& out, const FileFields& fields, const LevelFigures& level) {
  if (!level.counted || level.groups.empty()) {
    out.append(fields.head);
    appendLevelColumns(out, level);
    appendEmptyFields(out, kFigureColumns);
    appendTrailingColumns(out, fields, level.counted ? "" : level.uncountedReason, std::nullopt);
    return;
  }
  for (const GroupFigures& group : level.groups) {
    out.append(fields.head);
    appendLevelColumns(out, level);
    appendGroupFigures(out, level, group);
    appendTrailingColumns(out, fields, "", std::nullopt);
  }
}

}  // namespace

void appendCsvErrorRow(std::string& out, const WadFigures& figures, bool hashes) {
  if (!figures.error) return;
  const FileFields fields = fileFields(figures, hashes);
  // level, format, counted, and every figure: empty.
  out.append(fields.head);
  appendEmptyFields(out, 3 + kFigureColumns);
  appendTrailingColumns(out, fields, "", figures.error);
}

void appendCsvLevelRows(std::string& out, const WadFigures& figures, const LevelFigures& level, bool hashes) {
  appendLevelRows(out, fileFields(figures, hashes), level);
}

void appendCsvRows(std::string& out, const WadFigures& figures, bool hashes) {
  if (figures.error) {
    appendCsvErrorRow(out, figures, hashes);
    return;
  }
  const FileFields fields = fileFields(figures, hashes);
  out.reserve(out.size() + figures.levels.size() * 3 * 400);
  for (const LevelFigures& level : figures.levels) appendLevelRows(out, fields, level);
}

std::string csvRows(const WadFigures& figures, bool hashes) {
  std::string out;
  appendCsvRows(out, figures, hashes);
  return out;
}

}  // namespace maplog
