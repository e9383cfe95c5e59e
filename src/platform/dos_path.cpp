#include "platform/dos_path.h"

#include <dirent.h>
#include <strings.h>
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

// The entry of `folder` whose name equals `part` regardless of ASCII case;
// the first in name order when several do, so the choice does not depend on
// the order the file system lists them in.
std::string caseMatch(const std::string& folder, const std::string& part) {
  DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
  if (dir == nullptr) return {};
  std::string best;
  while (const dirent* entry = readdir(dir)) {
    const std::string candidate = entry->d_name;
    if (strcasecmp(candidate.c_str(), part.c_str()) != 0) continue;
    if (best.empty() || candidate < best) best = candidate;
  }
  closedir(dir);
  return best;
}

}  // namespace

std::string hostPath(std::string_view dosName) {
  bool absolute = false;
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
    if (resolving && part != "." && part != ".." && !exists(path + part)) {
      const std::string match = caseMatch(path.empty() ? std::string() : path, part);
      if (match.empty()) {
        resolving = false;
      } else {
        chosen = match;
      }
    }
    path += chosen;
    if (i + 1 < parts.size()) path += '/';
  }
  return path;
}

}  // namespace maplog
