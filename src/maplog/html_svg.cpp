#include "maplog/html_svg.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <vector>

#include "maplog/html_numbers.h"

namespace maplog {
namespace {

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
  void appendTo(std::string& out) const { out.append(buffer_, static_cast<std::size_t>(at_ - buffer_)); }

 private:
  char* end() { return buffer_ + sizeof buffer_; }
  char buffer_[512];
  char* at_ = buffer_;
};

// The most bytes one line adds to a path: a move and four numbers of up to
// six characters each, with their blanks.
constexpr std::size_t kMaxLineBytes = 32;

// The paths of a drawing in the order they are drawn: marks under the
// lines, two-sided lines under one-sided ones, specials on top.
constexpr std::size_t kPathCount = kLineClassCount + 2;
constexpr std::array<std::string_view, kPathCount> kPathCssClasses{
    kSecretSectorCssClass, kDamagingFloorCssClass, kLineCssClasses[1], kLineCssClasses[0],
    kLineCssClasses[2],    kLineCssClasses[3],     kLineCssClasses[4], kLineCssClasses[5]};
constexpr std::size_t kSecretSectorPath = 0;
constexpr std::size_t kDamagingFloorPath = 1;
constexpr std::array<std::size_t, kLineClassCount> kClassPaths{3, 2, 4, 5, 6, 7};

// The paths a line goes into, one bit each by the order above.
unsigned pathsOf(const DrawnLine& l) {
  return (1U << kClassPaths[static_cast<std::size_t>(l.lineClass)]) | (l.secretSector ? 1U << kSecretSectorPath : 0U) |
         (l.damagingFloor ? 1U << kDamagingFloorPath : 0U);
}

// One path's data as it is written. It is as short as it goes: a blank only
// where the next number does not start with its minus sign, and a line that
// starts where the last one ended goes on from there without a new move.
struct PathText {
  char* start = nullptr;  // its element's first byte
  char* at = nullptr;
  bool started = false;
  int penX = 0;
  int penY = 0;

  void number(int v, bool lead) {
    if (!lead && v >= 0) *at++ = ' ';
    at = putDecimal(at, v);
  }
  void line(int x1, int y1, int x2, int y2) {
    if (!started || x1 != penX || y1 != penY) {
      *at++ = 'M';
      number(x1, true);
      number(y1, false);
    }
    number(x2, false);
    number(y2, false);
    started = true;
    penX = x2;
    penY = y2;
  }
  void put(std::string_view text) { at = std::copy(text.begin(), text.end(), at); }
};

// Every path element of the lines, in one pass over them: each path is
// written in a region of `out` large enough for its lines, and the regions
// are then moved together.
void appendPaths(std::string& out, const std::vector<DrawnLine>& lines) {
  constexpr std::string_view kOpen = "<path class=\"";
  constexpr std::string_view kData = "\" d=\"";
  constexpr std::string_view kClose = "\"/>";
  std::array<std::size_t, kPathCount> counts{};
  for (const DrawnLine& l : lines) {
    for (unsigned bits = pathsOf(l); bits != 0; bits &= bits - 1)
      ++counts[static_cast<std::size_t>(std::countr_zero(bits))];
  }
  std::array<std::size_t, kPathCount> offsets{};
  std::size_t bound = 0;
  for (std::size_t k = 0; k < kPathCount; ++k) {
    offsets[k] = bound;
    if (counts[k] != 0) {
      bound += kOpen.size() + kPathCssClasses[k].size() + kData.size() + counts[k] * kMaxLineBytes + kClose.size();
    }
  }
  const std::size_t base = out.size();
  out.resize(base + bound);
  std::array<PathText, kPathCount> paths;
  for (std::size_t k = 0; k < kPathCount; ++k) {
    if (counts[k] == 0) continue;
    PathText& p = paths[k];
    p.start = p.at = out.data() + base + offsets[k];
    p.put(kOpen);
    p.put(kPathCssClasses[k]);
    p.put(kData);
  }
  for (const DrawnLine& l : lines) {
    const int x1 = l.x1;
    const int y1 = -static_cast<int>(l.y1);
    const int x2 = l.x2;
    const int y2 = -static_cast<int>(l.y2);
    for (unsigned bits = pathsOf(l); bits != 0; bits &= bits - 1) {
      paths[static_cast<std::size_t>(std::countr_zero(bits))].line(x1, y1, x2, y2);
    }
  }
  char* to = out.data() + base;
  for (std::size_t k = 0; k < kPathCount; ++k) {
    if (counts[k] == 0) continue;
    PathText& p = paths[k];
    p.put(kClose);
    // Regions lie in order and each shrinks, so a region never moves past its own start.
    const auto n = static_cast<std::size_t>(p.at - p.start);
    std::memmove(to, p.start, n);
    to += n;
  }
  out.resize(static_cast<std::size_t>(to - out.data()));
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

void appendThing(std::string& out, const DrawnThing& t, std::string_view idPrefix) {
  const auto kind = static_cast<std::size_t>(t.kind);
  ElementText e;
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
  e.put("\" x=\"").put(static_cast<int>(t.x)).put("\" y=\"").put(-static_cast<int>(t.y)).put("\"/></g>");
  e.appendTo(out);
}

}  // namespace

std::size_t levelSvgSizeHint(const LevelDrawing& drawing) {
  return (24 + kMaxLineBytes) * drawing.lines.size() + 112 * drawing.things.size() + 1024;
}

void appendLevelSvg(std::string& out, const LevelDrawing& drawing, std::string_view idPrefix) {
  const DrawingBounds& b = drawing.bounds;
  const int width = b.maxX - b.minX;
  const int height = b.maxY - b.minY;
  // Symbols grow with the level, so that they stay visible on a large one.
  const int r = std::max(16, std::max(width, height) / 160);
  const int pad = 2 * r;
  out.reserve(out.size() + levelSvgSizeHint(drawing));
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

  appendPaths(out, drawing.lines);

  out += "<g class=\"th\">";
  for (const DrawnThing& t : drawing.things) appendThing(out, t, idPrefix);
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
