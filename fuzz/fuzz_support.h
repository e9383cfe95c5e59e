// What the fuzz targets share: files that live in memory but open by a path,
// a private current folder for the scratch file, and cheap checks that stop
// the run at the first broken promise.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace maplog::fuzz {

// A file in memory (memfd) that the programs' own file calls open by the
// path "/proc/self/fd/N", as they would open any regular file.
class MemoryFile {
 public:
  explicit MemoryFile(std::span<const std::uint8_t> bytes = {});
  ~MemoryFile();
  MemoryFile(const MemoryFile&) = delete;
  MemoryFile& operator=(const MemoryFile&) = delete;

  const std::string& path() const { return path_; }
  std::string contents() const;

 private:
  int fd_ = -1;
  std::string path_;
};

// Makes a fresh folder under /dev/shm (or the temporary folder) the current
// folder, so the scratch file of each run lands where nothing else lives.
void enterPrivateFolder();

// Whether the current folder is empty: no scratch file may outlive a walk.
bool currentFolderIsEmpty();

// Stops the run with a message; libFuzzer keeps the input as a crash.
[[noreturn]] void fail(std::string_view what, std::string_view detail = {});

// Report bytes are the program's own printable text, the display name's bytes
// and CR LF line ends: nothing else, and no CR or LF on its own.
void checkReportBytes(std::string_view report, std::string_view displayName);

// Screen text holds no control byte (0 to 31, 127, 128 to 159) but the line end (and the bytes in
// `allowed`, such as the bell or a form feed), so nothing read from a file
// can drive the terminal.
void checkScreenText(std::string_view screen, std::string_view allowed = {});

}  // namespace maplog::fuzz
