// The viewer's side of the directory walk: the size line and its pause, the
// entry lines, the skill-group screens and the lump lines, paced by the view
// speed. Every call returns false once a pause has ended the program. The
// skill-group screens start on a cleared screen; the linedef, sector and
// reject lines go below what is already shown.
#pragma once

#include "console/console.h"
#include "scanner/level_format_line.h"
#include "scanner/tally_handlers.h"
#include "viewer/viewer_run.h"

namespace maplog {

class ViewerHandlers : public TallyHandlers {
 public:
  ViewerHandlers(Console& console, const ViewerRun& run) : console_(console), run_(run) {}

  // The size line, then the one pause where QUIT means nothing.
  bool announce(std::string_view displayName, std::int64_t length) override;
  // Lines about a damaged file, where they arise.
  void notice(std::string_view text) override;
  // The entry line comes before the entry's lump is shown; the entry pause
  // after. A level in a format the figures are not made for gets its line
  // before the entry line of its BEHAVIOR or TEXTMAP entry.
  bool entryRead(const DirEntry& entry) override;
  bool entryDone(const DirEntry& entry) override;

 private:
  // In the order of the directory walk's lump tests.
  bool things(const ThingTallies& tallies, const FileState& state, std::string_view cutNotice) override;
  bool linedefs(const LinedefTally& tally) override;
  bool reject(std::int32_t size) override;
  bool sectors(const SectorTally& tally) override;
  const Choices& thingChoices() const override { return run_.choices; }
  // The pause after the THINGS screens, the linedef line and the sector line.
  bool sectionPause();

  Console& console_;
  const ViewerRun& run_;
  LevelFormatWatch formats_;
};

}  // namespace maplog
