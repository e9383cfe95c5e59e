/*
 * Walks the inputs lazily: each call of next() resumes from the folder stack, the path index and
 * the list that the object holds, and works until it has one source to give. A folder gives no
 * source of its own; entering it pushes its listing, which is used up before the next path is
 * taken. A path or folder that cannot be read becomes a Failed source and the walk goes on. A read
 * error of the list is only kept aside, so listError() is complete once next() has returned none.
 */
#include "maplog/sources.h"

#include <utility>

#include "maplog/archive_reader.h"

namespace maplog {
namespace {

Source failed(const std::string& path, std::string error) {
  Source source;
  source.path = path;
  source.kind = SourceKind::Failed;
  source.error = std::move(error);
  return source;
}

Source found(const std::string& path, SourceKind kind, const NodeFacts& facts) {
  Source source;
  source.path = path;
  source.kind = kind;
  source.size = facts.size;
  source.mtimeNs = facts.mtimeNs;
  return source;
}

// "maps" and "a.wad" give "maps/a.wad"; "/" and "a.wad" give "/a.wad", without a doubled slash.
std::string joined(const std::string& folder, const std::string& name) {
  return !folder.empty() && folder.back() == '/' ? folder + name : folder + "/" + name;
}

}  // namespace

SourceEnumerator::SourceEnumerator(std::vector<std::string> paths, std::optional<TextLines> list, std::string listName)
    : paths_(std::move(paths)), list_(std::move(list)), listName_(std::move(listName)) {}

std::optional<Source> SourceEnumerator::next() {
  for (;;) {
    if (!folders_.empty()) {
      Folder& folder = folders_.back();
      if (folder.position == folder.entries.size()) {
        folders_.pop_back();
        continue;
      }
      // Moved on before the entry is handled, so that a parent resumes behind a subfolder once
      // that is popped.
      const std::size_t at = folder.position++;
      // fromEntry may enter a folder and so move `folder`: it gets copies.
      const std::string parent = folder.path;
      const FolderEntry entry = std::move(folder.entries[at]);
      if (std::optional<Source> source = fromEntry(parent, entry)) return source;
      continue;
    }
    if (nextPath_ < paths_.size()) {
      if (std::optional<Source> source = fromPath(paths_[nextPath_++])) return source;
      continue;
    }
    const std::optional<std::string> listed = nextListedPath();
    if (!listed) return std::nullopt;
    if (std::optional<Source> source = fromPath(*listed)) return source;
  }
}

std::optional<Source> SourceEnumerator::fromPath(const std::string& path) {
  const NodeFacts facts = lookAt(path);
  switch (facts.kind) {
    // None here means that the folder was pushed, not that the walk is over: next() goes round
    // again.
    case NodeKind::Folder: return enter(path);
    case NodeKind::File: return found(path, SourceKind::Named, facts);
    case NodeKind::Missing: return failed(path, facts.error);
    case NodeKind::LinkToFolder:
    // A path given outright gets an error here, where fromEntry passes the same kinds over in
    // silence.
    case NodeKind::Other: return failed(path, "not a regular file or folder");
  }
  return std::nullopt;
}

std::optional<Source> SourceEnumerator::enter(const std::string& path) {
  std::string error;
  std::optional<std::vector<FolderEntry>> entries = readFolder(path, error);
  if (!entries) return failed(path, "cannot read the folder: " + error);
  folders_.push_back(Folder{path, std::move(*entries), 0});
  return std::nullopt;
}

std::optional<Source> SourceEnumerator::fromEntry(const std::string& folder, const FolderEntry& entry) {
  const std::string child = joined(folder, entry.name);
  switch (entry.facts.kind) {
    case NodeKind::Folder: return enter(child);
    case NodeKind::File:
      // The WAD test comes first and so decides for a name that both tests accept.
      if (hasWadName(entry.name)) return found(child, SourceKind::Wad, entry.facts);
      if (hasArchiveName(entry.name)) return found(child, SourceKind::Archive, entry.facts);
      return std::nullopt;
    case NodeKind::Missing:
      // A dangling link or an entry gone since the listing: an error only
      // where it would have been read.
      if (hasWadName(entry.name) || hasArchiveName(entry.name)) return failed(child, entry.facts.error);
      return std::nullopt;
    case NodeKind::LinkToFolder:
    case NodeKind::Other: return std::nullopt;
  }
  return std::nullopt;
}

std::optional<std::string> SourceEnumerator::nextListedPath() {
  while (list_) {
    std::string error;
    switch (list_->next(line_, error)) {
      case TextLines::Outcome::Line:
        // Copied, as the view points into line_, which the next read reuses. An empty line leaves
        // only the switch, and the loop reads on.
        if (const std::optional<std::string_view> path = listedPath(line_)) return std::string(*path);
        break;
      case TextLines::Outcome::Failed:
        listError_ = error;
        list_.reset();
        break;
      case TextLines::Outcome::End: list_.reset(); break;
    }
  }
  return std::nullopt;
}

// Only one CR goes: "a.wad\r" gives "a.wad" and a lone "\r" gives none, while blanks stay part of
// the path.
std::optional<std::string_view> listedPath(std::string_view line) {
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  if (line.empty()) return std::nullopt;
  return line;
}

}  // namespace maplog
