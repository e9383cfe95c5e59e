// Reading a lump's records in bounded chunks, within both the lump and the
// file, whatever the directory entry claims.
#pragma once

#include <algorithm>
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace maplog {

class ReadOnlyFile;

// A lump as its directory entry gives it: offset from the start of the file
// and size in bytes, both signed 32-bit.
struct Lump {
  std::int32_t offset = 0;
  std::int32_t size = 0;
};

// The part of a lump that lies inside a file of the given length, in 64-bit
// arithmetic so no claimed extent can wrap.
struct LumpExtent {
  std::int64_t begin = 0;
  std::int64_t end = 0;  // begin when nothing of the lump is inside the file
};
LumpExtent lumpExtent(Lump lump, std::int64_t fileLength);

// The line that says what of a lump was cut, or none when it lies wholly inside.
std::optional<std::string> lumpCutNotice(std::string_view lumpName, Lump lump, std::int64_t fileLength);

// A read buffer that puts each read at the same offset within a 4 KiB page
// as its bytes have in the file, so the kernel copies page to page. Where an
// ordinary buffer lands is chance, and some processors copy many times slower
// when the destination lies a few bytes past the source within a page: a lump
// at file offset 12 read into a heap block at page offset 16 reads at a tenth
// of the speed.
class PageMatchedBuffer {
 public:
  explicit PageMatchedBuffer(std::size_t capacity);

  // Reads up to min(n, capacity) bytes at pos and returns them; fewer at the
  // end of the file or on an error. They stay valid until the next read.
  std::span<const std::uint8_t> readAt(const ReadOnlyFile& file, std::int64_t pos, std::size_t n);

 private:
  std::unique_ptr<std::uint8_t[]> storage_;  // left uninitialised: only bytes just read are handed out
  std::uint8_t* pageStart_ = nullptr;
  std::size_t capacity_ = 0;
};

// The bytes of a run of lumps that lie close together in a file (a level's
// THINGS, LINEDEFS and SECTORS, with the small lumps between them), read in
// one call when the first of them is read: each lump of the run is then
// handed over from these bytes, in the chunks its own reads would give. A
// read call costs the kernel some times what copying a few kilobytes does,
// so a level read in one call in place of one a lump is read in a fraction
// of the time. The walk offers the run before each lump's call (see offer);
// nothing is read until a lump is.
class LumpRun {
 public:
  // The most bytes a run spans, from its first lump's first byte.
  static constexpr std::size_t kMaxBytes = std::size_t{128} << 10;

  LumpRun() = default;
  // The bytes held lie in the run itself: a copy would point into another's.
  LumpRun(const LumpRun&) = delete;
  LumpRun& operator=(const LumpRun&) = delete;

  // Whether the bytes of `extent` (not empty) are held.
  bool holds(LumpExtent extent) const {
    return extent.begin >= heldBegin_ && extent.end <= heldBegin_ + static_cast<std::int64_t>(held_.size());
  }
  // The walk's word before a lump's call: a read of the lump that starts at
  // `begin` may take the file's bytes up to `reach` in the same call.
  void offer(std::int64_t begin, std::int64_t reach) {
    offerBegin_ = begin;
    offerReach_ = reach;
  }
  // The bytes of `extent` (not empty): those held, or the offered run's read
  // now when the lump begins it. None when neither is so, or when the run's
  // read comes back short (a read error, or the file shrinking under the
  // reader): the lump is then read on its own, as it would be without a run.
  const std::uint8_t* bytesOf(const ReadOnlyFile& file, LumpExtent extent);
  // Reads up to min(n, kMaxBytes) bytes at pos into the run's room and
  // returns them (fewer at the end of the file or on an error): a lump of
  // several chunks is read some chunks at a time. The run holds them after
  // when they all came, and nothing when they did not.
  std::span<const std::uint8_t> readAt(const ReadOnlyFile& file, std::int64_t pos, std::size_t n);

 private:
  static constexpr std::size_t kPageSize = 4096;
  // Left uninitialised, and kept in the run itself, which lives with the
  // walk's state on the walking thread's stack: its pages are touched by a
  // thread's first file and read into again by every later one, with no
  // allocation for a file. Reads land at their file offset within a page
  // (see PageMatchedBuffer).
  std::array<std::uint8_t, kMaxBytes + 2 * kPageSize> storage_;
  std::span<const std::uint8_t> held_;
  std::int64_t heldBegin_ = 0;
  std::int64_t offerBegin_ = -1;
  std::int64_t offerReach_ = -1;
};

using ChunkConsumer = std::function<void(std::span<const std::uint8_t>)>;

// The most parts a lump is read in at once; see readLumpInParts.
inline constexpr std::size_t kMaxLumpParts = 4;

// The processors a run of many files shares among its readers' huge lumps: a
// lump is read in as many parts as the machine has processors per file being
// read (one to kMaxLumpParts), so a run whose every processor already reads
// a file of its own starts no threads for parts, and a huge file read while
// few others are gets the idle ones.
class LumpPartBudget {
 public:
  explicit LumpPartBudget(unsigned processors) : processors_(processors) {}
  LumpPartBudget(const LumpPartBudget&) = delete;
  LumpPartBudget& operator=(const LumpPartBudget&) = delete;

  // Held while a file is read.
  class Reading {
   public:
    explicit Reading(LumpPartBudget& budget) : budget_(budget) {
      budget_.reading_.fetch_add(1, std::memory_order_relaxed);
    }
    ~Reading() { budget_.reading_.fetch_sub(1, std::memory_order_relaxed); }
    Reading(const Reading&) = delete;
    Reading& operator=(const Reading&) = delete;

   private:
    LumpPartBudget& budget_;
  };

  // The parts a huge lump may be read in now.
  std::size_t partsNow() const {
    const unsigned reading = std::max(reading_.load(std::memory_order_relaxed), 1U);
    return std::clamp<std::size_t>(processors_ / reading, 1, kMaxLumpParts);
  }

 private:
  unsigned processors_;
  std::atomic<unsigned> reading_{0};
};

// The parts a huge lump may be read in under the budget: kMaxLumpParts when
// there is none (a file read with the machine to itself).
inline std::size_t lumpPartsAllowed(const LumpPartBudget* budget) {
  return budget != nullptr ? budget->partsNow() : kMaxLumpParts;
}

// Hands the lump's bytes that lie inside the file to the consumers, in chunks
// (one read each, of some tens of kilobytes) that each hold a whole number of
// records but the last; memory stays bounded by the chunks whatever the
// lump's size. A short read (a read error, or the file shrinking under the
// reader) ends the lump after its bytes are handed over. The chunks are split
// at boundaries of 8,192 records, each a chunk boundary too, into up to
// `consumers.size()` parts of about equal length, each handed to its own
// consumer: part 0 on the calling thread, every other part on a thread of its
// own at the same time, so on a huge level the reads and the counting take a
// fraction of the time. A lump of few chunks is one part, and there are never
// more parts than the machine has processors. Returns how many parts count,
// from part 0: all that were read, or those up to and including the first
// that ended short, since the reading of a lump stops there and whatever
// later parts were given lies past that point and must be dropped.
// When no more threads can be had, the remaining parts are read in turn on the
// calling thread. An exception from a consumer leaves through this call once
// every part has stopped. With a run (see LumpRun), a lump of one part is
// handed over, in the same chunks, from the run's bytes when the run holds
// or reads it, and else read into the run's room as many whole chunks at a
// time as it takes.
std::size_t readLumpInParts(const ReadOnlyFile& file, Lump lump, std::size_t recordSize,
                            std::span<const ChunkConsumer> consumers, LumpRun* run = nullptr);

}  // namespace maplog
