#include "maplog/csv_writer.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>

#include "analysis/thing_table.h"
#include "maplog/digit_pairs.h"
#include "maplog/figure_fields.h"
#include "maplog/ratio_text.h"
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

// Appends one text field, quoted only if it needs to be: a,"b" comes out as "a,""b""". Bytes that
// are not valid UTF-8 are mended first, so the output stays valid text; `mended` is declared
// outside the branch because `bytes` may point into it until the end.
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

}  // namespace

CsvFileFields csvFileFields(const WadFigures& figures, bool hashes) {
  CsvFileFields fields;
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

namespace {

void appendLevelColumns(std::string& out, const LevelFigures& level) {
  out.push_back(',');
  if (level.name) appendField(out, *level.name);
  out.push_back(',');
  out.append(formatName(level.format));
  out.append(level.counted ? ",true" : ",false");
}

constexpr std::array<char, 200> kShortDigits = digitPairs(false);

// A group's figures, then its 59 counts, each after its comma: nearly all of
// a row's bytes, so written through a pointer into room made for them at
// once (on the stack, but for a ratio of very many digits) and appended.
void appendGroupFigures(std::string& out, const LevelFigures& level, const GroupFigures& group) {
  // The ratio's digits: nearly every ratio has them from the fast path, with
  // no string made; ratioDigits gives the rest.
  char digits[kRatioDigitsRoom];
  std::optional<std::string> slowDigits;
  const std::optional<std::string_view> ratio = ratioDigitsIn(group.derived, digits, slowDigits);
  const std::string_view name = groupName(group.group);
  const std::string_view kind = ratioKindName(group.derived.kind);
  // A comma and the longest number, "-9223372036854775808", for each of the
  // 13 figures and the counts; three commas more and the words.
  constexpr std::size_t kNumberRoom = 21;
  const std::size_t room = 3 + name.size() + (ratio ? ratio->size() : 0) + kind.size() +
                           (13 + group.tally.counts.size()) * kNumberRoom;
  char stack[2048];
  const bool onStack = room <= sizeof stack;
  const std::size_t start = out.size();
  if (!onStack) out.resize(start + room);
  char* const first = onStack ? stack : out.data() + start;
  char* p = first;
  char* const limit = first + room;
  const auto put = [&p](std::string_view text) { p = std::copy(text.begin(), text.end(), p); };
  const auto number = [&p, limit](std::int64_t n) {
    *p++ = ',';
    const auto small = static_cast<std::uint64_t>(n);
    if (small < 100) {
      // Most counts: two bytes stored, the second past the end for a digit alone.
      std::memcpy(p, &kShortDigits[2 * small], 2);
      p += 1 + static_cast<std::size_t>(small >= 10);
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
  if (onStack) {
    out.append(first, static_cast<std::size_t>(p - first));
  } else {
    out.resize(start + static_cast<std::size_t>(p - first));
  }
}

void appendEmptyFields(std::string& out, int n) { out.append(static_cast<std::size_t>(n), ','); }

void appendTrailingColumns(std::string& out, const CsvFileFields& fields, std::string_view uncountedReason,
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

void appendLevelRows(std::string& out, const CsvFileFields& fields, const LevelFigures& level) {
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
  const CsvFileFields fields = csvFileFields(figures, hashes);
  // level, format, counted, and every figure: empty.
  out.append(fields.head);
  appendEmptyFields(out, 3 + kFigureColumns);
  appendTrailingColumns(out, fields, "", figures.error);
}

void appendCsvLevelRows(std::string& out, const WadFigures& figures, const LevelFigures& level, bool hashes) {
  appendLevelRows(out, csvFileFields(figures, hashes), level);
}

void CsvWriter::appendLevel(std::string& out, const WadFigures& figures, const LevelFigures& level) {
  // Every row of a file starts and ends alike: its fields are made once a file.
  if (!haveFields_ || fieldsPath_ != figures.path || fieldsMember_ != figures.member || fieldsMd5_ != figures.md5 ||
      fieldsSha1_ != figures.sha1) {
    fields_ = csvFileFields(figures, hashes_);
    fieldsPath_ = figures.path;
    fieldsMember_ = figures.member;
    fieldsMd5_ = figures.md5;
    fieldsSha1_ = figures.sha1;
    haveFields_ = true;
  }
  appendLevelRows(out, fields_, level);
}

void appendCsvRows(std::string& out, const WadFigures& figures, bool hashes) {
  if (figures.error) {
    appendCsvErrorRow(out, figures, hashes);
    return;
  }
  const CsvFileFields fields = csvFileFields(figures, hashes);
  out.reserve(out.size() + figures.levels.size() * 3 * 400);
  for (const LevelFigures& level : figures.levels) appendLevelRows(out, fields, level);
}

std::string csvRows(const WadFigures& figures, bool hashes) {
  std::string out;
  appendCsvRows(out, figures, hashes);
  return out;
}

}  // namespace maplog
