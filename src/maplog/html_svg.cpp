#include "maplog/html_svg.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <limits>
#include <span>
#include <vector>

#include "maplog/html_numbers.h"

namespace maplog {
namespace {

// The longest thing head (its element's text up to its place) that an
// ElementText holds.
constexpr std::size_t kMaxThingHead = 512;

// One element's text made in place and appended at once: a level has
// thousands of things, and a string append per field would cost more than
// the rest of the page. Long enough for any thing element (its texts come
// from fixed tables, its id prefix from the page's numbering).
class ElementText {
 public:
  ElementText& put(std::string_view text) {
    const std::size_t n = std::min(text.size(), static_cast<std::size_t>(end() - at_));
    at_ = std::copy_n(text.data(), n, at_);
    return *this;
  }
  ElementText& put(char c) {
    if (at_ != end()) *at_++ = c;
    return *this;
  }
  ElementText& put(int v) {
    at_ = static_cast<std::size_t>(end() - at_) >= kMaxDecimalBytes ? putDecimal(at_, v) : end();
    return *this;
  }
  // Copies the text to `to`, room for kMaxThingHead bytes, and returns its length.
  std::size_t copyTo(char* to) const {
    const auto length = static_cast<std::size_t>(at_ - buffer_);
    std::memcpy(to, buffer_, length);
    return length;
  }

