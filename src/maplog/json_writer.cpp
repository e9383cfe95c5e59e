#include "maplog/json_writer.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <utility>

#include "analysis/thing_table.h"
#include "maplog/figure_fields.h"
#include "maplog/json_text.h"
#include "maplog/ratio_text.h"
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

// Room for a whole group but its ratio's digits: its things, its six other
// numbers and every fixed piece of text (under 160 bytes).
constexpr std::size_t kGroupRoom = kThingsRoom + 6 * StagedJson::kNumberRoom + 256;

// The room made in a file's buffer for its level records at the first.
constexpr std::size_t kLevelRecordsRoom = std::size_t{256} << 10;

// The things object but its closing brace: the loop over the columns
// unrolled when compiled, so that each key is one or two stores of bytes
// known then (8 or 16 of them, the key's and the zeros after it, which the
// number overwrites) and a size known then, with nothing read from the table.
template <std::size_t... C>
char* putThings(char* at, const GroupTally& tally, std::index_sequence<C...> /*columns*/) {
  ((std::memcpy(at, kThingKeys[C].bytes.data(), kThingKeys[C].size <= 8 ? 8 : 16), at += kThingKeys[C].size,
    at = StagedJson::writeNumber(at, tally.counts[C])),
   ...);
  return at;
}

// A text known when compiled, stored at `at` as one block of its size.
template <std::size_t N>
void put(char*& at, const char (&text)[N]) {
  std::memcpy(at, text, N - 1);
  at += N - 1;
}

void put(char*& at, std::string_view text) {
  std::memcpy(at, text.data(), text.size());
  at += text.size();
}

void putNumber(char*& at, const std::optional<std::int64_t>& value) {
  if (value) {
    at = StagedJson::writeNumber(at, *value);
  } else {
    put(at, "null");
  }
}

// A group's object, written in one run of stores with no check of room
// between its pieces: the group holds nearly all of a record's bytes, and
// its place is kept in a register rather than stored back at each piece.
void appendGroup(StagedJson& json, const GroupFigures& group) {
  // The ratio's digits are made first: their size is the one piece not
  // known beforehand. Nearly every ratio has them from the fast path, here
  // with no string made; ratioDigits gives the rest.
  char digits[kRatioDigitsRoom];
  std::optional<std::string> slowDigits;
  const std::optional<std::string_view> ratio = ratioDigitsIn(group.derived, digits, slowDigits);
  char*& place = json.room(kGroupRoom + (ratio ? ratio->size() : 0));
  char* at = place;
  *at++ = '"';
  put(at, groupName(group.group));
  put(at, "\":{\"things\":");
  at = putThings(at, group.tally, std::make_index_sequence<kColumnCount>{});
  put(at, "},\"monsters\":");
  at = StagedJson::writeNumber(at, monsterCount(group.tally));
  put(at, ",\"health_percent\":");
  at = StagedJson::writeNumber(at, group.derived.health);
  put(at, ",\"armor_percent\":");
  at = StagedJson::writeNumber(at, group.derived.armour);
  put(at, ",\"monster_total\":");
  putNumber(at, monsterTotalOf(group.derived));
  put(at, ",\"firepower_total\":");
  putNumber(at, firepowerTotalOf(group.derived));
  put(at, ",\"ratio\":");
  // The report's own digits, unquoted: a JSON number that reads back as the
  // value the report shows.
  if (ratio) {
    put(at, *ratio);
  } else {
    put(at, "null");
  }
  put(at, ",\"ratio_kind\":\"");
  put(at, ratioKindName(group.derived.kind));
  put(at, "\"}");
  place = at;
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

// Whether two groups write the same figures: the same counts and the same
// figures derived from them, the ratio bit for bit.
bool sameGroup(const GroupFigures& a, const GroupFigures& b) {
  const DerivedFigures& x = a.derived;
  const DerivedFigures& y = b.derived;
  return a.group == b.group && a.tally.counts == b.tally.counts && x.health == y.health && x.armour == y.armour &&
         x.kind == y.kind && x.monsterTotal == y.monsterTotal && x.firepowerTotal == y.firepowerTotal &&
         std::bit_cast<std::uint32_t>(x.ratio) == std::bit_cast<std::uint32_t>(y.ratio);
}

// Whether a level's extended figures are its report figures, as most
// levels' are (no thing, line or sector that Boom's or MBF21's rules read
// otherwise): their text is then the same bytes again.
bool sameAsReport(const ExtendedFigures& extended, const LevelFigures& level) {
  const LinedefTally& el = extended.linedefs;
  const LinedefTally& rl = level.linedefs;
  const SectorTally& es = extended.sectors;
  const SectorTally& rs = level.sectors;
  if (el.exits != rl.exits || el.secretExits != rl.secretExits || el.crushers != rl.crushers ||
      el.teleporters != rl.teleporters || es.ends != rs.ends || es.secrets != rs.secrets ||
      es.damageAreas != rs.damageAreas || extended.groups.size() != level.groups.size()) {
    return false;
  }
  for (std::size_t g = 0; g < level.groups.size(); ++g) {
    if (!sameGroup(extended.groups[g], level.groups[g])) return false;
  }
  return true;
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
  const std::size_t figuresFrom = json.place();
  appendFigures(json, level.groups, level.linedefs, level.sectors);
  const std::size_t figuresTo = json.place();
  json.literal(",\"reject_bytes\":");
  json.number(level.rejectBytes);
  json.literal(",\"uncounted_reason\":null,\"extended\":");
  if (level.extended) {
    json.put('{');
    // Figures the same as the report's are their bytes once more, copied.
    if (!sameAsReport(*level.extended, level) || !json.repeat(figuresFrom, figuresTo)) {
      appendFigures(json, level.extended->groups, level.extended->linedefs, level.extended->sectors);
    }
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
