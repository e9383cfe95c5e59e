// maplog's JSON Lines: per file one file record (or one error record), then
// one level record per level, each object on a line of its own.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "maplog/record_writer.h"
#include "maplog/wad_figures.h"

namespace maplog {

// Every record of one file, each line ended by "\n". Hashes are written when
// `hash` is set.
std::string jsonRecords(const WadFigures& figures, bool hash);
// The same records appended to `out`.
void appendJsonRecords(std::string& out, const WadFigures& figures, bool hash);
// The same in parts: the file or error record, then each level's record.
void appendJsonFileRecord(std::string& out, const WadFigures& figures, bool hash);
void appendJsonLevelRecord(std::string& out, const WadFigures& figures, const LevelFigures& level);
// The start of every level record of the file (kind, path, member), and a
// level's record after that start, made once for the file.
std::string jsonLevelHead(const WadFigures& figures);
void appendJsonLevelRecord(std::string& out, std::string_view head, const LevelFigures& level);

class JsonWriter : public RecordWriter {
 public:
  explicit JsonWriter(const OutputOptions& options) : hash_(options.hash) {}
  std::string file(const WadFigures& figures) override { return jsonRecords(figures, hash_); }
  void appendFile(std::string& out, const WadFigures& figures) override { appendJsonRecords(out, figures, hash_); }
  void appendFileStart(std::string& out, const WadFigures& figures, std::size_t) override {
    appendJsonFileRecord(out, figures, hash_);
  }
  void appendLevel(std::string& out, const WadFigures& figures, const LevelFigures& level) override;

 private:
  bool hash_;
  // The level records' start for the file of this path and member.
  bool haveHead_ = false;
  std::string headPath_;
  std::optional<std::string> headMember_;
  std::string levelHead_;
};

}  // namespace maplog
