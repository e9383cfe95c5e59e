/*
 * Turns a DOS name into a host path part by part, from left to right. An exact match on disk wins;
 * otherwise the folder resolved so far is listed once, and its entries, keyed by lower-case name,
 * are searched. Those lists stay in the resolver, so a second lookup in the same folder does not
 * list it again.
 */
#include "platform/dos_path.h"

#include <dirent.h>
#include <sys/stat.h>

#include <vector>

namespace maplog {
namespace {

bool exists(const std::string& path) {
  struct stat st {};
  return lstat(path.c_str(), &st) == 0;
}

std::vector<std::string> splitParts(std::string_view name) {
  std::vector<std::string> parts;
  std::string part;
  for (char c : name) {
    if (c == '\\' || c == '/') {
      if (!part.empty()) parts.push_back(part);
      part.clear();
    } else {
      part += c;
    }
  }
  if (!part.empty()) parts.push_back(part);
  return parts;
}

std::string lowerCase(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

}  // namespace

std::string hostPath(std::string_view dosName) { return DosNameResolver().hostPath(dosName); }

const DosNameResolver::Entries& DosNameResolver::entriesOf(const std::string& folder) {
  // The empty entry goes in before the folder is opened, so a folder that cannot be listed is
  // remembered as empty and not tried again.
  auto [at, fresh] = folders_.try_emplace(folder);
  if (!fresh) return at->second;
  DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
  if (dir == nullptr) return at->second;
  while (const dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    // The first in name order wins, so the choice does not depend on the
    // order the file system lists the folder in.
    auto [slot, added] = at->second.try_emplace(lowerCase(name), name);
    // With both "Doom.wad" and "DOOM.WAD" present, "doom.wad" gives "DOOM.WAD", as capitals sort
    // first.
    if (!added && name < slot->second) slot->second = name;
  }
  closedir(dir);
  return at->second;
}

std::string DosNameResolver::hostPath(std::string_view dosName) {
  bool absolute = false;
  // "C:\GAMES\DOOM.WAD" loses "C:" and splits into GAMES and DOOM.WAD; with only lower-case names
  // on disk it becomes "/games/doom.wad".
  if (dosName.size() >= 2 && dosName[1] == ':' &&
      ((dosName[0] >= 'A' && dosName[0] <= 'Z') || (dosName[0] >= 'a' && dosName[0] <= 'z'))) {
    dosName.remove_prefix(2);
    absolute = true;
  }
  if (!dosName.empty() && (dosName.front() == '\\' || dosName.front() == '/')) absolute = true;

  const std::vector<std::string> parts = splitParts(dosName);
  std::string path = absolute ? "/" : "";
  bool resolving = true;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const std::string& part = parts[i];
    std::string chosen = part;
    // "." and ".." pass through as typed, and once a part has no match the disk is not asked about
    // the rest.
    if (resolving && part != "." && part != ".." && !exists(path + part)) {
      const Entries& entries = entriesOf(path);
      const auto match = entries.find(lowerCase(part));
      if (match == entries.end()) {
        resolving = false;
      } else {
        chosen = match->second;
      }
    }
    path += chosen;
    if (i + 1 < parts.size()) path += '/';
  }
  return path;
}

}  // namespace maplog
