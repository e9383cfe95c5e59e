// maplog's JSON Lines: per file one file record (or one error record), then
// one level record per level, each object on a line of its own.
#pragma once

#include <string>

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

class JsonWriter : public RecordWriter {
 public:
  explicit JsonWriter(const OutputOptions& options) : hash_(options.hash) {}
  std::string file(const WadFigures& figures) override { return jsonRecords(figures, hash_); }
  void appendFile(std::string& out, const WadFigures& figures) override { appendJsonRecords(out, figures, hash_); }
  void appendFileStart(std::string& out, const WadFigures& figures, std::size_t) override {
    appendJsonFileRecord(out, figures, hash_);
  }
  void appendLevel(std::string& out, const WadFigures& figures, const LevelFigures& level) override {
    appendJsonLevelRecord(out, figures, level);
  }

 private:
  bool hash_;
};

}  // namespace maplog
