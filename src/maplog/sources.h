// The inputs of one run, found one at a time as the run goes: paths in the
// order given, each folder's files sorted by name bytewise at every level,
// then the paths of a list. Each is measured (size, time) without being
// opened, so a catalogue can skip unchanged files before reading them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/folder_walk.h"
#include "platform/input_file.h"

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

// Gives the sources that paths stand for, one at a time: a file, or a folder
// searched recursively for .wad files and archives. Links to folders inside a
// folder are not followed (no loops); links to files are; FIFOs, devices and
// sockets are skipped without being opened. What it holds at any moment is
// the listing of each folder it is inside and one line of the list, never
// the sources already given, so memory stays flat however many there are.
class SourceEnumerator {
 public:
  // The paths, then (when given) the paths of the list, one a line.
  explicit SourceEnumerator(std::vector<std::string> paths, std::optional<TextLines> list = std::nullopt,
                            std::string listName = {});

  // The next source; none once every path has been gone through.
  std::optional<Source> next();

  // Why the list stopped before its end (a read error): the sources before
  // were given, the rest of the list could not be.
  const std::optional<std::string>& listError() const { return listError_; }
  const std::string& listName() const { return listName_; }

 private:
  // One folder being gone through: its entries, sorted, and the next one.
  struct Folder {
    std::string path;
    std::vector<FolderEntry> entries;
    std::size_t position = 0;
  };

  std::optional<Source> fromPath(const std::string& path);
  std::optional<Source> enter(const std::string& path);
  std::optional<Source> fromEntry(const std::string& folder, const FolderEntry& entry);
  std::optional<std::string> nextListedPath();

  std::vector<std::string> paths_;
  std::size_t nextPath_ = 0;
  std::optional<TextLines> list_;
  std::string listName_;
  std::optional<std::string> listError_;
  std::vector<Folder> folders_;  // the folders being gone through, outermost first
  std::string line_;
};

// The path a line of a list names: a CR before the line end is dropped; none
// for an empty line.
std::optional<std::string_view> listedPath(std::string_view line);

}  // namespace maplog
