#include "platform/files.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "platform/dos_path.h"
#include "platform/signals.h"

namespace maplog {
namespace {

std::string reason() { return std::strerror(errno); }

// A NUL cannot be part of a file name on this system: handed over as it is,
// the name would stop at the NUL and open another file than the one typed.
bool holdsNul(std::string_view name) { return name.find('\0') != std::string_view::npos; }

bool writeAll(int fd, std::string_view bytes, std::string& error) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      if (errno == EAGAIN) {
        // A report opened without blocking (a FIFO, a terminal) that cannot
        // take more yet: wait until it can, as a blocking write would.
        pollfd ready{fd, POLLOUT, 0};
        if (::poll(&ready, 1, -1) >= 0 || errno == EINTR) continue;
      }
      error = reason();
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// The last line of a text, without its line end; lines end in LF, CR LF or
// the end of the text.
std::string lastLine(std::string_view text) {
  if (!text.empty() && text.back() == '\n') text.remove_suffix(1);
  if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
  const std::size_t lf = text.rfind('\n');
  return std::string(lf == std::string_view::npos ? text : text.substr(lf + 1));
}

}  // namespace

std::optional<ReadOnlyFile> ReadOnlyFile::open(std::string_view hostPath) {
  if (holdsNul(hostPath) || hostPath.empty()) return std::nullopt;
  const std::string path(hostPath);
  // O_NONBLOCK so that a FIFO cannot hang the open; only regular files are kept.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return std::nullopt;
  return adopt(fd);
}

std::optional<ReadOnlyFile> ReadOnlyFile::adopt(int fd) {
  if (fd < 0) return std::nullopt;
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return std::nullopt;
  }
  return ReadOnlyFile(fd, static_cast<std::int64_t>(st.st_size));
}

ReadOnlyFile::ReadOnlyFile(ReadOnlyFile&& other) noexcept : fd_(other.fd_), length_(other.length_) {
  other.fd_ = -1;
}

ReadOnlyFile& ReadOnlyFile::operator=(ReadOnlyFile&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = other.fd_;
    length_ = other.length_;
    other.fd_ = -1;
  }
  return *this;
}

ReadOnlyFile::~ReadOnlyFile() {
  if (fd_ >= 0) ::close(fd_);
}

std::size_t ReadOnlyFile::readAt(std::int64_t pos, void* buffer, std::size_t n) const {
  if (pos < 0 || pos >= length_) return 0;
  const std::int64_t left = length_ - pos;
  if (static_cast<std::int64_t>(n) > left) n = static_cast<std::size_t>(left);
  std::size_t done = 0;
  auto* bytes = static_cast<char*>(buffer);
  while (done < n) {
    const ssize_t got = ::pread(fd_, bytes + done, n - done, static_cast<off_t>(pos + static_cast<std::int64_t>(done)));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    done += static_cast<std::size_t>(got);
  }
  return done;
}

std::optional<AppendFile> AppendFile::open(std::string_view hostName, std::string& error) {
  if (holdsNul(hostName)) {
    error = std::strerror(EINVAL);
    return std::nullopt;
  }
  const std::string path(hostName);
  if (path.empty()) {
    error = std::strerror(ENOENT);
    return std::nullopt;
  }
  // O_NONBLOCK so that a FIFO nobody reads fails at once instead of hanging
  // the open. It has no effect on a regular file; anything else that cannot
  // take a write yet is waited for in writeAll.
  const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0666);
  if (fd < 0) {
    error = reason();
    return std::nullopt;
  }
  return AppendFile(fd);
}

AppendFile::AppendFile(AppendFile&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }

AppendFile& AppendFile::operator=(AppendFile&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = other.fd_;
    other.fd_ = -1;
  }
  return *this;
}

AppendFile::~AppendFile() {
  if (fd_ >= 0) ::close(fd_);
}

std::int64_t AppendFile::length() const {
  struct stat st {};
  if (fstat(fd_, &st) != 0) return 0;
  return static_cast<std::int64_t>(st.st_size);
}

bool AppendFile::write(std::string_view bytes, std::string& error) { return writeAll(fd_, bytes, error); }

bool AppendFile::close(std::string& error) {
  const int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0) {
    error = reason();
    return false;
  }
  return true;
}

std::optional<std::string> roundTripScratch(std::string_view preferredName, std::string_view line,
                                            std::string& error) {
  // Created exclusively and never through a link, so an existing file of
  // that name, or a link planted there, is never opened, written or removed.
  // Opened for reading too: the text is read back through the same
  // descriptor, so nothing renamed into its place meanwhile can be read.
  std::string name(preferredName);
  int fd = -1;
  {
    // Created and named for removal on a signal as one step, so no signal
    // can end the program with the file made but not yet named.
    const EndingSignalsHeld held;
    fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0 && errno == EEXIST) {
      std::vector<char> pattern(name.begin(), name.end());
      const std::string suffix = ".XXXXXX";
      pattern.insert(pattern.end(), suffix.begin(), suffix.end());
      pattern.push_back('\0');
      fd = mkostemp(pattern.data(), O_CLOEXEC);  // opened for reading and writing
      if (fd >= 0) name = pattern.data();
    }
    if (fd >= 0) armScratchRemoval(name.c_str());
  }
  if (fd < 0) {
    error = "CANNOT CREATE SCRATCH FILE " + name + ": " + reason();
    return std::nullopt;
  }
  // Closed and removed as one step, so a signal can never remove the name
  // once it may have been given to another file.
  const auto closeAndRemove = [&]() {
    const EndingSignalsHeld held;
    const bool closed = ::close(fd) == 0;
    const std::string closeReason = closed ? std::string() : reason();
    const bool removed = ::unlink(name.c_str()) == 0;
    const std::string removeReason = removed ? std::string() : reason();
    disarmScratchRemoval();
    return std::pair{closeReason, removeReason};
  };

  std::string text(line);
  text += "\r\n";
  std::string writeError;
  if (!writeAll(fd, text, writeError)) {
    closeAndRemove();
    error = "CANNOT WRITE SCRATCH FILE " + name + ": " + writeError;
    return std::nullopt;
  }

  std::string back;
  std::string readError;
  if (::lseek(fd, 0, SEEK_SET) != 0) {
    readError = reason();
  } else {
    char buffer[256];
    for (;;) {
      const ssize_t n = ::read(fd, buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) readError = reason();
      if (n <= 0) break;
      back.append(buffer, static_cast<std::size_t>(n));
    }
  }
  const auto [closeReason, removeReason] = closeAndRemove();
  if (!closeReason.empty()) {
    // A close that fails can mean the written text never reached the file.
    error = "CANNOT WRITE SCRATCH FILE " + name + ": " + closeReason;
    return std::nullopt;
  }
  if (!readError.empty()) {
    error = "CANNOT READ SCRATCH FILE " + name + ": " + readError;
    return std::nullopt;
  }
  if (!removeReason.empty()) {
    error = "CANNOT DELETE SCRATCH FILE " + name + ": " + removeReason;
    return std::nullopt;
  }
  return lastLine(back);
}

}  // namespace maplog
