// Walk handlers that have the level lumps decoded for them: a cut lump is
// noticed before it is read, its records are tallied as far as they lie
// inside the file, and the program gets the finished tallies to show.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <new>
#include <span>
#include <string_view>
#include <type_traits>

#include "analysis/level_tally.h"
#include "scanner/lump_reader.h"
#include "scanner/wad_walk.h"

namespace maplog {

// The report's figures of one lump of records: the member of the lump's kind.
struct LumpTallies {
  ThingTallies things;
  LinedefTally linedefs;
  SectorTally sectors;
};

// What counts a level's lumps of records (THINGS, LINEDEFS, SECTORS) as the
// handlers read them: the report's figures, and any a program counts beside
// them from the same records in the same pass. Each lump is opened, its
// chunks are handed over part by part as readLumpInParts reads them (a part's
// chunks on that part's thread, in order), and it is closed with how many
// parts count, before the handlers' own call for that lump.
class LumpCounter {
 public:
  virtual ~LumpCounter() = default;
  // `boss` is the walk's own (FileState::boss): a THINGS lump raises flags in
  // it when it ends, a SECTORS lump spends them at its first record, which
  // lies in part 0 (on the calling thread).
  virtual void lumpBegins(LumpKind kind, const LevelIdentity& level, BossFlags& boss) = 0;
  virtual void chunk(std::span<const std::uint8_t> records, std::size_t part) = 0;
  // The report's figures of the lump, from its first `partsCounted` parts.
  virtual const LumpTallies& lumpEnds(std::size_t partsCounted) = 0;
};

// The counts of a lump's parts (see readLumpInParts) for a LumpCounter: a
// part is cleared at its first chunk, so a lump read in one part clears one,
// and the parts that count are added up in order. A part is made (all zero)
// the first time a lump comes to it: the room of parts no lump comes to,
// some kilobytes each, is never touched (a file of small lumps uses the first part
// alone, and its counter lives on the reading thread's stack).
template <typename Part>
class LumpParts {
  static_assert(std::is_trivially_destructible_v<Part>);

 public:
  LumpParts() = default;
  LumpParts(const LumpParts& other) { *this = other; }
  LumpParts& operator=(const LumpParts& other) {
    if (this == &other) return *this;
    for (std::size_t p = 0; p < kMaxLumpParts; ++p) {
      if (other.made_[p]) ::new (static_cast<void*>(room_[p].bytes)) Part(other.part(p));
    }
    made_ = other.made_;
    begun_ = other.begun_;
    return *this;
  }

  // A lump begins: no part holds anything of it yet.
  void begin() { begun_.fill(false); }

  // Part p's counts, on that part's thread: cleared by `clear` at its first chunk.
  template <typename Clear>
  Part& at(std::size_t p, Clear clear) {
    if (!begun_[p]) {
      if (!made_[p]) {
        ::new (static_cast<void*>(room_[p].bytes)) Part{};
        made_[p] = true;
      }
      clear(part(p));
      begun_[p] = true;
    }
    return part(p);
  }

  // `add` of each of the first `partsCounted` parts that a chunk came to, in order.
  template <typename Add>
  void eachCounted(std::size_t partsCounted, Add add) const {
    for (std::size_t p = 0; p < partsCounted; ++p) {
      if (begun_[p]) add(part(p));
    }
  }

 private:
  struct Room {
    alignas(Part) std::byte bytes[sizeof(Part)];
  };

  Part& part(std::size_t p) { return *std::launder(reinterpret_cast<Part*>(room_[p].bytes)); }
  const Part& part(std::size_t p) const { return *std::launder(reinterpret_cast<const Part*>(room_[p].bytes)); }

  std::array<Room, kMaxLumpParts> room_;  // left unset: each part is made at its first use
  std::array<bool, kMaxLumpParts> made_{};
  std::array<bool, kMaxLumpParts> begun_{};
};

// The report's figures alone: the counter of the programs that install none.
class ReportLumpCounter final : public LumpCounter {
 public:
  // The skill and multiplayer choices the lumps that follow are counted under.
  void choose(const Choices& choices) { choices_ = &choices; }

  void lumpBegins(LumpKind kind, const LevelIdentity& level, BossFlags& boss) override;
  void chunk(std::span<const std::uint8_t> records, std::size_t part) override;
  const LumpTallies& lumpEnds(std::size_t partsCounted) override;

 private:
  // What one part adds up to.
  struct Part {
    LumpTallies tallies;
    BossFlags boss;
  };

  const Choices* choices_ = nullptr;
  LumpKind kind_ = LumpKind::Things;
  LevelIdentity level_;
  BossFlags* boss_ = nullptr;
  LumpParts<Part> parts_;
  LumpTallies total_;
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
  // The counter that counts every lump of records, or none for the report's
  // own (the dialogues install none).
  virtual LumpCounter* lumpCounter() { return nullptr; }
  // The most parts a huge lump is read in at once (1 to kMaxLumpParts; see
  // readLumpInParts): the dialogues read one file with the machine to
  // themselves, a run of many files on many threads has no processor to spare.
  virtual std::size_t lumpParts() const { return kMaxLumpParts; }

 private:
  ReportLumpCounter reportCounter_;
};

}  // namespace maplog
