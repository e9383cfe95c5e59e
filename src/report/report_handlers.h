// The report program's side of the directory walk: its lump handlers append
// the report, and the screen shows the size line, each entry name and each
// skill group's summary.
#pragma once

#include <string>
#include <string_view>

#include "console/console.h"
#include "report/report_run.h"
#include "report/report_writer.h"
#include "scanner/level_format_line.h"
#include "scanner/tally_handlers.h"

namespace maplog {

class ReportHandlers : public TallyHandlers {
 public:
  ReportHandlers(Console& console, ReportRun& run);
  ReportHandlers(const ReportHandlers&) = delete;
  ReportHandlers& operator=(const ReportHandlers&) = delete;
  ~ReportHandlers() override;  // shows the entry names still held

  bool announce(std::string_view displayName, std::int64_t length) override;
  void notice(std::string_view text) override;
  // A level in a format the figures are not made for gets its line here.
  bool entryRead(const DirEntry& entry) override;
  bool entryDone(const DirEntry& entry) override;

 private:
  const Choices& thingChoices() const override { return run_.choices; }
  bool things(const ThingTallies& tallies, const FileState& state, std::string_view cutNotice) override;
  bool linedefs(const LinedefTally& tally) override;
  bool sectors(const SectorTally& tally) override;
  bool reject(std::int32_t size) override;
  bool appendLine(std::string_view line);
  // A fresh writer for each lump: the report is never held open between lumps.
  ReportWriter makeWriter() const { return ReportWriter(run_.textFileName, run_.textFilePath); }
  void showHeldNames();

  Console& console_;
  ReportRun& run_;
  // Entry names shown since the last other screen output, held to go out as
  // one block: a WAD has thousands of entries, and a write each cost more
  // than the rest of the screen together.
  std::string heldNames_;
  LevelFormatWatch formats_;
};

}  // namespace maplog
