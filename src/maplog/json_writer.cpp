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

// The things object holds nearly all of a record's bytes, so it is written
// through a pointer into room made for it at once, each key from a table of
// ready-made fragments (`,"NAME":`, copied 16 bytes at a time), then trimmed
// to what was written.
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

// Room for every key's full 16 bytes and a 20-character number, and the brace.
constexpr std::size_t kThingsBound = kColumnCount * (16 + 20) + 1;

void appendThings(std::string& out, const GroupTally& tally) {
  const std::size_t start = out.size();
  out.resize(start + kThingsBound);
  char* p = out.data() + start;
  char* const limit = out.data() + out.size();
  for (std::size_t c = 0; c < kThingKeys.size(); ++c) {
    std::memcpy(p, kThingKeys[c].bytes.data(), kThingKeys[c].bytes.size());
    p += kThingKeys[c].size;
    const std::int64_t n = tally.counts[c];
    if (n >= 0 && n < 10) {
      *p++ = static_cast<char>('0' + n);  // most counts
    } else {
      p = std::to_chars(p, limit, n).ptr;
    }
  }
  *p++ = '}';
  out.resize(static_cast<std::size_t>(p - out.data()));
}

void appendGroup(std::string& out, const GroupFigures& group) {
  appendJsonKey(out, groupName(group.group));
  out.append("{\"things\":");
  appendThings(out, group.tally);
  out.append(",\"monsters\":");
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

// `"groups":{...},"linedefs":{...},"sectors":{...}`: a counted level's
// figures, and its extended figures in the same shape.
void appendFigures(std::string& out, const std::vector<GroupFigures>& groups, const LinedefTally& linedefs,
                   const SectorTally& sectors) {
  out.append("\"groups\":{");
  for (std::size_t g = 0; g < groups.size(); ++g) {
    if (g > 0) out.push_back(',');
    appendGroup(out, groups[g]);
  }
  out.append("},\"linedefs\":{\"exits\":");
  appendJsonNumber(out, linedefs.exits);
  out.append(",\"secret_exits\":");
  appendJsonNumber(out, linedefs.secretExits);
  out.append(",\"crushers\":");
  appendJsonNumber(out, linedefs.crushers);
  out.append(",\"teleporters\":");
  appendJsonNumber(out, linedefs.teleporters);
  out.append("},\"sectors\":{\"ends\":");
  appendJsonNumber(out, sectors.ends);
  out.append(",\"secrets\":");
  appendJsonNumber(out, sectors.secrets);
  out.append(",\"damage_areas\":");
  appendJsonNumber(out, sectors.damageAreas);
  out.push_back('}');
}

void appendLevelRecord(std::string& out, const WadFigures& figures, const LevelFigures& level) {
  appendHead(out, "level", figures);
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

void appendJsonLevelRecord(std::string& out, const WadFigures& figures, const LevelFigures& level) {
  appendLevelRecord(out, figures, level);
}

void appendJsonRecords(std::string& out, const WadFigures& figures, bool hash) {
  // A group takes some 700 bytes with small counts, and the extended figures
  // repeat the groups: room for most files' whole output at once, and no
  // more. A buffer used again (maplog's writer hands its buffers back to the
  // reading threads) already has the room, and this costs nothing.
  if (!figures.error) out.reserve(out.size() + 512 + figures.levels.size() * 4500);
  appendJsonFileRecord(out, figures, hash);
  if (figures.error) return;
  for (const LevelFigures& level : figures.levels) appendLevelRecord(out, figures, level);
}

std::string jsonRecords(const WadFigures& figures, bool hash) {
  std::string out;
  appendJsonRecords(out, figures, hash);
  return out;
}

}  // namespace maplog
