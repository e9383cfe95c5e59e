#include "scanner/lump_reader.h"

#include <algorithm>

#include "platform/files.h"

namespace maplog {
namespace {

constexpr std::size_t kRecordsPerChunk = 8192;
constexpr std::size_t kPageSize = 4096;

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

void readLumpChunks(const ReadOnlyFile& file, Lump lump, std::size_t recordSize,
                    const std::function<void(std::span<const std::uint8_t>)>& consume) {
  const LumpExtent inside = lumpExtent(lump, file.length());
  const std::size_t chunkSize = recordSize * kRecordsPerChunk;
  PageMatchedBuffer chunk(std::min(chunkSize, static_cast<std::size_t>(inside.end - inside.begin)));
  for (std::int64_t at = inside.begin; at < inside.end;) {
    const auto want =
        static_cast<std::size_t>(std::min<std::int64_t>(static_cast<std::int64_t>(chunkSize), inside.end - at));
    const std::span<const std::uint8_t> got = chunk.readAt(file, at, want);
    if (got.empty()) break;
    consume(got);
    if (got.size() < want) break;  // a read error past which nothing is trusted
    at += static_cast<std::int64_t>(got.size());
  }
}

}  // namespace maplog
