// Reading a lump's records in bounded chunks, within both the lump and the
// file, whatever the directory entry claims.
#pragma once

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

// Hands the lump's bytes that lie inside the file to `consume`, in chunks that
// each hold a whole number of records but the last; memory stays bounded by
// the chunk whatever the lump's size.
void readLumpChunks(const ReadOnlyFile& file, Lump lump, std::size_t recordSize,
                    const std::function<void(std::span<const std::uint8_t>)>& consume);

}  // namespace maplog
