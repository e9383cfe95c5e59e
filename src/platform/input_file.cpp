/*
 * Reads text input line by line and opens regular files by path. A TextLines holds one block and
 * an offset into it: next hands out the bytes from the offset up to a line end and calls fill when
 * the block is used up. A line that spans blocks is joined in the caller's string.
 */
#include "platform/input_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

namespace maplog {

std::optional<TextLines> TextLines::open(const std::string& path, std::string& error) {
  const bool standardInput = path == "-";
  const int fd = standardInput ? STDIN_FILENO : ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    error = std::strerror(errno);
    return std::nullopt;
  }
  TextLines lines(fd, !standardInput);
  // An empty file also makes fill return false, but with no error: it opens, and the first next
  // gives End.
  if (!lines.fill(error) && !error.empty()) return std::nullopt;
  return lines;
}

// The source is left with no descriptor to close, so exactly one object closes it.
TextLines::TextLines(TextLines&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      owned_(std::exchange(other.owned_, false)),
      ended_(other.ended_),
      block_(std::move(other.block_)),
      position_(other.position_) {}

TextLines& TextLines::operator=(TextLines&& other) noexcept {
  if (this != &other) {
    if (owned_) ::close(fd_);
    fd_ = std::exchange(other.fd_, -1);
    owned_ = std::exchange(other.owned_, false);
    ended_ = other.ended_;
    block_ = std::move(other.block_);
    position_ = other.position_;
  }
  return *this;
}

TextLines::~TextLines() {
  if (owned_) ::close(fd_);
}

bool TextLines::fill(std::string& error) {
  error.clear();
  block_.resize(65536);
  position_ = 0;
  for (;;) {
    const ssize_t n = ::read(fd_, block_.data(), block_.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) error = std::strerror(errno);
    if (n <= 0) {
      block_.clear();
      // Set after a failed read too: later calls to next give End without reading again.
      ended_ = true;
      return false;
    }
    block_.resize(static_cast<std::size_t>(n));
    return true;
  }
}

TextLines::Outcome TextLines::next(std::string& line, std::string& error) {
  line.clear();
  error.clear();
  bool any = false;
  for (;;) {
    if (position_ >= block_.size()) {
      if (ended_ || !fill(error)) {
        if (!error.empty()) return Outcome::Failed;
        return any ? Outcome::Line : Outcome::End;  // a last line without its line end
      }
    }
    any = true;
    const std::string_view rest = std::string_view(block_).substr(position_);
    const std::size_t end = rest.find('\n');
    const std::string_view piece = rest.substr(0, end);
    // Keeps at most 65537 bytes: with 65530 gathered, 7 more are taken and the rest of the line is
    // passed over. The inner min keeps the unsigned subtraction from wrapping.
    line.append(piece.substr(0, std::min(piece.size(), kLongestLine + 1 - std::min(line.size(), kLongestLine + 1))));
    if (end != std::string_view::npos) {
      position_ += end + 1;
      return Outcome::Line;
    }
    position_ = block_.size();
  }
}

std::optional<ReadOnlyFile> openInput(const std::string& path, std::string& error) {
  // c_str() would end at the NUL, so "a\0b" would open "a".
  if (path.find('\0') != std::string::npos) {
    error = std::strerror(EINVAL);
    return std::nullopt;
  }
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    error = std::strerror(errno);
    return std::nullopt;
  }
  std::optional<ReadOnlyFile> file = ReadOnlyFile::adopt(fd);
  if (!file) error = "not a regular file";
  return file;
}

}  // namespace maplog
