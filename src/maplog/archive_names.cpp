/*
 * Judges names by their endings alone; both tests share one case-blind suffix comparison.
 */
#include "maplog/archive_names.h"

#include <algorithm>
#include <array>

namespace maplog {
namespace {

// Only the name's ASCII letters are lowered, so the suffix must be given in lower case: "MAP.WAD"
// ends in ".wad", but a suffix ".WAD" would match nothing.
bool endsWithNoCase(std::string_view name, std::string_view suffix) {
  // A shorter name would make the comparison start before its first byte.
  if (name.size() < suffix.size()) return false;
  return std::equal(suffix.begin(), suffix.end(), name.end() - static_cast<std::ptrdiff_t>(suffix.size()),
                    [](char s, char n) { return s == ((n >= 'A' && n <= 'Z') ? static_cast<char>(n + 32) : n); });
}

constexpr std::array<std::string_view, 9> kArchiveExtensions{".zip", ".pk3",    ".pk7",    ".7z",     ".tar",
                                                             ".tgz", ".tar.gz", ".tar.xz", ".tar.bz2"};

}  // namespace

bool hasWadName(std::string_view name) { return endsWithNoCase(name, ".wad"); }

bool hasArchiveName(std::string_view name) {
  return std::any_of(kArchiveExtensions.begin(), kArchiveExtensions.end(),
                     [name](std::string_view extension) { return endsWithNoCase(name, extension); });
}

}  // namespace maplog