 private:
  char* end() { return buffer_ + sizeof buffer_; }
  char buffer_[kMaxThingHead];
  char* at_ = buffer_;
};

// The paths of a drawing in the order they are drawn: marks under the
// lines, two-sided lines under one-sided ones, specials on top.
constexpr std::size_t kPathCount = kLineClassCount + 2;
constexpr std::array<std::string_view, kPathCount> kPathCssClasses{
    kSecretSectorCssClass, kDamagingFloorCssClass, kLineCssClasses[1], kLineCssClasses[0],
    kLineCssClasses[2],    kLineCssClasses[3],     kLineCssClasses[4], kLineCssClasses[5]};
constexpr std::size_t kSecretSectorPath = 0;
constexpr std::size_t kDamagingFloorPath = 1;
constexpr std::array<std::size_t, kLineClassCount> kClassPaths{3, 2, 4, 5, 6, 7};

// Each vertex's place as a path writes it after a number ("x y" with y
// flipped, each number after a blank unless it starts with its minus sign),
// made once per vertex: a slot of 16 bytes, the text from its first byte
// and its length in the last, so that a line copies a whole slot and goes on
// by the length.
constexpr std::size_t kPlaceSlot = 16;
// " 32768 32768" is 12 bytes, and the second number's writing may go two past.
constexpr std::size_t kPlaceLength = kPlaceSlot - 1;

// The most bytes one line adds to a path: a move and two places; and the
// bytes past a path's end that the copies of a line's slots may write over.
constexpr std::size_t kMaxLineBytes = 1 + 2 * 12;
constexpr std::size_t kSlotOverrun = kPlaceSlot;

void writePlaces(char* slots, std::span<const DrawnVertex> vertexes) {
  for (const DrawnVertex& v : vertexes) {
    char* const at = putSpacedCoordinate(putSpacedCoordinate(slots, v.x), -static_cast<int>(v.y));
    slots[kPlaceLength] = static_cast<char>(at - slots);
    slots += kPlaceSlot;
  }
}

// A vertex's place as one number, its two coordinates' bytes as they lie:
// two vertexes have the same key exactly when they have the same place.
static_assert(sizeof(DrawnVertex) == 4);
std::uint64_t placeKey(const DrawnVertex& v) {
  std::uint32_t key = 0;
  std::memcpy(&key, &v, sizeof key);
  return key;
}

// A line as its paths take it: its two vertex numbers, the first in the low half.
using LineEnds = std::uint32_t;

// One path's data as it is written, a chunk of its lines at a time.
struct PathPen {
  char* at = nullptr;
  std::uint64_t last = ~std::uint64_t{0};  // the place the last line ended, none at first
};

// Writes lines' ends in the order drawn at `pen.at`, and moves the pen on.
// The data is as short as it goes: a blank only where the next number does
// not start with its minus sign, and a line that starts where the last one
// ended goes on from there without a new move. May write up to kSlotOverrun
// bytes past the end the pen comes to.
void putPathData(PathPen& pen, std::span<const LineEnds> lines, const char* places, const DrawnVertex* vertexes) {
  char* at = pen.at;
  std::uint64_t last = pen.last;
  for (const LineEnds ends : lines) {
    const std::size_t v1 = ends & 0xFFFFU;
    const std::size_t v2 = ends >> 16;
    const char* const from = places + v1 * kPlaceSlot;
    const char* const to = places + v2 * kPlaceSlot;
    // A move's letter goes over the blank before its place, or before the
    // place's minus sign. The move is written always and kept only when the
    // line does not go on from the last: which it is follows no pattern a
    // branch could learn, so it is kept by a mask.
    const std::size_t fromSign = from[0] == '-' ? 1 : 0;
    const std::size_t moveLength = fromSign + static_cast<std::uint8_t>(from[kPlaceLength]);
    const bool goesOn = placeKey(vertexes[v1]) == last;
    std::memcpy(at + fromSign, from, kPlaceSlot);
    *at = 'M';
    at += moveLength & (std::size_t{0} - static_cast<std::size_t>(!goesOn));
    std::memcpy(at, to, kPlaceSlot);
    at += static_cast<std::uint8_t>(to[kPlaceLength]);
    last = placeKey(vertexes[v2]);
  }
  pen = {at, last};
}

// The text of the paths is made in a small buffer and appended to the
// output each time it fills: it stays in the processor's cache, and a
// level's paths take no room of their own.
constexpr std::size_t kTextChunk = std::size_t{16} << 10;
// The bytes past which the page made so far is handed on, when it can be.
constexpr std::size_t kHandOnBytes = std::size_t{128} << 10;

// Every path element of the lines. Each line's ends are first put in the
// lists of the paths it goes into (its class's, and its marks'), in the room
// of `scratch`; each path is then written whole from its list, so that its
// pen stays in registers.
void appendPaths(std::string& out, const LevelDrawing& drawing, SvgScratch& scratch, const PieceHandOn& handOn) {
  constexpr std::string_view kOpen = "<path class=\"";
  constexpr std::string_view kData = "\" d=\"";
  constexpr std::string_view kClose = "\"/>";
  const std::vector<DrawnLine>& lines = drawing.lines;
  if (lines.empty()) return;
  // The lists lie a fixed stride apart, room for every line of the largest
  // level so far (and the entry past a mark's last, as every line writes
  // there and only a marked one moves on), so that a file's levels write
  // their lists in the same pages; the vertexes' places follow them.
  const std::size_t stride = scratch.listStride(lines.size() + 1);
  const std::size_t listBytes = kPathCount * stride * sizeof(LineEnds);
  const std::size_t maxPlacesBytes = (std::size_t{std::numeric_limits<std::uint16_t>::max()} + 1) * kPlaceSlot;
  char* const base = scratch.room(listBytes + std::min(drawing.vertexes.size() * kPlaceSlot, maxPlacesBytes));
  static_assert(alignof(LineEnds) <= alignof(std::max_align_t));
  auto* const lists = reinterpret_cast<LineEnds*>(base);
  std::array<LineEnds*, kLineClassCount> classAt{};
  for (std::size_t c = 0; c < classAt.size(); ++c) classAt[c] = lists + kClassPaths[c] * stride;
  LineEnds* secretAt = lists + kSecretSectorPath * stride;
  LineEnds* damagingAt = lists + kDamagingFloorPath * stride;
  // Places are written only up to the last vertex a line names: the node
  // builder's vertexes, which no line names, come after the lines' own.
  std::uint32_t lastNamed = 0;
  for (const DrawnLine& l : lines) {
    const LineEnds ends = LineEnds{l.v1} | (LineEnds{l.v2} << 16);
    *classAt[static_cast<std::size_t>(l.lineClass)]++ = ends;
    // Written always, kept by the move on: marked lines come in no order.
    *secretAt = ends;
    secretAt += l.secretSector ? 1 : 0;
    *damagingAt = ends;
    damagingAt += l.damagingFloor ? 1 : 0;
    lastNamed = std::max({lastNamed, std::uint32_t{l.v1}, std::uint32_t{l.v2}});
  }
  std::array<std::size_t, kPathCount> counts{};
  counts[kSecretSectorPath] = static_cast<std::size_t>(secretAt - (lists + kSecretSectorPath * stride));
  counts[kDamagingFloorPath] = static_cast<std::size_t>(damagingAt - (lists + kDamagingFloorPath * stride));
  for (std::size_t c = 0; c < classAt.size(); ++c) {
    counts[kClassPaths[c]] = static_cast<std::size_t>(classAt[c] - (lists + kClassPaths[c] * stride));
  }
  char* const places = base + listBytes;
  writePlaces(places, std::span<const DrawnVertex>(drawing.vertexes).first(std::size_t{lastNamed} + 1));

  char text[kTextChunk];
  char* const textEnd = text + kTextChunk;
  PathPen pen{text};
  const auto put = [&pen](std::string_view s) { pen.at = std::copy(s.begin(), s.end(), pen.at); };
  // Room kept for a path's head or end beside the lines a chunk takes.
  constexpr std::size_t kMarkup = 32;
  static_assert(std::ranges::all_of(kPathCssClasses, [&](std::string_view name) {
    return kOpen.size() + name.size() + kData.size() <= kMarkup;
  }));
  const auto flush = [&] {
    out.append(text, static_cast<std::size_t>(pen.at - text));
    pen.at = text;
    if (handOn && out.size() >= kHandOnBytes) handOn(out);
  };
  for (std::size_t k = 0; k < kPathCount; ++k) {
    if (counts[k] == 0) continue;
    if (static_cast<std::size_t>(textEnd - pen.at) < 2 * kMarkup + kMaxLineBytes + kSlotOverrun) flush();
    put(kOpen);
    put(kPathCssClasses[k]);
    put(kData);
    pen.last = PathPen{}.last;  // each path starts with a move
    const std::span<const LineEnds> list(lists + k * stride, counts[k]);
    for (std::size_t i = 0; i < list.size();) {
      const auto room = static_cast<std::size_t>(textEnd - pen.at) - kMarkup - kSlotOverrun;
      const std::size_t taken = std::min(list.size() - i, room / kMaxLineBytes);
      putPathData(pen, list.subspan(i, taken), places, drawing.vertexes.data());
      i += taken;
      if (i < list.size()) flush();
    }
    put(kClose);
  }
  flush();
}

// Each kind's symbol, drawn around 0,0 with a radius of 12 and scaled to the
// level: starts and monsters round, weapons and ammunition square, health and
// armour a cross, keys a diamond, other pick-ups a triangle, so that kinds
// differ in shape as well as colour. In ThingKind's order.
constexpr int kSymbolRadius = 12;
constexpr std::array<std::string_view, kThingKindCount> kSymbolShapes{
    "M-12 0a12 12 0 1 0 24 0a12 12 0 1 0-24 0z",  // player start
    "M-12 0a12 12 0 1 0 24 0a12 12 0 1 0-24 0z",  // monster
    "M-10-10h20v20h-20z",                         // weapon or ammunition
    "M-4-12h8v8h8v8h-8v8h-8v-8h-8v-8h8z",         // health or armour
    "M0-12 12 0 0 12-12 0z",                      // blue key
    "M0-12 12 0 0 12-12 0z",                      // yellow key
    "M0-12 12 0 0 12-12 0z",                      // red key
    "M0-12 12 12-12 12z",                         // other pick-up
};

// The symbols at radius r (map units), scaled from the table's radius.
void appendSymbolDefs(std::string& out, std::string_view idPrefix, int r) {
  char scale[32];
  const auto scaled =
      std::to_chars(scale, scale + sizeof scale, static_cast<double>(r) / kSymbolRadius, std::chars_format::general, 6);
  out += "<defs>";
  for (int k = 0; k < kThingKindCount; ++k) {
    out += "<path id=\"";
    out += idPrefix;
    out += 's';
    appendDecimal(out, k);
    out += "\" d=\"";
    out += kSymbolShapes[static_cast<std::size_t>(k)];
    if (r != kSymbolRadius) {
      out += "\" transform=\"scale(";
      out.append(scale, static_cast<std::size_t>(scaled.ptr - scale));
      out += ')';
    }
    out += "\"/>";
  }
  out += "</defs>";
}

// A thing element's text up to its x, the same for every thing of one type
// counted by the same choices in one level.
void appendThingHead(ElementText& e, const DrawnThing& t, std::string_view idPrefix) {
  const auto kind = static_cast<std::size_t>(t.kind);
  e.put("<g class=\"").put(kThingCssClasses[kind]);
  for (Group g : kGroups) {
    if ((t.multiplayerGroups & groupBit(g)) != 0) e.put(' ').put(kGroupCssClasses[static_cast<std::size_t>(g)]);
  }
  // A thing is either counted alike under both answers or only with
  // multiplayer items: the skill bits decide the groups either way.
  const bool multiplayerOnly = t.singleGroups == 0;
  if (multiplayerOnly) e.put(' ').put(kMultiplayerOnlyCssClass);
  e.put("\"><title>").put(kThingColumns[static_cast<std::size_t>(columnIndex(t.column))].name);
  e.put(" (").put(kThingKindNames[kind]).put(", type ").put(static_cast<int>(t.type));
  if (multiplayerOnly) e.put(", multiplayer only");
  e.put(")</title><use href=\"#").put(idPrefix).put('s').put(static_cast<int>(kind));
  e.put("\" x=\"");
}

// The heads of a level's things made so far, by type and choices: a level's
// thousands of things are of a few dozen such kinds. A slot holds the last
// head whose key falls in it, in room for the longest, so that a thing's
// head is copied a fixed number of bytes at a time.
class ThingHeads {
 public:
  explicit ThingHeads(std::string_view idPrefix) : idPrefix_(idPrefix) {}

