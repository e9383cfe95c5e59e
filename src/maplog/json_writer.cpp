#include "maplog/json_writer.h"

#include <array>
#include <charconv>
#include <cstring>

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

// The things object holds nearly all of a record's bytes: each key comes from
// a table of ready-made fragments (`,"NAME":`, copied 16 bytes at a time)
// into the group's room.
struct KeyFragment {
  std::array<char, 16> bytes{};
  std::size_t size = 0;
};

constexpr std::array<KeyFragment, kColumnCount> kThingKeys = [] {
  std::array<KeyFragment, kColumnCount> keys{};
  for (std::size_t c = 0; c < keys.size(); ++c) {
    KeyFragment& key = keys[c];
    key.bytes[key.size++] = c == 0 ? '{' : ',';
    key.bytes[key.size++] = '"';
    for (const char ch : kThingColumns[c].name) key.bytes[key.size++] = ch;
    key.bytes[key.size++] = '"';
    key.bytes[key.size++] = ':';
  }
  return keys;
}();

// Room for every key's full 16 bytes and a number, and the brace.
constexpr std::size_t kThingsRoom = kColumnCount * (16 + JsonRoom::kNumberRoom) + 1;
// A group's room besides its things and its ratio digits: its name, the
// fixed keys (some 120 bytes), five numbers and the longest ratio kind.
constexpr std::size_t kGroupRoom = kThingsRoom + 256;
// The linedef and sector objects: their keys (some 130 bytes), seven numbers.
constexpr std::size_t kLinesAndSectorsRoom = 320;

void appendThings(JsonRoom& room, const GroupTally& tally) {
  for (std::size_t c = 0; c < kThingKeys.size(); ++c) {
    char*& at = room.at();
    std::memcpy(at, kThingKeys[c].bytes.data(), kThingKeys[c].bytes.size());
    at += kThingKeys[c].size;
    room.number(tally.counts[c]);
  }
  room.put('}');
}

void appendGroup(std::string& out, const GroupFigures& group, bool first) {
  const std::optional<std::string> ratio = ratioDigits(group.derived);
  JsonRoom room(out, kGroupRoom + (ratio ? ratio->size() : 0));
  if (!first) room.put(',');
  room.put('"');
  room.text(groupName(group.group));
  room.literal("\":{\"things\":");
  appendThings(room, group.tally);
  room.literal(",\"monsters\":");
  room.number(monsterCount(group.tally));
  room.literal(",\"health_percent\":");
  room.number(group.derived.health);
  room.literal(",\"armor_percent\":");
  room.number(group.derived.armour);
  room.literal(",\"monster_total\":");
  room.number(monsterTotalOf(group.derived));
  room.literal(",\"firepower_total\":");
  room.number(firepowerTotalOf(group.derived));
  room.literal(",\"ratio\":");
  // The report's own digits, unquoted: a JSON number that reads back as the
  // value the report shows.
  if (ratio) {
    room.text(*ratio);
  } else {
    room.literal("null");
  }
  room.literal(",\"ratio_kind\":\"");
  room.text(ratioKindName(group.derived.kind));
  room.literal("\"}");
}

// `"groups":{...},"linedefs":{...},"sectors":{...}`: a counted level's
// figures, and its extended figures in the same shape.
void appendFigures(std::string& out, const std::vector<GroupFigures>& groups, const LinedefTally& linedefs,
                   const SectorTally& sectors) {
  out.append("\"groups\":{");
  for (std::size_t g = 0; g < groups.size(); ++g) appendGroup(out, groups[g], g == 0);
  JsonRoom room(out, kLinesAndSectorsRoom);
  room.literal("},\"linedefs\":{\"exits\":");
  room.number(linedefs.exits);
  room.literal(",\"secret_exits\":");
  room.number(linedefs.secretExits);
  room.literal(",\"crushers\":");
  room.number(linedefs.crushers);
  room.literal(",\"teleporters\":");
  room.number(linedefs.teleporters);
  room.literal("},\"sectors\":{\"ends\":");
  room.number(sectors.ends);
  room.literal(",\"secrets\":");
  room.number(sectors.secrets);
  room.literal(",\"damage_areas\":");
  room.number(sectors.damageAreas);
  room.put('}');
}

void appendLevelRecord(std::string& out, std::string_view head, const LevelFigures& level) {
  out.append(head);
  appendOptionalString(out, "level", level.name);
  out.append(",\"format\":\"");
  out.append(formatName(level.format));
  out.append("\",\"counted\":");
  if (!level.counted) {
    // A level that was not counted (a level for another game, a UDMF
    // namespace that is not counted) has no figures: groups, linedefs,
    // sectors, reject_bytes and extended are all null, and uncounted_reason
    // says why.
    out.append("false,\"groups\":null,\"linedefs\":null,\"sectors\":null,\"reject_bytes\":null,");
    appendJsonKey(out, "uncounted_reason");
    appendJsonString(out, level.uncountedReason);
    out.append(",\"extended\":null}\n");
    return;
  }
  out.append("true,");
  appendFigures(out, level.groups, level.linedefs, level.sectors);
  out.append(",\"reject_bytes\":");
  appendJsonNumber(out, level.rejectBytes);
  out.append(",\"uncounted_reason\":null,\"extended\":");
  if (level.extended) {
    out.push_back('{');
    appendFigures(out, level.extended->groups, level.extended->linedefs, level.extended->sectors);
    out.push_back('}');
  } else {
    out.append("null");
  }
  out.append("}\n");
}

}  // namespace

void appendJsonFileRecord(std::string& out, const WadFigures& figures, bool hash) {
  if (figures.error) {
    // An unreadable file or member: its error record and nothing else.
    appendHead(out, "error", figures);
    out.push_back(',');
    appendJsonKey(out, "error");
    appendJsonString(out, *figures.error);
    out.append("}\n");
    return;
  }
  appendFileRecord(out, figures, hash);
}

std::string jsonLevelHead(const WadFigures& figures) {
  std::string head;
  appendHead(head, "level", figures);
  return head;
}

void appendJsonLevelRecord(std::string& out, std::string_view head, const LevelFigures& level) {
  appendLevelRecord(out, head, level);
}

void appendJsonLevelRecord(std::string& out, const WadFigures& figures, const LevelFigures& level) {
  appendLevelRecord(out, jsonLevelHead(figures), level);
}

void appendJsonRecords(std::string& out, const WadFigures& figures, bool hash) {
  // A group takes some 700 bytes with small counts, and the extended figures
  // repeat the groups: room for most files' whole output at once, and no
  // more. A buffer used again (maplog's writer hands its buffers back to the
  // reading threads) already has the room, and this costs nothing.
  if (!figures.error) out.reserve(out.size() + 512 + figures.levels.size() * 4500);
  appendJsonFileRecord(out, figures, hash);
  if (figures.error || figures.levels.empty()) return;
  const std::string head = jsonLevelHead(figures);
  for (const LevelFigures& level : figures.levels) appendLevelRecord(out, head, level);
}

void JsonWriter::appendLevel(std::string& out, const WadFigures& figures, const LevelFigures& level) {
  // Every level record of a file starts alike: its head is made once a file.
  if (!haveHead_ || headPath_ != figures.path || headMember_ != figures.member) {
    levelHead_ = jsonLevelHead(figures);
    headPath_ = figures.path;
    headMember_ = figures.member;
    haveHead_ = true;
  }
  appendLevelRecord(out, levelHead_, level);
}

std::string jsonRecords(const WadFigures& figures, bool hash) {
  std::string out;
  appendJsonRecords(out, figures, hash);
  return out;
}

}  // namespace maplog
