// The walk's handlers for maplog: the tallying handlers' own figures, grouped
// into levels. A level starts at a level marker and holds every entry up to
// the next one; what comes before the first marker is a level without a name.
#pragma once

#include <array>

#include <string>
#include <string_view>
#include <vector>

#include "maplog/level_formats.h"
#include "maplog/level_lump_counter.h"
#include "maplog/read_request.h"
#include "maplog/wad_figures.h"
#include "scanner/tally_handlers.h"

namespace maplog {
class ReadOnlyFile;
}

namespace maplog {

// A level marker, by its name up to the first NUL: E<digit>M<digit> or
// MAP<digit><digit>, nothing more, upper case.
bool isLevelMarker(std::string_view entryName);

// The entry's name up to its first NUL.
std::string entryName(const DirEntry& entry);

class FiguresCollector : public TallyHandlers {
 public:
  // Levels and notices go to `out`. The file is the one walked: a
  // Hexen-format or UDMF level is counted from its lumps when the level is
  // complete; a Doom-format level's figures, its extended ones and, with both
  // answers asked for, those under the other answer come from one pass over
  // the chunks the walk reads.
  FiguresCollector(const ReadRequest& request, WadFigures& out, const ReadOnlyFile& file)
      : request_(request), out_(out), formats_(file, request.lumpParts), lumps_(request.choices, request.bothAnswers) {}
  FiguresCollector(const FiguresCollector&) = delete;
  FiguresCollector& operator=(const FiguresCollector&) = delete;

  bool announce(std::string_view, std::int64_t) override { return true; }
  // Within the bound of a file's notices (addNotice); a level's TEXTMAP notices too.
  void notice(std::string_view text) override { addNotice(out_, text); }
  bool entryRead(const DirEntry& entry) override;
  // Closes the last level; call once the walk has ended.
  void finish();

 private:
  const Choices& thingChoices() const override { return request_.choices; }
  std::size_t lumpParts() const override { return lumpPartsAllowed(request_.lumpParts); }
  bool things(const ThingTallies& tallies, const FileState& state, std::string_view cutNotice) override;
  bool linedefs(const LinedefTally& tally) override;
  bool sectors(const SectorTally& tally) override;
  bool reject(std::int32_t size) override;
  LumpCounter* lumpCounter() override { return &lumps_; }
  // An entry whose name starts with one of the letters entryRead looks for,
  // or any entry when a drawing is asked for.
  [[gnu::noinline]] void levelEntry(const DirEntry& entry);
  // An entry whose name starts with E or M: a level marker closes the level
  // before it and opens its own; the identity takes what the name holds.
  [[gnu::noinline]] void markerLikeEntry(const DirEntry& entry, std::string_view name);
  // Where a level's entries are judged: its format, whether it is counted,
  // its groups' figures, and whether it is kept.
  void finishLevel();

  const ReadRequest& request_;
  WadFigures& out_;
  LevelFormatCounter formats_;
  // A Doom-format level's figures of every kind, from the records the walk reads.
  LevelLumpCounter lumps_;
  // The current level's entries that another format's count reads, when the
  // level's own entries are not kept (no drawing is asked for).
  std::vector<DirEntry> formatEntries_;
  LevelIdentity identity_;  // as the walk keeps it, from every marker so far
  LevelFigures level_;
  // The room of the last level's groups and extended groups, when its sink
  // left them, for the next level's.
  std::array<std::vector<GroupFigures>, 2> spareGroups_;
  // A Hexen-format or UDMF level's counts, and those under the other answer.
  LevelCounts formatCounts_;
  LevelCounts otherCounts_;
  ThingTallies things_;         // the level's, once thingsCounted_
  bool thingsCounted_ = false;  // a THINGS lump of the level has been counted
  bool holdsLevelLump_ = false;  // a THINGS, LINEDEFS, SECTORS, REJECT, BEHAVIOR or TEXTMAP entry
  bool behavior_ = false;
  bool textmap_ = false;
};

}  // namespace maplog
