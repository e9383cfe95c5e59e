// File access: read a file at absolute positions, append to a report file,
// and round-trip a line through a short-lived scratch file. Every name here
// is a host path: a DOS name is resolved once by the caller (see dos_path.h).
// These are the only calls that touch the disk.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace maplog {

// A regular file opened for reading; anything else (missing, a folder, a
// device, no permission) cannot be opened at all.
class ReadOnlyFile {
 public:
  static std::optional<ReadOnlyFile> open(std::string_view hostPath);
  // Takes over an open descriptor and measures the file's length; none (and
  // the descriptor closed) when it is not a regular file.
  static std::optional<ReadOnlyFile> adopt(int fd);

  ReadOnlyFile(ReadOnlyFile&& other) noexcept;
  ReadOnlyFile& operator=(ReadOnlyFile&& other) noexcept;
  ReadOnlyFile(const ReadOnlyFile&) = delete;
  ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;
  ~ReadOnlyFile();

  // The length measured when the file was opened; reads never go past it.
  std::int64_t length() const { return length_; }

  // Reads up to n bytes at pos; fewer (0 included) at the end or on an error.
  std::size_t readAt(std::int64_t pos, void* buffer, std::size_t n) const;

 private:
  ReadOnlyFile(int fd, std::int64_t length) : fd_(fd), length_(length) {}
  int fd_ = -1;
  std::int64_t length_ = 0;
};

// The report file, opened for appending (created when missing) and closed
// again by each writer. Every write lands at the end of the file, so nothing
// already in it is ever overwritten. Failures give the system's reason.
class AppendFile {
 public:
  // Resolved once by the caller, the many opens of one report never look the
  // name up again.
  static std::optional<AppendFile> open(std::string_view hostPath, std::string& error);

  AppendFile(AppendFile&& other) noexcept;
  AppendFile& operator=(AppendFile&& other) noexcept;
  AppendFile(const AppendFile&) = delete;
  AppendFile& operator=(const AppendFile&) = delete;
  ~AppendFile();

  std::int64_t length() const;                           // the file's current length
  bool write(std::string_view bytes, std::string& error);  // all of them, or an error
  bool close(std::string& error);

 private:
  explicit AppendFile(int fd) : fd_(fd) {}
  int fd_ = -1;
};

// Writes `line` and a CR LF into a new scratch file in the current folder,
// reads the file back line by line and returns its last line, then deletes the
// file. The preferred name is `preferredName`; when anything of that name
// already exists (a file, a link, a folder) it is left untouched and a fresh
// name beside it is used instead. None, with the reason, when the file cannot
// be created, read or removed.
std::optional<std::string> roundTripScratch(std::string_view preferredName, std::string_view line,
                                            std::string& error);

}  // namespace maplog
