// A level's drawing as inline SVG for the pages: lines in one path per class
// (y flipped, so north is up), counted things as symbols of their kind with a
// tooltip, each marked with the choices that count it.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "maplog/level_drawing.h"

namespace maplog {

// The CSS class of each line class, and of the marks under secret sectors'
// and damaging floors' lines. Short: a level has thousands of lines.
inline constexpr std::array<std::string_view, kLineClassCount> kLineCssClasses{"l0", "l1", "l2", "l3", "l4", "l5"};
inline constexpr std::string_view kSecretSectorCssClass = "ls";
inline constexpr std::string_view kDamagingFloorCssClass = "ld";

// The CSS class of each thing kind, and the words that name it.
inline constexpr std::array<std::string_view, kThingKindCount> kThingCssClasses{"k0", "k1", "k2", "k3",
                                                                                "k4", "k5", "k6", "k7"};
inline constexpr std::array<std::string_view, kThingKindCount> kThingKindNames{
    "player start", "monster", "weapon or ammunition", "health or armour", "blue key",
    "yellow key",   "red key", "other pick-up"};

// Classes that mark a thing as counted by a group, and as counted only with
// multiplayer items: a page shows a thing when its panel's group is among
// its classes and, for "x", when multiplayer items are counted.
inline constexpr std::array<std::string_view, 3> kGroupCssClasses{"e", "m", "h"};
inline constexpr std::string_view kMultiplayerOnlyCssClass = "x";

// Room for a drawing's paths while they are written, kept from level to
// level at the largest size needed, so that a page's levels do not each take
// (and fault in) fresh memory.
class SvgScratch {
 public:
  // At least `bytes` bytes, their contents undefined.
  char* room(std::size_t bytes);
  // How many entries apart lists of `entries` lie in the room: the most any
  // level has asked for, so that the lists of a file's levels are written in
  // the same pages.
  std::size_t listStride(std::size_t entries) {
    listStride_ = std::max(listStride_, entries);
    return listStride_;
  }

 private:
  std::unique_ptr<char[]> bytes_;
  std::size_t capacity_ = 0;
  std::size_t listStride_ = 0;
};

// What takes the bytes of a page made so far, and empties them, once a
// drawing's have taken them past a piece: so that a large level's panel is
// not held whole (its largest are some 250 KB) in memory touched afresh.
// None where the bytes are kept whole.
using PieceHandOn = std::function<void(std::string&)>;

// Appends the <svg> element of one drawn level. `idPrefix` makes the ids of
// its symbols unique in the page; every reference stays inside the element.
void appendLevelSvg(std::string& out, const LevelDrawing& drawing, std::string_view idPrefix, SvgScratch& scratch,
                    const PieceHandOn& handOn = {});
void appendLevelSvg(std::string& out, const LevelDrawing& drawing, std::string_view idPrefix);

// A small <svg> showing one thing kind's symbol, for the legend.
std::string symbolSample(ThingKind kind, std::string_view idPrefix);

}  // namespace maplog
