#include "report/report_handlers.h"

#include <algorithm>
#include <array>

#include "analysis/derived_figures.h"
#include "console/number_text.h"
#include "platform/files.h"
#include "report/lump_lines.h"
#include "report/screen_summary.h"
#include "report/things_section.h"

namespace maplog {
namespace {

// Room for one group's things section besides the WAD file's name in its
// heading, and for one screen summary (about 700 and 600 bytes), so that a
// lump's text is built without growing.
constexpr std::size_t kSectionBytes = 1024;
constexpr std::size_t kSummaryBytes = 1024;
// Held entry names are shown once they fill about this many bytes.
constexpr std::size_t kHeldNamesBytes = 4096;

}  // namespace

ReportHandlers::ReportHandlers(Console& console, ReportRun& run)
    : console_(console), run_(run) {
  heldNames_.reserve(kHeldNamesBytes + 9);
}

ReportHandlers::~ReportHandlers() { showHeldNames(); }

void ReportHandlers::showHeldNames() {
  if (heldNames_.empty()) return;
  console_.lines(heldNames_);
  heldNames_.clear();
}

bool ReportHandlers::announce(std::string_view displayName, std::int64_t length) {
  formats_ = LevelFormatWatch{};
  showHeldNames();
  console_.line(sizeLine(displayName, length));
  return true;
}

void ReportHandlers::notice(std::string_view text) {
  showHeldNames();
  console_.line(text);
}

bool ReportHandlers::entryRead(const DirEntry& entry) {
  if (const std::optional<std::string> line = formats_.entry(entry)) notice(*line);
  return true;
}

bool ReportHandlers::entryDone(const DirEntry& entry) {
  // An entry whose name begins with a NUL is not shown at all.
  if (entry.name[0] == '\0') return true;
  // NULs inside the name show as blanks.
  std::array<char, 9> shown{};
  std::replace_copy(entry.name.begin(), entry.name.end(), shown.begin(), '\0', ' ');
  shown.back() = '\n';
  heldNames_.append(shown.data(), shown.size());
  if (heldNames_.size() >= kHeldNamesBytes) showHeldNames();
  return true;
}

bool ReportHandlers::things(const ThingTallies& tallies, const FileState& state, std::string_view cutNotice) {
  showHeldNames();
  if (!cutNotice.empty()) notice(cutNotice);
  ReportWriter file = makeWriter();
  if (!file.open()) {
    run_.failure = file.error();
    return false;
  }
  console_.line();
  console_.line();
  // The lump's separator and sections go into the file in one write.
  std::string text = levelSeparator(run_.levelCounter == 1);
  text.reserve((kSectionBytes + run_.displayName.size()) * kGroups.size());
  ++run_.levelCounter;
  std::string summary;  // one group's screen summary at a time
  summary.reserve(kSummaryBytes);
  const HeadingInputs heading{run_.displayName, run_.choices.multiplayer, state.level};
  for (Group group : kGroups) {
    if (!skillChoiceExamines(run_.choices.skill, group)) continue;
    const GroupTally& tally = tallies[group];
    const DerivedFigures figures = deriveFigures(tally);
    std::string ratioText;
    if (figures.kind == RatioKind::Ratio) {
      // The format fixes the ratio text as what comes back from the scratch
      // file: the picture written as a line and its last line read back.
      std::string reason;
      std::optional<std::string> back = roundTripScratch(run_.scratchName, ratioPicture(figures.ratio), reason);
      if (!back) {
        // What is complete so far still lands in the report.
        if (file.write(text)) file.close();
        run_.failure = reason;
        return false;
      }
      ratioText = std::move(*back);
    }
    summary.clear();
    appendScreenSummary(summary, group, tally, run_.choices.multiplayer, state.level);
    console_.lines(summary);
    appendThingsSection(text, group, tally, heading, figures, ratioText);
  }
  if (!file.write(text) || !file.close()) {
    run_.failure = file.error();
    return false;
  }
  return true;
}

bool ReportHandlers::appendLine(std::string_view line) {
  ReportWriter file = makeWriter();
  if (file.appendLine(line)) return true;
  run_.failure = file.error();
  return false;
}

bool ReportHandlers::linedefs(const LinedefTally& tally) { return appendLine(linedefLine(tally)); }

bool ReportHandlers::sectors(const SectorTally& tally) { return appendLine(sectorLine(tally)); }

bool ReportHandlers::reject(std::int32_t size) { return appendLine(rejectLine(size)); }

}  // namespace maplog
