// The output formats of maplog. A writer turns figures into bytes and nothing
// else: the caller writes the bytes out, in the order of the files.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "analysis/level_tally.h"
#include "maplog/wad_figures.h"

namespace maplog {

enum class OutputFormat : std::uint8_t { Text, Json, Csv, Html };

struct OutputOptions {
  OutputFormat format = OutputFormat::Text;
  Choices choices;        // the skill choice (1 to 7, as the dialogue numbers them) and the multiplayer answer
  bool wide = false;      // text: every one of the 59 counts too
  bool extended = false;  // text: the extended figures
  bool hash = false;      // md5 and sha1 were computed
};

class RecordWriter {
 public:
  virtual ~RecordWriter() = default;
  // Bytes before the first file (a header row, a page's head).
  virtual std::string begin() { return {}; }
  // Bytes for one file or member: its file or error record, then its levels.
  virtual std::string file(const WadFigures& figures) = 0;
  // The same bytes handed to `write` in pieces as they are made, so that a
  // writer whose file bytes run to megabytes (a page's section) need not hold
  // them whole; stops at the first piece `write` refuses (false then).
  using ByteSink = std::function<bool(std::string_view)>;
  virtual bool writeFile(const WadFigures& figures, const ByteSink& write) { return write(file(figures)); }
  // The same bytes appended to `out`, so that one buffer can serve file
  // after file without being made afresh.
  virtual void appendFile(std::string& out, const WadFigures& figures) { out.append(file(figures)); }
  // The same bytes in three parts, for a file whose levels are formatted one
  // at a time as they are read (figures.levels then empty), on the thread
  // that reads the file, by a writer of its own: the file or error record,
  // for a file of `levels` levels (made once its levels are); one level's
  // records (called before the first part, level after level); what follows
  // the last level. The line formats (text, JSON Lines, CSV) and the pages
  // split a file so; a writer that does not gives the whole file as the
  // first part. A writer that keeps bytes for its end (a page's contents
  // entry) has them ready for takeKept() after each part.
  virtual void appendFileStart(std::string& out, const WadFigures& figures, std::size_t /*levels*/) {
    appendFile(out, figures);
  }
  virtual void appendLevel(std::string& /*out*/, const WadFigures& /*figures*/, const LevelFigures& /*level*/) {}
  virtual void appendFileEnd(std::string& /*out*/, const WadFigures& /*figures*/) {}
  // Bytes of one file made so (those parts, and what takeKept() gave of
  // them), handed on by the run's own writer in the order made: the pages
  // number their files in the run's order, which a reading thread does not
  // know, and this fills the number in. madeFileDone() after each file's;
  // also said to a writer that numbers its files (below) for one of them
  // written by another writer instead (writeFile: a page's file held whole).
  virtual bool writeMade(std::string_view made, const ByteSink& write) { return write(made); }
  virtual void madeFileDone() {}
  // Said to a writer whose three-part files are the run's own, in order
  // from its first (one input, read on the writing thread): it numbers them
  // itself, leaving writeMade nothing to fill in.
  virtual void numberFilesInOrder() {}
  // Bytes after the last file.
  virtual std::string end() { return {}; }

  // A writer that keeps bytes of every file for its end (a page's contents
  // entries) gives them up here, those kept since the last call, for the
  // caller to keep where memory does not grow with the files; the caller
  // then ends with endBeforeKept(), every byte taken, and endAfterKept()
  // instead of end().
  virtual std::string takeKept() { return {}; }
  virtual std::string endBeforeKept() { return {}; }
  virtual std::string endAfterKept() { return end(); }
};

std::unique_ptr<RecordWriter> makeRecordWriter(const OutputOptions& options);

}  // namespace maplog
