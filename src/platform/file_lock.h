// An exclusive lock on a file for the length of a whole job, so that two
// processes that would both update it take turns, and what the file system
// says about a path that is no longer there.
#pragma once

#include <string>
#include <string_view>

namespace maplog {

class FileLock {
 public:
  enum class Outcome { Locked, Busy, Failed };

  // Opens `path` (creating an empty file when missing) and takes an exclusive
  // advisory lock on it, waiting up to `waitSeconds` for another holder to let
  // go. Busy when it did not; Failed, with the system's reason, when the file
  // cannot be opened. The lock is independent of the locks SQLite takes on the
  // same file, and it ends with the process however that ends.
  static Outcome acquire(const std::string& path, double waitSeconds, FileLock& lock, std::string& error);

  FileLock() = default;
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;
  // Closing the file drops the process's other locks on it too (SQLite's
  // among them), so the lock must outlive every other use of the file.
  ~FileLock();

 private:
  int fd_ = -1;
};

// Whether nothing exists at `path` any longer (it, or a folder on the way to
// it, is missing). A path that exists but cannot be looked at is not gone.
bool pathIsGone(std::string_view path);

}  // namespace maplog
