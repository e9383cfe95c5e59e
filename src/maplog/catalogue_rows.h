// A WAD's levels as the values of their catalogue rows, made on the thread
// that reads the WAD: each level, as soon as it is read, becomes the values
// its levels row, its groups rows and its extended_groups_differing rows are
// written with, one after another in one buffer, and its figures are
// dropped there. The catalogue's one writer then only binds those values and
// steps: it has neither the figures to free nor the values to work out
// (monster counts, the ratio's four decimals, the extended groups that
// differ), and it reads each row as one block of plain data.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "analysis/level_tally.h"
#include "maplog/record_writer.h"
#include "maplog/wad_figures.h"

namespace maplog {

// A groups (or extended_groups_differing) row without its level, in the
// buffer byte for byte.
struct GroupRowValues {
  std::array<std::int64_t, kColumnCount> counts;  // the 59 counts, in the table's column order
  std::int64_t monsters;
  std::int64_t health;
  std::int64_t armour;
  std::int64_t monsterTotal;    // when hasMonsterTotal
  std::int64_t firepowerTotal;  // when hasFirepowerTotal
  double ratio;                 // when hasRatio: the JSON's four decimals
  Group group;
  RatioKind ratioKind;
  bool multiplayer;
  bool hasMonsterTotal;
  bool hasFirepowerTotal;
  bool hasRatio;
};

// The figures of a levels row after its name and reason, in the table's
// column order (exits to extended_damage_areas), each null unless its bit
// is set in `present`.
inline constexpr std::size_t kLevelFigureColumns = 17;

// A level's head in the buffer, byte for byte; after it come its name's
// text (valid UTF-8), its name's bytes and its uncounted reason (sizes
// here), then `groups` groups rows and `extended` extended_groups_differing
// rows, each a GroupRowValues.
struct LevelRowValues {
  std::array<std::int64_t, kLevelFigureColumns> figures;
  std::uint32_t present;  // bit i: figures[i] is not null
  std::uint32_t nameTextSize;
  std::uint32_t nameBytesSize;
  std::uint32_t reasonSize;
  std::uint32_t groups;
  std::uint32_t extended;
  LevelFormat format;
  bool hasName;
  bool counted;
  // The groups rows are easy, medium and hard of the asked answer, then of
  // the other (the order of the statement that writes six at once).
  bool sixInOrder;
  bool multiplayer;  // the asked answer
};

// Appends the level's values to `out`.
void appendLevelRows(std::string& out, const LevelFigures& level, bool multiplayer);

// The same, as the record writer that streamed records format each level
// with; a file's own row is the store's to make from its record, so files
// give no bytes of their own.
class CatalogueRowWriter : public RecordWriter {
 public:
  explicit CatalogueRowWriter(bool multiplayer) : multiplayer_(multiplayer) {}
  std::string file(const WadFigures&) override { return {}; }
  void appendLevel(std::string& out, const WadFigures&, const LevelFigures& level) override {
    appendLevelRows(out, level, multiplayer_);
  }

 private:
  bool multiplayer_;
};

// The levels again, one at a time, in the order they were appended.
class LevelRowsReader {
 public:
  explicit LevelRowsReader(std::string_view bytes) : bytes_(bytes) {}
  bool atEnd() const { return at_ == bytes_.size(); }
  // The next level's head and texts; then exactly its groups and extended
  // rows must be read with nextGroup(). Throws std::logic_error at bytes cut
  // short.
  const LevelRowValues& nextLevel();
  std::optional<std::string_view> nameText() const;
  std::optional<std::string_view> nameBytes() const;
  std::optional<std::string_view> reason() const;
  const GroupRowValues& nextGroup();

 private:
  void take(void* into, std::size_t size);
  std::string_view takeText(std::size_t size);

  std::string_view bytes_;
  std::size_t at_ = 0;
  LevelRowValues level_{};
  std::string_view nameText_, nameBytes_, reason_;
  GroupRowValues group_{};
};

// The bytes of the whole levels at the front of `bytes` (a level's size is
// in its head): where bytes cut anywhere can be split.
std::size_t wholeLevelsSize(std::string_view bytes);

// A file's level values given back in pieces cut anywhere (read back from a
// temporary file a block at a time) made whole levels again: each piece's
// whole levels are handed on where they lie, and only a level cut by the end
// of a piece is copied, to be completed from the next one.
class LevelRowsJoiner {
 public:
  // Calls `whole` with bytes of whole levels, in order, as many as `piece`
  // completes (maybe none, maybe more than one call).
  template <typename Whole>
  void add(std::string_view piece, Whole&& whole) {
    if (!cut_.empty()) {
      piece.remove_prefix(complete(piece));
      if (!cutIsWhole()) return;
      whole(std::string_view(cut_));
      cut_.clear();
    }
    const std::size_t size = wholeLevelsSize(piece);
    if (size > 0) whole(piece.substr(0, size));
    cut_.assign(piece.substr(size));
  }
  // True when the pieces given ended with a level cut short.
  bool holdsCutLevel() const { return !cut_.empty(); }

 private:
  // Moves from the front of `piece` to the cut level what it lacks (or all
  // of `piece`); how many bytes it took.
  std::size_t complete(std::string_view piece);
  bool cutIsWhole() const;

  std::string cut_;  // the front of a level cut by the end of a piece
};

}  // namespace maplog
