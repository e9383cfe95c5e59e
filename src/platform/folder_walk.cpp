/*
 * Reports the kind, size and modification time of one path, or of each entry in a folder, without
 * descending into subfolders. A failed look at an entry becomes an error text in that entry's
 * facts, while a failure to open or list the folder itself fails the whole call.
 */
#include "platform/folder_walk.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace maplog {
namespace {

NodeFacts factsOf(const struct stat& st) {
  NodeFacts facts;
  facts.kind = S_ISREG(st.st_mode) ? NodeKind::File : S_ISDIR(st.st_mode) ? NodeKind::Folder : NodeKind::Other;
  facts.size = static_cast<std::int64_t>(st.st_size);
  // Seconds and nanoseconds become one count: 2 s and 5 ns give 2,000,000,005.
  facts.mtimeNs = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec;
  return facts;
}

NodeFacts missing(int error) {
  NodeFacts facts;
  facts.error = std::strerror(error);
  return facts;
}

// An entry of an open folder: its own facts, a link's target's when it
// points at a file; a link to a folder is never looked through further.
NodeFacts entryFacts(int folder, const char* name) {
  struct stat st {};
  if (fstatat(folder, name, &st, AT_SYMLINK_NOFOLLOW) != 0) return missing(errno);
  if (!S_ISLNK(st.st_mode)) return factsOf(st);
  // Looked up again, this time through the link, so size and time are the target's; a dangling
  // link fails here and carries the reason.
  if (fstatat(folder, name, &st, 0) != 0) return missing(errno);
  NodeFacts target = factsOf(st);
  if (target.kind == NodeKind::Folder) target.kind = NodeKind::LinkToFolder;
  return target;
}

}  // namespace

NodeFacts lookAt(const std::string& path) {
  struct stat st {};
  if (path.find('\0') != std::string::npos) return missing(EINVAL);
  if (::stat(path.c_str(), &st) != 0) return missing(errno);
  return factsOf(st);
}

std::optional<std::vector<FolderEntry>> readFolder(const std::string& path, std::string& error) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    error = std::strerror(errno);
    return std::nullopt;
  }
  DIR* folder = fdopendir(fd);
  if (folder == nullptr) {
    error = std::strerror(errno);
    ::close(fd);
    return std::nullopt;
  }
  std::vector<FolderEntry> entries;
  for (;;) {
    // readdir returns null both at the end and on an error; only errno, cleared before each call,
    // tells them apart, so a partial listing is never returned as whole.
    errno = 0;
    const dirent* entry = readdir(folder);
    if (entry == nullptr) {
      if (errno != 0) {
        error = std::strerror(errno);
        closedir(folder);
        return std::nullopt;
      }
      break;
    }
    const std::string_view name = entry->d_name;
    if (name == "." || name == "..") continue;
    entries.push_back({std::string(name), entryFacts(fd, entry->d_name)});
  }
  // The stream took over fd from fdopendir, so this closes both; entryFacts needs fd open until
  // the loop ends.
  closedir(folder);
  // Sorted by byte value, so the result does not depend on the file system's listing order.
  std::sort(entries.begin(), entries.end(), [](const FolderEntry& a, const FolderEntry& b) { return a.name < b.name; });
  return entries;
}

}  // namespace maplog
