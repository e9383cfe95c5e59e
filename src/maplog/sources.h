// The inputs of one run, found and measured before any is read: paths in the
// order given, each folder's files sorted by name bytewise at every level.
// A catalogue can skip unchanged files by their size and time before reading.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace maplog {

enum class SourceKind : std::uint8_t {
  Named,    // given by name: a WAD by its first four bytes, else tried as an archive
  Wad,      // found in a folder by its .wad name
  Archive,  // found in a folder by an archive name
  Failed,   // cannot be read at all: its error record says why
};

struct Source {
  std::string path;
  SourceKind kind = SourceKind::Named;
  std::int64_t size = 0;
  std::int64_t mtimeNs = 0;
  std::string error;  // for Failed
};

// Adds the sources a path stands for: a file, or a folder searched
// recursively for .wad files and archives. Links to folders inside a folder
// are not followed (no loops); links to files are; FIFOs, devices and
// sockets are skipped without being opened.
void addSources(const std::string& path, std::vector<Source>& sources);

// The paths of a list, one a line; a CR before the line end and empty lines
// are dropped.
std::vector<std::string> listedPaths(std::string_view text);

}  // namespace maplog
