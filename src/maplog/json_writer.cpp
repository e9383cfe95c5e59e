#include "maplog/json_writer.h"

#include <array>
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
// a table of ready-made fragments (`,"NAME":`, copied 16 bytes at a time).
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
constexpr std::size_t kThingsRoom = kColumnCount * (16 + StagedJson::kNumberRoom) + 1;

// The room made in a file's buffer for its level records at the first.
constexpr std::size_t kLevelRecordsRoom = std::size_t{256} << 10;

void appendThings(StagedJson& json, const GroupTally& tally) {
  char*& at = json.room(kThingsRoom);
  for (std::size_t c = 0; c < kThingKeys.size(); ++c) {
    std::memcpy(at, kThingKeys[c].bytes.data(), kThingKeys[c].bytes.size());
    at += kThingKeys[c].size;
    at = StagedJson::writeNumber(at, tally.counts[c]);
  }
  *at++ = '}';
}

void appendGroup(StagedJson& json, const GroupFigures& group) {
  json.put('"');
  json.text(groupName(group.group));
  json.literal("\":{\"things\":");
  appendThings(json, group.tally);
  json.literal(",\"monsters\":");
  json.number(monsterCount(group.tally));
  json.literal(",\"health_percent\":");
  json.number(group.derived.health);
  json.literal(",\"armor_percent\":");
  json.number(group.derived.armour);
  json.literal(",\"monster_total\":");
  json.number(monsterTotalOf(group.derived));
  json.literal(",\"firepower_total\":");
  json.number(firepowerTotalOf(group.derived));
  json.literal(",\"ratio\":");
  // The report's own digits, unquoted: a JSON number that reads back as the
  // value the report shows.
  if (const std::optional<std::string> ratio = ratioDigits(group.derived)) {
    json.text(*ratio);
  } else {
    json.literal("null");
  }
  json.literal(",\"ratio_kind\":\"");
  json.text(ratioKindName(group.derived.kind));
  json.literal("\"}");
}

// `"groups":{...},"linedefs":{...},"sectors":{...}`: a counted level's
// figures, and its extended figures in the same shape.
void appendFigures(StagedJson& json, const std::vector<GroupFigures>& groups, const LinedefTally& linedefs,
                   const SectorTally& sectors) {
  json.literal("\"groups\":{");
  for (std::size_t g = 0; g < groups.size(); ++g) {
    if (g > 0) json.put(',');
    appendGroup(json, groups[g]);
  }
  json.literal("},\"linedefs\":{\"exits\":");
  json.number(linedefs.exits);
  json.literal(",\"secret_exits\":");
  json.number(linedefs.secretExits);
  json.literal(",\"crushers\":");
  json.number(linedefs.crushers);
  json.literal(",\"teleporters\":");
  json.number(linedefs.teleporters);
  json.literal("},\"sectors\":{\"ends\":");
  json.number(sectors.ends);
  json.literal(",\"secrets\":");
  json.number(sectors.secrets);
  json.literal(",\"damage_areas\":");
  json.number(sectors.damageAreas);
  json.put('}');
}

void appendLevelRecord(std::string& out, std::string_view head, const LevelFigures& level) {
  StagedJson json(out);
  json.text(head);
  json.literal(",\"level\":");
  if (level.name) {
    appendJsonString(json.out(), *level.name);
  } else {
    json.literal("null");
  }
  json.literal(",\"format\":\"");
  json.text(formatName(level.format));
  json.literal("\",\"counted\":");
  if (!level.counted) {
    // A level that was not counted (a level for another game, a UDMF
    // namespace that is not counted) has no figures: groups, linedefs,
    // sectors, reject_bytes and extended are all null, and uncounted_reason
    // says why.
    json.literal("false,\"groups\":null,\"linedefs\":null,\"sectors\":null,\"reject_bytes\":null,");
    json.literal("\"uncounted_reason\":");
    appendJsonString(json.out(), level.uncountedReason);
    json.literal(",\"extended\":null}\n");
    return;
  }
  json.literal("true,");
  appendFigures(json, level.groups, level.linedefs, level.sectors);
  json.literal(",\"reject_bytes\":");
  json.number(level.rejectBytes);
  json.literal(",\"uncounted_reason\":null,\"extended\":");
  if (level.extended) {
    json.put('{');
    appendFigures(json, level.extended->groups, level.extended->linedefs, level.extended->sectors);
    json.put('}');
  } else {
    json.literal("null");
  }
  json.literal("}\n");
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
  // A file's level records wait in `out` for its file record: room for some
  // 60 levels at once, so that they are not copied again and again as the
  // buffer grows, each time into memory not yet touched.
  if (out.capacity() < kLevelRecordsRoom) out.reserve(kLevelRecordsRoom);
  appendLevelRecord(out, levelHead_, level);
}

std::string jsonRecords(const WadFigures& figures, bool hash) {
  std::string out;
  appendJsonRecords(out, figures, hash);
  return out;
}

}  // namespace maplog
