#include "scanner/lump_reader.h"

#include <algorithm>
#include <exception>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/files.h"

namespace maplog {
namespace {

// A lump is split into parts at multiples of this many records (a span).
constexpr std::size_t kRecordsPerSpan = 8192;
// A thread costs about what reading and counting a span or two does, so a
// lump is split only when it has many spans, into parts of several each.
constexpr std::size_t kSpansToSplit = 8;
constexpr std::size_t kSpansPerPart = 4;
constexpr std::size_t kPageSize = 4096;
// A lump's records are handed over at most this many bytes at a time, and
// read so into a buffer of the lump's own, one chunk a read: that buffer is
// touched afresh only as far as one read goes (a page touched for the first
// time costs some times what another read call does), and each chunk is
// counted while it is in the cache. A walk's run (see LumpRun), whose pages
// stay touched from file to file, takes several chunks a read.
constexpr std::size_t kReadBytes = std::size_t{32} << 10;

// The records of one chunk: a span halved until they fit in kReadBytes, so
// that every part starts where a single reading's chunk would.
std::size_t recordsPerChunk(std::size_t recordSize) {
  std::size_t records = kRecordsPerSpan;
  while (records > 1 && records * recordSize > kReadBytes) records /= 2;
  return records;
}

}  // namespace

LumpExtent lumpExtent(Lump lump, std::int64_t fileLength) {
  const std::int64_t begin = lump.offset;
  const std::int64_t end = begin + std::max<std::int64_t>(lump.size, 0);
  const std::int64_t clippedBegin = std::clamp<std::int64_t>(begin, 0, fileLength);
  const std::int64_t clippedEnd = std::clamp<std::int64_t>(end, clippedBegin, fileLength);
  if (begin < 0) return {clippedBegin, clippedBegin};  // a negative offset names no byte of the file
  return {clippedBegin, clippedEnd};
}

std::optional<std::string> lumpCutNotice(std::string_view lumpName, Lump lump, std::int64_t fileLength) {
  const std::string name(lumpName);
  if (lump.size < 0) return name + " LUMP HAS A NEGATIVE SIZE (" + std::to_string(lump.size) + "): NOTHING READ";
  if (lump.offset < 0) {
    return name + " LUMP HAS A NEGATIVE OFFSET (" + std::to_string(lump.offset) + "): NOTHING READ";
  }
  const LumpExtent inside = lumpExtent(lump, fileLength);
  const std::int64_t have = inside.end - inside.begin;
  if (have == lump.size) return std::nullopt;
  return name + " LUMP CUT: ONLY " + std::to_string(have) + " OF " + std::to_string(lump.size) +
         " BYTES LIE INSIDE THE FILE";
}

PageMatchedBuffer::PageMatchedBuffer(std::size_t capacity)
    : storage_(std::make_unique_for_overwrite<std::uint8_t[]>(capacity + 2 * kPageSize)), capacity_(capacity) {
  const auto address = reinterpret_cast<std::uintptr_t>(storage_.get());
  pageStart_ = storage_.get() + (kPageSize - address % kPageSize) % kPageSize;
}

std::span<const std::uint8_t> PageMatchedBuffer::readAt(const ReadOnlyFile& file, std::int64_t pos, std::size_t n) {
  std::uint8_t* const at = pageStart_ + static_cast<std::size_t>(pos) % kPageSize;
  return {at, file.readAt(pos, at, std::min(n, capacity_))};
}

std::span<const std::uint8_t> LumpRun::readAt(const ReadOnlyFile& file, std::int64_t pos, std::size_t n) {
  const auto address = reinterpret_cast<std::uintptr_t>(storage_.data());
  std::uint8_t* const at =
      storage_.data() + (kPageSize - address % kPageSize) % kPageSize + static_cast<std::size_t>(pos) % kPageSize;
  const std::size_t want = std::min(n, kMaxBytes);
  const std::span<const std::uint8_t> got{at, file.readAt(pos, at, want)};
  // Whatever lies wholly in a read that came whole is held: a later lump on
  // the same bytes (a directory whose lumps overlap) needs no read of its own.
  held_ = got.size() == want ? got : std::span<const std::uint8_t>{};
  heldBegin_ = pos;
  return got;
}

const std::uint8_t* LumpRun::bytesOf(const ReadOnlyFile& file, LumpExtent extent) {
  if (holds(extent)) return held_.data() + (extent.begin - heldBegin_);
  if (extent.begin != offerBegin_ || extent.end >= offerReach_) return nullptr;  // a lump alone: one read anyway
  const auto want = static_cast<std::size_t>(std::min<std::int64_t>(offerReach_ - offerBegin_, kMaxBytes));
  offerBegin_ = -1;
  if (readAt(file, extent.begin, want).size() < want) return nullptr;
  return held_.data();
}

namespace {

// Hands [begin, end) over chunk by chunk from bytes already read.
void handChunks(const std::uint8_t* bytes, std::int64_t begin, std::int64_t end, std::size_t chunkSize,
                const ChunkConsumer& consume) {
  for (std::int64_t at = begin; at < end;) {
    const auto size = static_cast<std::size_t>(std::min<std::int64_t>(static_cast<std::int64_t>(chunkSize), end - at));
    consume({bytes + (at - begin), size});
    at += static_cast<std::int64_t>(size);
  }
}

// Reads [begin, end) into the run's room as many whole chunks at a time as
// it holds and hands them over chunk by chunk, as readChunks would.
void readChunksThroughRun(const ReadOnlyFile& file, std::int64_t begin, std::int64_t end, std::size_t chunkSize,
                          LumpRun& run, const ChunkConsumer& consume) {
  const std::size_t perRead = LumpRun::kMaxBytes / chunkSize * chunkSize;
  for (std::int64_t at = begin; at < end;) {
    const auto want = static_cast<std::size_t>(std::min<std::int64_t>(static_cast<std::int64_t>(perRead), end - at));
    const std::span<const std::uint8_t> got = run.readAt(file, at, want);
    handChunks(got.data(), at, at + static_cast<std::int64_t>(got.size()), chunkSize, consume);
    if (got.size() < want) return;  // a read error past which nothing is trusted
    at += static_cast<std::int64_t>(got.size());
  }
}

// Reads [begin, end) chunk by chunk into `chunk`; true when every byte came.
bool readChunks(const ReadOnlyFile& file, std::int64_t begin, std::int64_t end, std::size_t chunkSize,
                PageMatchedBuffer& chunk, const ChunkConsumer& consume) {
  for (std::int64_t at = begin; at < end;) {
    const auto want = static_cast<std::size_t>(std::min<std::int64_t>(static_cast<std::int64_t>(chunkSize), end - at));
    const std::span<const std::uint8_t> got = chunk.readAt(file, at, want);
    if (got.empty()) return false;
    consume(got);
    if (got.size() < want) return false;  // a read error past which nothing is trusted
    at += static_cast<std::int64_t>(got.size());
  }
  return true;
}

}  // namespace

std::size_t readLumpInParts(const ReadOnlyFile& file, Lump lump, std::size_t recordSize,
                            std::span<const ChunkConsumer> consumers, LumpRun* run) {
  if (consumers.empty()) return 0;
  const LumpExtent inside = lumpExtent(lump, file.length());
  const std::size_t spanSize = recordSize * kRecordsPerSpan;
  const std::size_t chunkSize = recordSize * recordsPerChunk(recordSize);
  const auto spans =
      static_cast<std::size_t>(inside.end - inside.begin + static_cast<std::int64_t>(spanSize) - 1) / spanSize;
  // More parts than processors would only take turns on them.
  const std::size_t parts =
      spans < kSpansToSplit
          ? 1
          : std::min({consumers.size(), spans / kSpansPerPart, std::size_t{std::thread::hardware_concurrency()}});
  if (parts <= 1) {  // hardware_concurrency() gives 0 when it cannot tell
    if (run != nullptr && inside.end > inside.begin) {
      if (const std::uint8_t* bytes = run->bytesOf(file, inside)) {
        handChunks(bytes, inside.begin, inside.end, chunkSize, consumers[0]);
      } else {
        readChunksThroughRun(file, inside.begin, inside.end, chunkSize, *run, consumers[0]);
      }
      return 1;
    }
    PageMatchedBuffer chunk(std::min(chunkSize, static_cast<std::size_t>(inside.end - inside.begin)));
    readChunks(file, inside.begin, inside.end, chunkSize, chunk, consumers[0]);
    return 1;
  }

  // Part p covers spans [p * spans / parts, (p + 1) * spans / parts).
  const auto partStart = [&](std::size_t p) {
    return std::min(inside.end, inside.begin + static_cast<std::int64_t>(p * spans / parts * spanSize));
  };
  // Every part's buffer is made here, so no other thread needs a heap of its own.
  struct Part {
    explicit Part(std::size_t chunkSize) : chunk(chunkSize) {}
    PageMatchedBuffer chunk;
    bool whole = false;
    std::exception_ptr failure;
  };
  std::vector<Part> part;
  part.reserve(parts);
  for (std::size_t p = 0; p < parts; ++p) part.emplace_back(chunkSize);
  const auto readPart = [&](std::size_t p) {
    try {
      part[p].whole = readChunks(file, partStart(p), partStart(p + 1), chunkSize, part[p].chunk, consumers[p]);
    } catch (...) {
      part[p].failure = std::current_exception();
    }
  };
  {
    std::vector<std::jthread> others;
    others.reserve(parts - 1);
    std::size_t p = 1;
    try {
      for (; p < parts; ++p) others.emplace_back(readPart, p);
    } catch (const std::system_error&) {
      // No more threads to be had: the remaining parts are read on this one.
    }
    readPart(0);
    for (std::size_t rest = p; rest < parts; ++rest) readPart(rest);
  }  // every part has stopped here
  for (const Part& each : part) {
    if (each.failure) std::rethrow_exception(each.failure);
  }
  for (std::size_t p = 0; p < parts; ++p) {
    if (!part[p].whole) return p + 1;
  }
  return parts;
}

}  // namespace maplog
