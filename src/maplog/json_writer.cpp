#include "maplog/json_writer.h"

#include "analysis/thing_table.h"
#include "maplog/figure_fields.h"
#include "maplog/json_text.h"
#include "maplog/safe_text.h"

namespace maplog {
namespace {

// `"key":"text"`, and beside it `"key_hex":"..."` with the exact bytes when
// they are not valid UTF-8, so that the mended text loses nothing.
void appendNameWithHex(std::string& out, std::string_view key, std::string_view bytes) {
  appendJsonKey(out, key);
  appendJsonString(out, bytes);
  if (isValidUtf8(bytes)) return;
  out.append(",\"");
  out.append(key);
  out.append("_hex\":\"");
  out.append(lowerHex(bytes));
  out.push_back('"');
}

// The record's head, the same in every record of the file: kind, path, member.
void appendHead(std::string& out, std::string_view kind, const WadFigures& figures) {
  out.append("{\"kind\":\"");
  out.append(kind);
  out.append("\",");
  appendNameWithHex(out, "path", figures.path);
  out.push_back(',');
  if (figures.member) {
    appendNameWithHex(out, "member", *figures.member);
  } else {
    out.append("\"member\":null");
  }
}

void appendOptionalString(std::string& out, std::string_view key, const std::optional<std::string>& text) {
  out.push_back(',');
  appendJsonKey(out, key);
  if (text) {
    appendJsonString(out, *text);
  } else {
    out.append("null");
  }
}

void appendFileRecord(std::string& out, const WadFigures& figures, bool hash) {
  appendHead(out, "file", figures);
  out.append(",\"size\":");
  appendJsonNumber(out, figures.size);
  out.append(",\"wad_type\":");
  appendJsonString(out, figures.wadType);
  out.append(",\"lumps\":");
  appendJsonNumber(out, figures.lumps);
  out.append(",\"notices\":[");
  for (std::size_t i = 0; i < figures.notices.size(); ++i) {
    if (i > 0) out.push_back(',');
    appendJsonString(out, figures.notices[i]);
  }
  out.push_back(']');
  if (hash) {
    appendOptionalString(out, "md5", figures.md5);
    appendOptionalString(out, "sha1", figures.sha1);
  }
  out.append("}\n");
}

void appendGroup(std::string& out, const GroupFigures& group) {
  appendJsonKey(out, groupName(group.group));
  out.append("{\"things\":{");
  for (std::size_t c = 0; c < kThingColumns.size(); ++c) {
    if (c > 0) out.push_back(',');
    appendJsonKey(out, kThingColumns[c].name);
    appendJsonNumber(out, group.tally.counts[c]);
  }
  out.append("},\"monsters\":");
  appendJsonNumber(out, monsterCount(group.tally));
  out.append(",\"health_percent\":");
  appendJsonNumber(out, group.derived.health);
  out.append(",\"armor_percent\":");
  appendJsonNumber(out, group.derived.armour);
  out.append(",\"monster_total\":");
  appendJsonNumber(out, monsterTotalOf(group.derived));
  out.append(",\"firepower_total\":");
  appendJsonNumber(out, firepowerTotalOf(group.derived));
  out.append(",\"ratio\":");
  // The report's own digits, unquoted: a JSON number that reads back as the
  // value the report shows.
  out.append(ratioDigits(group.derived).value_or("null"));
  out.append(",\"ratio_kind\":\"");
  out.append(ratioKindName(group.derived.kind));
  out.append("\"}");
}

void appendLevelRecord(std::string& out, const WadFigures& figures, const LevelFigures& level) {
  appendHead(out, "level", figures);
  appendOptionalString(out, "level", level.name);
  out.append(",\"format\":\"");
  out.append(formatName(level.format));
  out.append("\",\"counted\":");
  if (!level.counted) {
    // A level that was not counted (a Hexen or UDMF level until those formats
    // are counted) has no figures: groups, linedefs, sectors and reject_bytes
    // are all null, and uncounted_reason says why.
    out.append("false,\"groups\":null,\"linedefs\":null,\"sectors\":null,\"reject_bytes\":null,");
    appendJsonKey(out, "uncounted_reason");
    appendJsonString(out, level.uncountedReason);
    out.append("}\n");
    return;
  }
  out.append("true,\"groups\":{");
  for (std::size_t g = 0; g < level.groups.size(); ++g) {
    if (g > 0) out.push_back(',');
    appendGroup(out, level.groups[g]);
  }
  out.append("},\"linedefs\":{\"exits\":");
  appendJsonNumber(out, level.linedefs.exits);
  out.append(",\"secret_exits\":");
  appendJsonNumber(out, level.linedefs.secretExits);
  out.append(",\"crushers\":");
  appendJsonNumber(out, level.linedefs.crushers);
  out.append(",\"teleporters\":");
  appendJsonNumber(out, level.linedefs.teleporters);
  out.append("},\"sectors\":{\"ends\":");
  appendJsonNumber(out, level.sectors.ends);
  out.append(",\"secrets\":");
  appendJsonNumber(out, level.sectors.secrets);
  out.append(",\"damage_areas\":");
  appendJsonNumber(out, level.sectors.damageAreas);
  out.append("},\"reject_bytes\":");
  appendJsonNumber(out, level.rejectBytes);
  out.append(",\"uncounted_reason\":null}\n");
}

}  // namespace

std::string jsonRecords(const WadFigures& figures, bool hash) {
  std::string out;
  if (figures.error) {
    // An unreadable file or member: its error record and nothing else.
    appendHead(out, "error", figures);
    out.push_back(',');
    appendJsonKey(out, "error");
    appendJsonString(out, *figures.error);
    out.append("}\n");
    return out;
  }
  // About 1.5 KiB a group: enough that a level is appended without regrowing.
  out.reserve(512 + figures.levels.size() * 4800);
  appendFileRecord(out, figures, hash);
  for (const LevelFigures& level : figures.levels) appendLevelRecord(out, figures, level);
  return out;
}

}  // namespace maplog
