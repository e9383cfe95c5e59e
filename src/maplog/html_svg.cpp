#include "maplog/html_svg.h"

#include <algorithm>
#include <charconv>
#include <cstdint>

namespace maplog {
namespace {

void appendInt(std::string& out, std::int64_t v) {
  char buffer[24];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, v);
  out.append(buffer, result.ptr);
}

// One element's text made in place and appended at once: a level has
// thousands of lines and things, and a string append per field would cost
// more than the rest of the page. Long enough for any line or thing element
// (its texts come from fixed tables, its id prefix from the page's numbering).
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
    at_ = std::to_chars(at_, end(), v).ptr;
    return *this;
  }
  void appendTo(std::string& out) const { out.append(buffer_, static_cast<std::size_t>(at_ - buffer_)); }

 private:
  char* end() { return buffer_ + sizeof buffer_; }
  char buffer_[512];
  char* at_ = buffer_;
};

// Path data, as short as it goes: a blank only where the next number does not
// start with its minus sign, and a line that starts where the last one ended
// goes on from there without a new move.
class PathData {
 public:
  void line(int x1, int y1, int x2, int y2) {
    ElementText t;
    if (!started_ || x1 != penX_ || y1 != penY_) {
      t.put('M');
      number(t, x1, true);
      number(t, y1, false);
    }
    number(t, x2, false);
    number(t, y2, false);
    t.appendTo(d_);
    started_ = true;
    penX_ = x2;
    penY_ = y2;
  }
  void reserve(std::size_t lines) { d_.reserve(lines * 16); }
  bool empty() const { return d_.empty(); }
  const std::string& text() const { return d_; }

 private:
  static void number(ElementText& t, int v, bool first) {
    if (!first && v >= 0) t.put(' ');
    t.put(v);
  }
  std::string d_;
  bool started_ = false;
  int penX_ = 0;
  int penY_ = 0;
};

// Each kind's symbol, drawn around 0,0 with a radius of 12 and scaled to the
// level: starts and monsters round, weapons and ammunition square, health and
// armour a cross, keys a diamond, other pick-ups a triangle, so that kinds
// differ in shape as well as colour. In ThingKind's order.
constexpr int kSymbolRadius = 12;
constexpr std::array<std::string_view, kThingKindCount> kSymbolShapes{
    "M-12 0a12 12 0 1 0 24 0a12 12 0 1 0-24 0z",                   // player start
    "M-12 0a12 12 0 1 0 24 0a12 12 0 1 0-24 0z",                   // monster
    "M-10-10h20v20h-20z",                                          // weapon or ammunition
    "M-4-12h8v8h8v8h-8v8h-8v-8h-8v-8h8z",                          // health or armour
    "M0-12 12 0 0 12-12 0z",                                       // blue key
    "M0-12 12 0 0 12-12 0z",                                       // yellow key
    "M0-12 12 0 0 12-12 0z",                                       // red key
    "M0-12 12 12-12 12z",                                          // other pick-up
};

// The symbols at radius r (map units), scaled from the table's radius.
void appendSymbolDefs(std::string& out, std::string_view idPrefix, int r) {
  char scale[32];
  const auto scaled = std::to_chars(scale, scale + sizeof scale, static_cast<double>(r) / kSymbolRadius,
                                      std::chars_format::general, 6);
  out += "<defs>";
  for (int k = 0; k < kThingKindCount; ++k) {
    out += "<path id=\"";
    out += idPrefix;
    out += 's';
    appendInt(out, k);
    out += "\" d=\"";
    out += kSymbolShapes[static_cast<std::size_t>(k)];
    if (r != kSymbolRadius) {
      out += "\" transform=\"scale(";
      out.append(scale, scaled.ptr);
      out += ')';
    }
    out += "\"/>";
  }
  out += "</defs>";
}

void appendPath(std::string& out, std::string_view cssClass, const PathData& path) {
  if (path.empty()) return;
  out += "<path class=\"";
  out += cssClass;
  out += "\" d=\"";
  out += path.text();
  out += "\"/>";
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
  return 24 * drawing.lines.size() + 112 * drawing.things.size() + 1024;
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
  appendInt(out, b.minX - pad);
  out += ' ';
  appendInt(out, -static_cast<int>(b.maxY) - pad);
  out += ' ';
  appendInt(out, width + 2 * pad);
  out += ' ';
  appendInt(out, height + 2 * pad);
  out += "\" role=\"img\">";
  appendSymbolDefs(out, idPrefix, r);

  PathData secret;
  PathData damaging;
  std::array<PathData, kLineClassCount> byClass;
  std::array<std::size_t, kLineClassCount> perClass{};
  std::size_t marked = 0;
  for (const DrawnLine& l : drawing.lines) {
    ++perClass[static_cast<std::size_t>(l.lineClass)];
    marked += static_cast<std::size_t>(l.secretSector || l.damagingFloor);
  }
  for (std::size_t c = 0; c < byClass.size(); ++c) byClass[c].reserve(perClass[c]);
  secret.reserve(marked);
  damaging.reserve(marked);
  for (const DrawnLine& l : drawing.lines) {
    const int x1 = l.x1;
    const int y1 = -static_cast<int>(l.y1);
    const int x2 = l.x2;
    const int y2 = -static_cast<int>(l.y2);
    if (l.secretSector) secret.line(x1, y1, x2, y2);
    if (l.damagingFloor) damaging.line(x1, y1, x2, y2);
    byClass[static_cast<std::size_t>(l.lineClass)].line(x1, y1, x2, y2);
  }
  // Marks under the lines, two-sided lines under one-sided ones, specials on top.
  appendPath(out, kSecretSectorCssClass, secret);
  appendPath(out, kDamagingFloorCssClass, damaging);
  appendPath(out, kLineCssClasses[1], byClass[1]);
  appendPath(out, kLineCssClasses[0], byClass[0]);
  for (std::size_t c = 2; c < byClass.size(); ++c) appendPath(out, kLineCssClasses[c], byClass[c]);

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
  appendInt(out, static_cast<int>(kind));
  out += "\"/></g></svg>";
  return out;
}

}  // namespace maplog
