// The report program's side of the directory walk: its lump handlers append
// the report, and the screen shows the size line, each entry name and each
// skill group's summary.
#pragma once

#include <string>
#include <string_view>

#include "analysis/level_tally.h"
#include "console/console.h"
#include "report/report_writer.h"
#include "scanner/level_format_line.h"
#include "scanner/tally_front_end.h"

namespace maplog {

inline constexpr std::string_view kScratchName = "BZQVD9EC";

// What the report program keeps for the whole run.
struct ReportRun {
  std::string textFileName;       // the report file, as typed
  std::string wadPath;            // as typed, or built from a listing
  std::string displayName;        // the WAD file's name without its folders
  std::string savedTextFileName;  // what SAME stands for at the report question
  std::string savedWadName;       // what SAME stands for at the WAD question
  Choices choices;
  int levelCounter = 1;           // 1 until the first THINGS lump of a WAD file
  std::string scratchName{kScratchName};
  std::string failure;            // why the report could not be written; the run ends
};

class ReportFrontEnd : public TallyFrontEnd {
 public:
  // The report file's name is looked up once, for the whole walk.
  ReportFrontEnd(Console& console, ReportRun& run);
  ReportFrontEnd(const ReportFrontEnd&) = delete;
  ReportFrontEnd& operator=(const ReportFrontEnd&) = delete;
  ~ReportFrontEnd() override;  // shows the entry names still held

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
  ReportWriter writer() const { return ReportWriter(run_.textFileName, reportPath_); }
  void showHeldNames();

  Console& console_;
  ReportRun& run_;
  std::string reportPath_;
  // Entry names shown since the last other screen output, held to go out as
  // one block: a WAD has thousands of entries, and a write each cost more
  // than the rest of the screen together.
  std::string heldNames_;
  LevelFormatWatch formats_;
};

}  // namespace maplog
