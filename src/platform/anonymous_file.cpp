/*
 * Makes a temporary file that has no name on disk, appends bytes to it, and hands over its
 * descriptor. The object owns the descriptor until it is moved from or released; after that it
 * holds -1 and its destructor closes nothing.
 */
#include "platform/anonymous_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace maplog {
namespace {

std::string temporaryFolder() {
  const char* tmpdir = std::getenv("TMPDIR");
  return tmpdir != nullptr && *tmpdir != '\0' ? tmpdir : "/tmp";
}

}  // namespace

std::optional<AnonymousFile> AnonymousFile::create(std::string& error) {
  const std::string folder = temporaryFolder();
  // O_EXCL beside O_TMPFILE means the file can never be given a name later. Kernels that do not
  // know O_TMPFILE see a folder opened for writing and answer EISDIR, hence that case below.
  int fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)) {
    // A file system without unnamed files: a named one, unlinked at once,
    // leaves a name behind only for the moment between the two calls.
    std::string pattern = folder + "/maplog-XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    fd = mkostemp(name.data(), O_CLOEXEC);
    if (fd >= 0) ::unlink(name.data());
  }
  if (fd < 0) {
    error = "cannot make a temporary file in " + folder + ": " + std::strerror(errno);
    return std::nullopt;
  }
  return AnonymousFile(fd);
}

AnonymousFile::AnonymousFile(AnonymousFile&& other) noexcept : fd_(other.fd_), size_(other.size_) { other.fd_ = -1; }

AnonymousFile::~AnonymousFile() {
  if (fd_ >= 0) ::close(fd_);
}

bool AnonymousFile::append(std::span<const std::uint8_t> bytes, std::string& error) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    // A write may take only part of the bytes, so the loop goes on with the rest; a write of 0
    // counts as a full disk, since it sets no errno.
    if (n <= 0) {
      error = std::string("cannot write the temporary file: ") + std::strerror(n < 0 ? errno : ENOSPC);
      return false;
    }
    bytes = bytes.subspan(static_cast<std::size_t>(n));
    size_ += n;
  }
  return true;
}

int AnonymousFile::release() {
  const int fd = fd_;
  fd_ = -1;
  return fd;
}

}  // namespace maplog
