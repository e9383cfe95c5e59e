// Reading a lump's records in bounded chunks, within both the lump and the
// file, whatever the directory entry claims.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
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

// Hands the lump's bytes that lie inside the file to `consume`, in chunks that
// each hold a whole number of records but the last; memory stays bounded by
// the chunk whatever the lump's size.
void readLumpChunks(const ReadOnlyFile& file, Lump lump, std::size_t recordSize,
                    const std::function<void(std::span<const std::uint8_t>)>& consume);

}  // namespace maplog
