// A temporary file with no name, for an archive member's unpacked bytes: it
// lives in TMPDIR (or /tmp) only as long as its descriptor, so nothing is
// left behind however the program ends, even killed.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "platform/files.h"

namespace maplog {

class AnonymousFile {
 public:
  // None, with the system's reason, when no such file can be made.
  static std::optional<AnonymousFile> create(std::string& error);

  AnonymousFile(AnonymousFile&& other) noexcept;
  AnonymousFile& operator=(AnonymousFile&&) = delete;
  AnonymousFile(const AnonymousFile&) = delete;
  AnonymousFile& operator=(const AnonymousFile&) = delete;
  ~AnonymousFile();

  // Appends all the bytes, or gives the system's reason.
  bool append(std::span<const std::uint8_t> bytes, std::string& error);
  std::int64_t size() const { return size_; }

  // The descriptor of the bytes written so far, handed over to whoever reads
  // them (across a module's boundary too); the file is gone once it is closed.
  int release();
  // The same, opened for reading.
  std::optional<ReadOnlyFile> finish() { return ReadOnlyFile::adopt(release()); }

 private:
  explicit AnonymousFile(int fd) : fd_(fd) {}
  int fd_ = -1;
  std::int64_t size_ = 0;
};

}  // namespace maplog