  // The head's bytes, with kMaxThingHead bytes readable from its start.
  std::string_view of(const DrawnThing& t) {
    const std::uint32_t key =
        (std::uint32_t{t.type} << 8) | (std::uint32_t{t.multiplayerGroups} << 4) | (t.singleGroups == 0 ? 1U : 0U);
    Slot& slot = slots_[(key * 2654435761U) >> (32 - kSlotBits)];
    if (slot.key != key) {
      slot.key = key;
      ElementText e;
      appendThingHead(e, t, idPrefix_);
      slot.length = e.copyTo(slot.text.data());
    }
    return {slot.text.data(), slot.length};
  }

 private:
  static constexpr unsigned kSlotBits = 6;
  struct Slot {
    std::uint32_t key = ~std::uint32_t{0};  // no thing's key: its type takes 16 bits above 8
    std::size_t length = 0;
    std::array<char, kMaxThingHead> text;  // written before it is read
  };
  std::string_view idPrefix_;
  std::array<Slot, std::size_t{1} << kSlotBits> slots_;
};

void appendThing(std::string& out, const DrawnThing& t, ThingHeads& heads) {
  const std::string_view head = heads.of(t);
  // The place, at most 6 + 7 + 6 bytes with the quotes between, and the end.
  constexpr std::string_view kBetween = "\" y=\"";
  constexpr std::string_view kEnd = "\"/></g>";
  // Made whole in one buffer and appended once: a page has thousands. Most
  // heads fit the first copy, of a fixed length: a copy of each head's own
  // length would take a branch its lengths, a few each level, keep missing.
  constexpr std::size_t kFirstCopy = 128;
  static_assert(kFirstCopy <= kMaxThingHead);
  char text[kMaxThingHead + 64];
  std::memcpy(text, head.data(), kFirstCopy);
  if (head.size() > kFirstCopy) std::memcpy(text + kFirstCopy, head.data() + kFirstCopy, head.size() - kFirstCopy);
  char* at = putCoordinate(text + head.size(), t.x);
  at = std::copy(kBetween.begin(), kBetween.end(), at);
  at = putCoordinate(at, -static_cast<int>(t.y));
  at = std::copy(kEnd.begin(), kEnd.end(), at);
  out.append(text, static_cast<std::size_t>(at - text));
}

}  // namespace

// Far more than most levels need, taken at once: memory is only committed
// where it is written, so a small level touches a few pages of it, and a
// file's levels do not each move the paths into a larger, fresh room.
constexpr std::size_t kInitialScratchBytes = std::size_t{1} << 20;

char* SvgScratch::room(std::size_t bytes) {
  if (bytes > capacity_) {
    // Left uninitialised: only bytes written are read. Grown at least
    // twofold, so that a file's levels make it only a few times.
    const std::size_t capacity = std::max({bytes, 2 * capacity_, kInitialScratchBytes});
    bytes_.reset();
    bytes_ = std::make_unique_for_overwrite<char[]>(capacity);
    capacity_ = capacity;
  }
  return bytes_.get();
}

void appendLevelSvg(std::string& out, const LevelDrawing& drawing, std::string_view idPrefix) {
  SvgScratch scratch;
  appendLevelSvg(out, drawing, idPrefix, scratch);
}

void appendLevelSvg(std::string& out, const LevelDrawing& drawing, std::string_view idPrefix, SvgScratch& scratch,
                    const PieceHandOn& handOn) {
  const DrawingBounds& b = drawing.bounds;
  const int width = b.maxX - b.minX;
  const int height = b.maxY - b.minY;
  // Symbols grow with the level, so that they stay visible on a large one.
  const int r = std::max(16, std::max(width, height) / 160);
  const int pad = 2 * r;
  out += "<svg class=\"map\" viewBox=\"";
  appendDecimal(out, b.minX - pad);
  out += ' ';
  appendDecimal(out, -static_cast<int>(b.maxY) - pad);
  out += ' ';
  appendDecimal(out, width + 2 * pad);
  out += ' ';
  appendDecimal(out, height + 2 * pad);
  out += "\" role=\"img\">";
  appendSymbolDefs(out, idPrefix, r);

  appendPaths(out, drawing, scratch, handOn);

  out += "<g class=\"th\">";
  ThingHeads heads(idPrefix);
  for (const DrawnThing& t : drawing.things) appendThing(out, t, heads);
  out += "</g></svg>";
}

std::string symbolSample(ThingKind kind, std::string_view idPrefix) {
  std::string out = "<svg class=\"sym\" viewBox=\"-15 -15 30 30\">";
  appendSymbolDefs(out, idPrefix, kSymbolRadius);
  out += "<g class=\"";
  out += kThingCssClasses[static_cast<std::size_t>(kind)];
  out += "\"><use href=\"#";
  out += idPrefix;
  out += 's';
  appendDecimal(out, static_cast<int>(kind));
  out += "\"/></g></svg>";
  return out;
}

}  // namespace maplog
