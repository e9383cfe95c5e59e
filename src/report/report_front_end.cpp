/*
 * Turns the tallies of a directory walk into report text and screen lines. A THINGS lump goes
 * through one writer, which takes a separator and then a section for each chosen skill group,
 * while the linedef, sector and reject results each append one line through a writer of their own.
 * Where a method here returns false, it has first put the reason in run_.failure.
 */
#include "report/report_front_end.h"

#include "analysis/derived_figures.h"
#include "platform/files.h"
#include "report/lump_lines.h"
#include "report/report_writer.h"
#include "report/screen_summary.h"
#include "report/things_section.h"

namespace maplog {

bool ReportFrontEnd::announce(std::string_view displayName, std::int64_t length) {
  console_.line(sizeLine(displayName, length));
  return true;
}

void ReportFrontEnd::notice(std::string_view text) { console_.line(text); }

bool ReportFrontEnd::entryDone(const DirEntry& entry) {
  // An entry whose name begins with a NUL is not shown at all.
  if (entry.name[0] == '\0') return true;
  // A copy, because the entry is const and its NULs are to show as blanks.
  std::string shown(entry.nameView());
  for (char& c : shown) {
    if (c == '\0') c = ' ';
  }
  console_.line(shown);
  return true;
}

bool ReportFrontEnd::things(const ThingTallies& tallies, const FileState& state, std::string_view cutNotice) {
  if (!cutNotice.empty()) notice(cutNotice);
  ReportWriter writer(run_.textFileName);
  // Opened before the blank lines and summaries, so a report that cannot be opened shows none of
  // them.
  if (!writer.open()) {
    run_.failure = writer.error();
    return false;
  }
  console_.line();
  console_.line();
  // Taken before the counter moves on: the first THINGS lump sees 1 and gets the first-level
  // separator, the next sees 2.
  const bool firstLevel = run_.levelCounter == 1;
  ++run_.levelCounter;
  if (!writer.write(levelSeparator(firstLevel))) {
    run_.failure = writer.error();
    return false;
  }
  const HeadingInputs heading{run_.displayName, run_.choices.multiplayer, state.level};
  for (Group group : kGroups) {
    // The tallies are indexed by group; groups outside the skill choice get neither a summary nor
    // a section.
    if (!examines(run_.choices.skill, group)) continue;
    const GroupTally& tally = tallies[group];
    const DerivedFigures figures = deriveFigures(tally);
    std::string ratioText;
    // For other kinds ratioText stays empty, and the scratch file is not touched.
    if (figures.kind == RatioKind::Ratio) {
      // The ratio text is what comes back from the scratch file, as it
      // always has been for stored reports.
      std::string reason;
      std::optional<std::string> back = roundTripScratch(run_.scratchName, ratioPicture(figures.ratio), reason);
      if (!back) {
        // The result of this close is not looked at, so the scratch file's reason is the one
        // reported.
        writer.close();
        run_.failure = reason;
        return false;
      }
      ratioText = *back;
    }
    // The summary is shown before the section is written, so a failed write can leave a group on
    // the screen that the report lacks.
    for (const std::string& line : screenSummary(group, tally, run_.choices.multiplayer, state.level)) {
      console_.line(line);
    }
    if (!writer.write(thingsSection(group, tally, heading, figures, ratioText))) {
      run_.failure = writer.error();
      return false;
    }
  }
  // A failed close counts as a failed report, even when each write succeeded.
  if (!writer.close()) {
    run_.failure = writer.error();
    return false;
  }
  return true;
}

bool ReportFrontEnd::linedefs(const LinedefTally& tally) {
  ReportWriter writer(run_.textFileName);
  if (writer.appendLine(linedefLine(tally))) return true;
  run_.failure = writer.error();
  return false;
}

bool ReportFrontEnd::sectors(const SectorTally& tally) {
  ReportWriter writer(run_.textFileName);
  if (writer.appendLine(sectorLine(tally))) return true;
  run_.failure = writer.error();
  return false;
}

bool ReportFrontEnd::reject(std::int32_t size) {
  ReportWriter writer(run_.textFileName);
  if (writer.appendLine(rejectLine(size))) return true;
  run_.failure = writer.error();
  return false;
}

}  // namespace maplog
