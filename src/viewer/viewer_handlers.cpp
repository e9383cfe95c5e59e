/*
 * Turns the calls of one directory walk into console lines and pauses. The view speed is looked up
 * through pacingOf at each decision, and a false from a pause is handed straight back, which stops
 * the walk.
 */
#include "viewer/viewer_handlers.h"

#include "viewer/pacing.h"
#include "viewer/pause.h"
#include "viewer/viewer_screens.h"

namespace maplog {

bool ViewerHandlers::announce(std::string_view displayName, std::int64_t length) {
  // Starts the format watch afresh, so nothing it noted in an earlier walk reaches this one.
  formats_ = LevelFormatWatch{};
  console_.line(sizeLine(displayName, length));
  return waitForEnterAfterSize(console_);
}

void ViewerHandlers::notice(std::string_view text) { console_.line(text); }

bool ViewerHandlers::entryRead(const DirEntry& entry) {
  if (const std::optional<std::string> line = formats_.entry(entry)) notice(*line);
  if (pacingOf(run_.speed).entryLines) console_.line(viewerEntryLine(entry));
  return true;
}

bool ViewerHandlers::entryDone(const DirEntry&) {
  return !pacingOf(run_.speed).pauseAfterEntry || waitForEnter(console_);
}

bool ViewerHandlers::sectionPause() { return !pacingOf(run_.speed).pauseAfterSections || waitForEnter(console_); }

bool ViewerHandlers::things(const ThingTallies& tallies, const FileState& state, std::string_view cutNotice) {
  const ScreenContext context{run_.displayName, run_.choices.multiplayer, state.level};
  for (Group group : kGroups) {
    if (!skillChoiceExamines(run_.choices.skill, group)) continue;
    console_.clearScreen();
    // On top of the first screen, where the clearing does not wipe it.
    if (!cutNotice.empty()) notice(cutNotice);
    // Emptied after the first examined group: with skill choice 7 the notice stands on the easy
    // screen and is not repeated on the other two.
    cutNotice = {};
    for (const std::string& line : viewerGroupScreen(group, tallies[group], context)) console_.line(line);
    // The last examined group gets no pause here. At medium and fast speed sectionPause follows
    // it, at slow speed entryDone does, so no screen is met by two prompts in a row.
    if (pauseFollowsGroup(run_.choices.skill, group) && !waitForEnter(console_)) return false;
  }
  return sectionPause();
}

bool ViewerHandlers::linedefs(const LinedefTally& tally) {
  console_.line(viewerLinedefLine(tally));
  return sectionPause();
}

bool ViewerHandlers::sectors(const SectorTally& tally) {
  console_.line(viewerSectorLine(tally));
  return sectionPause();
}

bool ViewerHandlers::reject(std::int32_t size) {
  switch (pacingOf(run_.speed).reject) {
    case RejectShows::Nothing: return true;
    case RejectShows::PauseOnly: return waitForEnter(console_);
    case RejectShows::LineAndPause:
      console_.line(viewerRejectLine(size));
      return waitForEnter(console_);
  }
  return true;
}

}  // namespace maplog
