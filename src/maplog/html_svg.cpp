#include "maplog/html_svg.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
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

// The paths a line goes into, one bit each: its class's, and the marks'.
constexpr unsigned kSecretSectorPath = 1U << kLineClassCount;
constexpr unsigned kDamagingFloorPath = kSecretSectorPath << 1;
constexpr unsigned classPath(std::size_t c) { return 1U << c; }

unsigned pathsOf(const DrawnLine& l) {
  return classPath(static_cast<std::size_t>(l.lineClass)) | (l.secretSector ? kSecretSectorPath : 0U) |
         (l.damagingFloor ? kDamagingFloorPath : 0U);
}

// The path of the `count` lines in `path`, written straight into
// `out`. Its data is as short as it goes: a blank only where the next number
// does not start with its minus sign, and a line that starts where the last
// one ended goes on from there without a new move.
void appendPath(std::string& out, std::string_view cssClass, const std::vector<DrawnLine>& lines, unsigned path,
                std::size_t count) {
  if (count == 0) return;
  out += "<path class=\"";
  out += cssClass;
  out += "\" d=\"";
  const std::size_t start = out.size();
  out.resize(start + count * kMaxLineBytes);
  char* const first = out.data() + start;
  char* p = first;
  const auto number = [&p](int v, bool lead) {
    if (!lead && v >= 0) *p++ = ' ';
    p = putDecimal(p, v);
  };
  bool started = false;
  int penX = 0;
  int penY = 0;
  for (const DrawnLine& l : lines) {
    if ((pathsOf(l) & path) == 0) continue;
    const int x1 = l.x1;
    const int y1 = -static_cast<int>(l.y1);
    const int x2 = l.x2;
    const int y2 = -static_cast<int>(l.y2);
    if (!started || x1 != penX || y1 != penY) {
      *p++ = 'M';
      number(x1, true);
      number(y1, false);
    }
    number(x2, false);
    number(y2, false);
    started = true;
    penX = x2;
    penY = y2;
  }
  out.resize(start + static_cast<std::size_t>(p - first));
  out += "\"/>";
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

  std::size_t secret = 0;
  std::size_t damaging = 0;
  std::array<std::size_t, kLineClassCount> perClass{};
  for (const DrawnLine& l : drawing.lines) {
    ++perClass[static_cast<std::size_t>(l.lineClass)];
    secret += static_cast<std::size_t>(l.secretSector);
    damaging += static_cast<std::size_t>(l.damagingFloor);
  }
  const auto byClass = [&](std::size_t c) {
    appendPath(out, kLineCssClasses[c], drawing.lines, classPath(c), perClass[c]);
  };
  // Marks under the lines, two-sided lines under one-sided ones, specials on top.
  appendPath(out, kSecretSectorCssClass, drawing.lines, kSecretSectorPath, secret);
  appendPath(out, kDamagingFloorCssClass, drawing.lines, kDamagingFloorPath, damaging);
  byClass(1);
  byClass(0);
  for (std::size_t c = 2; c < kLineClassCount; ++c) byClass(c);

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
