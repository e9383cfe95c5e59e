// maplog's text: per file a heading line, its notices, then per level one row
// per examined group in aligned columns under a line of column names. The
// main columns fit in 100; `wide` adds the 59 counts under the report's own
// column names. Names are shown safely: a byte outside well-formed UTF-8 as
// U+FFFD, a control character as "?".
#pragma once

#include <string>

#include "maplog/record_writer.h"
#include "maplog/wad_figures.h"

namespace maplog {

// One file's block, ended by an empty line. With `extended`, the heading
// line says so and each level's rows show its extended figures (Boom's and
// MBF21's additions) in place of the report's.
std::string textRecords(const WadFigures& figures, bool wide, bool extended = false);
// The same block appended to `out`.
void appendTextRecords(std::string& out, const WadFigures& figures, bool wide, bool extended = false);
// The same block in parts: the heading line (for `levels` levels), notices
// and column names; each level's rows; the empty line that ends the block.
// An unreadable file's block is all in its first part.
void appendTextFileStart(std::string& out, const WadFigures& figures, std::size_t levels, bool wide, bool extended);
void appendTextLevelRows(std::string& out, const LevelFigures& level, bool wide, bool extended);
void appendTextFileEnd(std::string& out, const WadFigures& figures);

class TextWriter : public RecordWriter {
 public:
  explicit TextWriter(const OutputOptions& options) : wide_(options.wide), extended_(options.extended) {}
  std::string file(const WadFigures& figures) override { return textRecords(figures, wide_, extended_); }
  void appendFile(std::string& out, const WadFigures& figures) override {
    appendTextRecords(out, figures, wide_, extended_);
  }
  void appendFileStart(std::string& out, const WadFigures& figures, std::size_t levels) override {
    appendTextFileStart(out, figures, levels, wide_, extended_);
  }
  void appendLevel(std::string& out, const WadFigures&, const LevelFigures& level) override {
    appendTextLevelRows(out, level, wide_, extended_);
  }
  void appendFileEnd(std::string& out, const WadFigures& figures) override { appendTextFileEnd(out, figures); }

 private:
  bool wide_;
  bool extended_;
};

}  // namespace maplog
