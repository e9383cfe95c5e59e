#include "platform/input_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace maplog {

std::optional<std::string> readWholeText(const std::string& path, std::string& error) {
  const bool standardInput = path == "-";
  const int fd = standardInput ? STDIN_FILENO : ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    error = std::strerror(errno);
    return std::nullopt;
  }
  std::string text;
  char block[65536];
  for (;;) {
    const ssize_t n = ::read(fd, block, sizeof block);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error = std::strerror(errno);
      if (!standardInput) ::close(fd);
      return std::nullopt;
    }
    if (n == 0) break;
    text.append(block, static_cast<std::size_t>(n));
  }
  if (!standardInput) ::close(fd);
  return text;
}

std::optional<ReadOnlyFile> openInput(const std::string& path, std::string& error) {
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
