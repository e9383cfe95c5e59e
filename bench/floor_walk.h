// What both floors share: the reads that no report can do without. The
// header, the whole directory in one read, and the THINGS, LINEDEFS and
// SECTORS lumps in large chunks into one reused buffer; nothing is decoded
// beyond the directory entries' names, offsets and sizes.
#pragma once

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

namespace maplog {

enum class FloorLump : std::uint8_t { Things, Linedefs, Sectors, Reject };

inline std::int32_t floorS32(const std::uint8_t* p) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
                                   (static_cast<std::uint32_t>(p[2]) << 16) |
                                   (static_cast<std::uint32_t>(p[3]) << 24));
}

// A read buffer whose bytes land at the same offset within a page as they
// have in the file, so the kernel copies page to page: some processors copy
// many times slower when the destination lies a few bytes past the source
// within a page, and a floor must not pay for that by chance.
class FloorBuffer {
 public:
  explicit FloorBuffer(std::size_t capacity) : storage_(capacity + 2 * kPage), capacity_(capacity) {}

  // Reads up to capacity() bytes at pos; the bytes read, or none.
  std::span<const std::uint8_t> read(int fd, std::int64_t pos, std::size_t n) {
    const auto address = reinterpret_cast<std::uintptr_t>(storage_.data());
    std::uint8_t* page = storage_.data() + (kPage - address % kPage) % kPage;
    std::uint8_t* at = page + static_cast<std::size_t>(pos) % kPage;
    const ssize_t got = ::pread(fd, at, std::min(n, capacity_), static_cast<off_t>(pos));
    return {at, got > 0 ? static_cast<std::size_t>(got) : 0};
  }
  std::size_t capacity() const { return capacity_; }

 private:
  static constexpr std::size_t kPage = 4096;
  std::vector<std::uint8_t> storage_;
  std::size_t capacity_;
};

// Reads a lump's bytes and drops them; the chunk is big enough that the
// number of calls does not matter and small enough to stay in the cache.
inline void floorReadLump(int fd, std::int64_t offset, std::int64_t size, FloorBuffer& chunk) {
  for (std::int64_t at = 0; at < size;) {
    const auto want =
        static_cast<std::size_t>(std::min<std::int64_t>(size - at, static_cast<std::int64_t>(chunk.capacity())));
    const std::size_t got = chunk.read(fd, offset + at, want).size();
    if (got == 0) return;
    at += static_cast<std::int64_t>(got);
  }
}

// Calls onLump(kind, offset, size) for each of the four lumps a report
// handles, in directory order. False when the header cannot be read.
template <typename OnLump>
bool floorWalk(int fd, OnLump onLump) {
  std::uint8_t header[12];
  if (::pread(fd, header, sizeof header, 0) != static_cast<ssize_t>(sizeof header)) return false;
  const std::int32_t count = std::max(floorS32(header + 4), 0);
  FloorBuffer directoryBuffer(static_cast<std::size_t>(count) * 16);
  const std::span<const std::uint8_t> directory =
      directoryBuffer.read(fd, floorS32(header + 8), static_cast<std::size_t>(count) * 16);
  const std::size_t entries = directory.size() / 16;
  for (std::size_t i = 0; i < entries; ++i) {
    const std::uint8_t* e = directory.data() + i * 16;
    const char* name = reinterpret_cast<const char*>(e + 8);
    const std::int32_t offset = floorS32(e);
    const std::int32_t size = floorS32(e + 4);
    if (std::memcmp(name, "THINGS", 6) == 0) onLump(FloorLump::Things, offset, size);
    else if (std::memcmp(name, "LINEDEFS", 8) == 0) onLump(FloorLump::Linedefs, offset, size);
    else if (std::memcmp(name, "REJECT", 6) == 0) onLump(FloorLump::Reject, offset, size);
    else if (std::memcmp(name, "SECTORS", 7) == 0) onLump(FloorLump::Sectors, offset, size);
  }
  return true;
}

inline constexpr std::size_t kFloorChunk = 128 * 1024;

}  // namespace maplog
