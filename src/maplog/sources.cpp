#include "maplog/sources.h"

#include "maplog/archive_reader.h"
#include "platform/folder_walk.h"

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

std::string joined(const std::string& folder, const std::string& name) {
  return !folder.empty() && folder.back() == '/' ? folder + name : folder + "/" + name;
}

void addFolder(const std::string& path, std::vector<Source>& sources) {
  std::string error;
  const std::optional<std::vector<FolderEntry>> entries = readFolder(path, error);
  if (!entries) {
    sources.push_back(failed(path, "cannot read the folder: " + error));
    return;
  }
  for (const FolderEntry& entry : *entries) {
    const std::string child = joined(path, entry.name);
    switch (entry.facts.kind) {
      case NodeKind::Folder: addFolder(child, sources); break;
      case NodeKind::File:
        if (hasWadName(entry.name)) {
          sources.push_back(found(child, SourceKind::Wad, entry.facts));
        } else if (hasArchiveName(entry.name)) {
          sources.push_back(found(child, SourceKind::Archive, entry.facts));
        }
        break;
      case NodeKind::Missing:
        // A dangling link or an entry gone since the listing: an error only
        // where it would have been read.
        if (hasWadName(entry.name) || hasArchiveName(entry.name)) sources.push_back(failed(child, entry.facts.error));
        break;
      case NodeKind::LinkToFolder:
      case NodeKind::Other: break;
    }
  }
}

}  // namespace

void addSources(const std::string& path, std::vector<Source>& sources) {
  const NodeFacts facts = lookAt(path);
  switch (facts.kind) {
    case NodeKind::Folder: addFolder(path, sources); break;
    case NodeKind::File: sources.push_back(found(path, SourceKind::Named, facts)); break;
    case NodeKind::Missing: sources.push_back(failed(path, facts.error)); break;
    case NodeKind::LinkToFolder:
    case NodeKind::Other: sources.push_back(failed(path, "not a regular file or folder")); break;
  }
}

std::vector<std::string> listedPaths(std::string_view text) {
  std::vector<std::string> paths;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (!line.empty()) paths.emplace_back(line);
  }
  return paths;
}

}  // namespace maplog
