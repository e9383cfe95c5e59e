// maplog's inputs opened by their host paths (no DOS names here).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/files.h"

namespace maplog {

// The lines of a text file of any kind (a pipe too), "-" standard input,
// read a block at a time: memory stays the same however long the file is.
class TextLines {
 public:
  // Opens the file and reads its first block, so that a file that cannot be
  // read at all (a folder given as a file) fails here; none, with the
  // system's reason, then.
  static std::optional<TextLines> open(const std::string& path, std::string& error);

  TextLines(TextLines&& other) noexcept;
  TextLines& operator=(TextLines&& other) noexcept;
  TextLines(const TextLines&) = delete;
  TextLines& operator=(const TextLines&) = delete;
  ~TextLines();

  enum class Outcome : std::uint8_t { Line, End, Failed };
  // The next line, without its line end, into `line`; a line longer than
  // kLongestLine keeps only its first kLongestLine + 1 bytes (no path is that
  // long, so it fails as a path, and memory stays bounded). Failed gives the
  // system's reason in `error`.
  Outcome next(std::string& line, std::string& error);

  static constexpr std::size_t kLongestLine = 65536;

 private:
  TextLines(int fd, bool owned) : fd_(fd), owned_(owned) {}
  bool fill(std::string& error);  // false at the end or on an error (error set)

  int fd_ = -1;
  bool owned_ = false;
  bool ended_ = false;
  std::string block_;
  std::size_t position_ = 0;
};

// A file opened for reading by its host path; none, with the system's
// reason, when it cannot be opened or is not a regular file. A FIFO cannot
// hang the open.
std::optional<ReadOnlyFile> openInput(const std::string& path, std::string& error);

}  // namespace maplog
