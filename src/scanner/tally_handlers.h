// Walk handlers that have the level lumps decoded for them: a cut lump is
// noticed before it is read, its records are tallied as far as they lie
// inside the file, and the program gets the finished tallies to show.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "analysis/level_tally.h"
#include "scanner/lump_reader.h"
#include "scanner/wad_walk.h"

namespace maplog {

// A second counting of the chunks the handlers read, by rules of the
// program's own, so a program that wants more figures of the same lumps reads
// them once. Each lump of records (THINGS, LINEDEFS, SECTORS) is opened, its
// chunks are handed over part by part as readLumpInParts reads them (a part's
// chunks on that part's thread, in order), and it is closed with how many
// parts count, before the handlers' own call for that lump.
class ChunkCounter {
 public:
  virtual ~ChunkCounter() = default;
  virtual void lumpBegins(LumpKind kind, const LevelIdentity& level) = 0;
  virtual void chunk(std::span<const std::uint8_t> records, std::size_t part) = 0;
  virtual void lumpEnds(std::size_t partsCounted) = 0;
};

class TallyHandlers : public WalkHandlers {
 public:
  bool lump(LumpKind kind, const DirEntry& entry, const ReadOnlyFile& file, FileState& state) final;

 protected:
  // The skill and multiplayer choices that filter the THINGS records.
  virtual const Choices& thingChoices() const = 0;
  // The state holds the level identity the lump was counted under. A cut
  // THINGS lump's notice comes with its tallies (empty when nothing was cut),
  // so the program can show it where its screens will not wipe it.
  virtual bool things(const ThingTallies& tallies, const FileState& state, std::string_view cutNotice) = 0;
  virtual bool linedefs(const LinedefTally& tally) = 0;
  virtual bool sectors(const SectorTally& tally) = 0;
  // The REJECT lump is never read: its size is the directory entry's figure.
  virtual bool reject(std::int32_t size) = 0;
  // The counter that also gets every chunk, or none (the dialogues have none).
  virtual ChunkCounter* chunkCounter() { return nullptr; }
  // The most parts a huge lump is read in at once (1 to kMaxLumpParts; see
  // readLumpInParts): the dialogues read one file with the machine to
  // themselves, a run of many files on many threads has no processor to spare.
  virtual std::size_t lumpParts() const { return kMaxLumpParts; }
};

}  // namespace maplog
