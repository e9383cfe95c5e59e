/*
 * Remembers the latest level marker and answers the first entry after it that names a listed
 * format, then stays silent until another marker resets told_. Entries must therefore arrive in
 * directory order.
 */
#include "scanner/level_format_line.h"

#include <array>

namespace maplog {
namespace {

struct FormatEntry {
  std::string_view name;    // the whole entry name, up to its first NUL
  std::string_view format;  // as the line says it
};

constexpr std::array<FormatEntry, 2> kFormatEntries{{
    {"BEHAVIOR", "A HEXEN-FORMAT LEVEL"},
    {"TEXTMAP", "A UDMF LEVEL"},
}};

constexpr std::string_view kNotMadeForIt = ": ITS FIGURES ARE NOT MADE FOR IT";

bool isMarker(std::string_view name) {
  return (name.size() >= 3 && name[0] == 'E' && name[2] == 'M') || name.starts_with("MAP");
}

std::string upperCase(std::string_view name) {
  std::string out(name);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

}  // namespace

std::optional<std::string> LevelFormatWatch::entry(const DirEntry& entry) {
  const std::string_view full = entry.nameView();
  const std::string_view name = full.substr(0, full.find('\0'));
  if (isMarker(full)) {
    marker_ = upperCase(name);
    told_ = false;
    return std::nullopt;
  }
  if (told_) return std::nullopt;
  for (const FormatEntry& format : kFormatEntries) {
    // The whole name must match: "TEXTMAP2" is passed over.
    if (name != format.name) continue;
    told_ = true;
    // No marker has been kept yet, so the line cannot name a level; told_ still limits it to one
    // until a marker comes.
    if (marker_.empty()) return std::string(format.format) + " WITHOUT A LEVEL MARKER" + std::string(kNotMadeForIt);
    return marker_ + " IS " + std::string(format.format) + std::string(kNotMadeForIt);
  }
  return std::nullopt;
}

}  // namespace maplog
