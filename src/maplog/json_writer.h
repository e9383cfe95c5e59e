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

class JsonWriter : public RecordWriter {
 public:
  explicit JsonWriter(const OutputOptions& options) : hash_(options.hash) {}
  std::string file(const WadFigures& figures) override { return jsonRecords(figures, hash_); }
  void appendFile(std::string& out, const WadFigures& figures) override { appendJsonRecords(out, figures, hash_); }

 private:
  bool hash_;
};

}  // namespace maplog
