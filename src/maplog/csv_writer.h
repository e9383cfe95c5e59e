// maplog's CSV: a header row, then one row per level and examined group, the
// columns named as the JSON Lines fields are (see the README, "maplog's
// fields"). RFC 4180: fields holding a comma, a quote, CR or LF are quoted,
// quotes doubled, and every row ends with CR LF. With `hashes` (--hash) each
// row ends with two more columns, md5 and sha1.
#pragma once

#include <optional>
#include <string>

#include "maplog/record_writer.h"
#include "maplog/wad_figures.h"

namespace maplog {

std::string csvHeader(bool hashes = false);
// The rows of one file: one per level and examined group; one with the group
// and the figures empty for a level with no examined group or not counted;
// for an unreadable file one row with only path, member and error.
std::string csvRows(const WadFigures& figures, bool hashes = false);
// The same rows appended to `out`.
void appendCsvRows(std::string& out, const WadFigures& figures, bool hashes = false);
// The same in parts: an unreadable file's one row (nothing for a file read),
// then each level's rows.
void appendCsvErrorRow(std::string& out, const WadFigures& figures, bool hashes = false);
void appendCsvLevelRows(std::string& out, const WadFigures& figures, const LevelFigures& level, bool hashes = false);

// The file's own fields, the same in each of its rows, made once: the head
// ("path,member"), the hex columns (",path_hex,member_hex") and, with
// --hash, the hashes that end each row (",md5,sha1"; empty for a file that
// could not be read).
struct CsvFileFields {
  std::string head;
  std::string hex;
  std::string hashes;
};
CsvFileFields csvFileFields(const WadFigures& figures, bool hashes);

class CsvWriter : public RecordWriter {
 public:
  explicit CsvWriter(const OutputOptions& options) : hashes_(options.hash) {}
  std::string begin() override { return csvHeader(hashes_); }
  std::string file(const WadFigures& figures) override { return csvRows(figures, hashes_); }
  void appendFile(std::string& out, const WadFigures& figures) override { appendCsvRows(out, figures, hashes_); }
  void appendFileStart(std::string& out, const WadFigures& figures, std::size_t) override {
    appendCsvErrorRow(out, figures, hashes_);
  }
  void appendLevel(std::string& out, const WadFigures& figures, const LevelFigures& level) override;

 private:
  bool hashes_;
  // The fields of the file whose rows were made last, and what they were made of.
  bool haveFields_ = false;
  std::string fieldsPath_;
  std::optional<std::string> fieldsMember_;
  std::optional<std::string> fieldsMd5_;
  std::optional<std::string> fieldsSha1_;
  CsvFileFields fields_;
};

}  // namespace maplog
