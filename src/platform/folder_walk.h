// What a path is, and what a folder holds, without opening any file: each
// input is sorted into place and measured before it is read.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace maplog {

enum class NodeKind : std::uint8_t {
  File,          // a regular file, or a link to one
  Folder,        // a folder (for a path given by name, a link to one too)
  LinkToFolder,  // in a folder's listing only: a link to a folder, never followed
  Other,         // a FIFO, device, socket or a link to one: never opened
  Missing,       // cannot be looked at (no such file, a dangling link, no permission)
};

struct NodeFacts {
  NodeKind kind = NodeKind::Missing;
  std::int64_t size = 0;
  std::int64_t mtimeNs = 0;  // modification time in nanoseconds since the epoch
  std::string error;         // the system's reason, for Missing
};

// The node a path names, following links.
NodeFacts lookAt(const std::string& path);

struct FolderEntry {
  std::string name;
  NodeFacts facts;
};

// A folder's entries (no "." or ".."), sorted by name bytewise; none, with the
// system's reason, when the folder cannot be read.
std::optional<std::vector<FolderEntry>> readFolder(const std::string& path, std::string& error);

}  // namespace maplog
