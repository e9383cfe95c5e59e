// What the tests that check a run leaves nothing behind share: TMPDIR set
// to a folder of the test's own, and that folder's names listed.
#pragma once

#include <dirent.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace maplog::test {

// The names in a folder but "." and "..", in the order readdir gives them;
// one name saying so when it cannot be read.
inline std::vector<std::string> folderEntries(const std::string& path) {
  std::vector<std::string> names;
  DIR* dir = opendir(path.c_str());
  if (dir == nullptr) return {"(cannot be read)"};
  while (const dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  closedir(dir);
  return names;
}

// TMPDIR for this process while it lives.
struct TemporaryFolder {
  explicit TemporaryFolder(const std::string& path) { setenv("TMPDIR", path.c_str(), 1); }
  ~TemporaryFolder() { unsetenv("TMPDIR"); }
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;
};

}  // namespace maplog::test
