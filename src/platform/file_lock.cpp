/*
 * Holds a file lock through an open descriptor, and tells a missing path from one that cannot be
 * examined. The lock lasts until the descriptor is closed, by the destructor or by a later
 * successful acquire into the same object.
 */
#include "platform/file_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

namespace maplog {

FileLock::Outcome FileLock::acquire(const std::string& path, double waitSeconds, FileLock& lock, std::string& error) {
  if (path.find('\0') != std::string::npos) {
    error = "a path cannot hold a NUL byte";
    return Outcome::Failed;
  }
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) {
    error = std::strerror(errno);
    return Outcome::Failed;
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(waitSeconds);
  for (;;) {
    // Tried without blocking every 50 ms, because a blocking flock has no time limit; the deadline
    // is checked after a try, so a wait of 0 still tries once.
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) break;
    if (errno != EWOULDBLOCK && errno != EINTR) {
      error = std::strerror(errno);
      ::close(fd);
      return Outcome::Failed;
    }
    if (std::chrono::steady_clock::now() >= deadline) {
      ::close(fd);
      return Outcome::Busy;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  if (lock.fd_ >= 0) ::close(lock.fd_);
  lock.fd_ = fd;
  return Outcome::Locked;
}

FileLock::~FileLock() {
  if (fd_ >= 0) ::close(fd_);
}

bool pathIsGone(std::string_view path) {
  const std::string name(path);
  if (name.find('\0') != std::string::npos) return false;
  struct stat st {};
  if (::lstat(name.c_str(), &st) == 0) return false;
  // ENOTDIR means that a part on the way is not a folder. A dangling link still counts as there,
  // since lstat does not follow it.
  return errno == ENOENT || errno == ENOTDIR;
}

}  // namespace maplog
