#include "maplog/streamed_records.h"

#include <algorithm>
#include <utility>

#include "maplog/read_wad.h"

namespace maplog {

void StreamedRecords::keep(const std::string& bytes) {
  if (bytes.empty()) return;
  if (!kept_) kept_ = std::make_unique<SpilledBytes>(std::min(memoryLimit_, kKeptBytesInMemory));
  kept_->append(bytes);
}

namespace {

// What a level's figures take in memory, near enough to bound the levels held.
std::size_t heldSize(const LevelFigures& level) {
  std::size_t groups = level.groups.size() + level.otherAnswerGroups.size();
  if (level.extended) groups += level.extended->groups.size();
  if (level.otherAnswerExtended) groups += level.otherAnswerExtended->groups.size();
  return sizeof(LevelFigures) + groups * sizeof(GroupFigures) + level.entries.size() * sizeof(DirEntry) +
         (level.name ? level.name->size() : 0) + level.uncountedReason.size();
}

}  // namespace

void StreamedRecords::level(const WadFigures& file, LevelFigures&& level) {
  if (!holding_) {
    format(file, level);  // left to the caller, who drops it or uses its room again
    return;
  }
  heldBytes_ += heldSize(level);
  held_.push_back(std::move(level));
  if (heldBytes_ <= heldLimit_) return;
  // Past the bound, for the rest of this file: each held level's figures are
  // dropped as it is formatted.
  holding_ = false;
  std::vector<LevelFigures> held = std::exchange(held_, {});
  heldBytes_ = 0;
  for (LevelFigures& each : held) {
    format(file, each);
    each = {};
  }
}

void StreamedRecords::format(const WadFigures& file, const LevelFigures& figures) {
  if (!failure_.empty()) return;
  if (!haveBuffer_) {
    levelBytes_ = buffers_.take();
    haveBuffer_ = true;
  }
  // Past a quarter mebibyte (a file of some 60 levels as JSON Lines, a few
  // drawn panels of a page) the buffer is given its whole room at once: it
  // never doubles past the limit (a doubling holds the old block and the new
  // one at once) before its bytes go to the temporary file, and the doublings
  // on the way, each a block written afresh, are not made (the room reserved
  // is only touched as far as it is written).
  const std::size_t room = memoryLimit_ + memoryLimit_ / 16;
  const std::size_t wholeRoomPast = std::min(memoryLimit_ / 2, kLevelBytesGrown);
  if (levelBytes_.size() > wholeRoomPast && levelBytes_.capacity() < room) levelBytes_.reserve(room);
  writer_->appendLevel(levelBytes_, file, figures);
  keep(writer_->takeKept());
  ++levels_;
  if (levelBytes_.size() <= memoryLimit_) return;
  // Past the limit the bytes go from this buffer straight to the temporary
  // file (nothing else is in memory there), and the buffer is filled again.
  if (!spilled_) spilled_ = std::make_unique<SpilledBytes>(memoryLimit_);
  spilled_->append(levelBytes_);
  levelBytes_.clear();
  if (!spilled_->spillError().empty()) {
    // Kept in memory they would grow without bound: the file fails instead.
    failure_ = spilled_->spillError();
    spilled_.reset();
    levelBytes_ = {};
    haveBuffer_ = false;
  }
}

void StreamedRecords::finish(WadFigures& figures, std::string& bytes, std::unique_ptr<SpilledBytes>& spilled) {
  std::vector<LevelFigures> held = std::exchange(held_, {});
  heldBytes_ = 0;
  const bool wasHolding = std::exchange(holding_, holdsFiles_);  // holding again for the next file
  if (wasHolding && !figures.error && figures.levels.empty() && !held.empty()) {
    // Held to the end: written whole by the run's writer, which takes this
    // file's number; this writer's next file has the next.
    figures.levels = std::move(held);
    writer_->madeFileDone();
    bytes.clear();
    spilled.reset();
    kept_.reset();
    return;
  }
  // A file that became an error record drops them (and their bytes, below).
  if (!figures.error) {
    for (LevelFigures& level : held) {
      format(figures, level);
      level = {};
    }
  }
  for (LevelFigures& level : figures.levels) {
    format(figures, level);
    level = {};
  }
  figures.levels = {};
  figures.drawLevel = {};  // draws from the file, which closes once the record is handed on
  if (!failure_.empty() && !figures.error) {
    figures = errorRecord(figures.path, figures.member, "its levels could not be kept aside: " + failure_);
  }
  if (figures.error) {
    levels_ = 0;
    spilled_.reset();
    kept_.reset();
    levelBytes_.clear();
  }
  if (!haveBuffer_) levelBytes_ = buffers_.take();
  head_.clear();
  writer_->appendFileStart(head_, figures, levels_);
  if (spilled_) {
    // The last levels' buffer itself goes with the spilled bytes (and is
    // their room when they are read back): the file record goes in another.
    writer_->appendFileEnd(levelBytes_, figures);
    keep(writer_->takeKept());
    spilled_->appendBuffer(std::move(levelBytes_));
    levelBytes_ = buffers_.take();
    levelBytes_.assign(head_);
    spilled = std::move(spilled_);
  } else {
    levelBytes_.insert(0, head_);
    writer_->appendFileEnd(levelBytes_, figures);
    keep(writer_->takeKept());
    spilled.reset();
  }
  bytes = std::exchange(levelBytes_, {});
  haveBuffer_ = false;
  levels_ = 0;
  failure_.clear();
}

}  // namespace maplog
