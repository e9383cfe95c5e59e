/*
 * Gives the fuzz targets files that live only in memory, a private working folder, and checks on
 * the bytes the programs produce. Failed checks and failed system calls alike end in fail, which
 * aborts the process, so the code after a check can rely on its condition.
 */
#include "fuzz_support.h"

#include <dirent.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace maplog::fuzz {

MemoryFile::MemoryFile(std::span<const std::uint8_t> bytes) {
  // The descriptor owns the file: the path built from it below, such as /proc/self/fd/5, works
  // only while this object lives.
  fd_ = memfd_create("maplog-fuzz", MFD_CLOEXEC);
  if (fd_ < 0) fail("memfd_create", std::strerror(errno));
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
    // A short write just continues from done; zero counts as failure too, or the loop could spin
    // forever.
    if (n <= 0) fail("memfd write", std::strerror(errno));
    done += static_cast<std::size_t>(n);
  }
  path_ = "/proc/self/fd/" + std::to_string(fd_);
}

MemoryFile::~MemoryFile() { ::close(fd_); }

std::string MemoryFile::contents() const {
  std::string out;
  char buffer[65536];
  for (off_t at = 0;;) {
    // Reading at an explicit offset leaves the descriptor's own position alone, which the
    // constructor's writes left at the end.
    const ssize_t n = ::pread(fd_, buffer, sizeof buffer, at);
    if (n < 0) fail("memfd read", std::strerror(errno));
    if (n == 0) break;
    out.append(buffer, static_cast<std::size_t>(n));
    at += n;
  }
  return out;
}

void enterPrivateFolder() {
  const std::filesystem::path shm = "/dev/shm";
  std::error_code ignored;
  const std::filesystem::path base =
      std::filesystem::is_directory(shm, ignored) ? shm : std::filesystem::temp_directory_path();
  std::string pattern = (base / "maplog-fuzz-XXXXXX").string();
  // mkdtemp overwrites the X's in pattern itself, so chdir then sees the finished name.
  if (mkdtemp(pattern.data()) == nullptr || chdir(pattern.c_str()) != 0) fail("private folder", std::strerror(errno));
  // The folder goes when the run ends normally; it is empty by then unless a
  // check has already failed, and then it is kept for a look.
  std::atexit([] {
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::current_path(error);
    // remove takes away only an empty folder, and abort runs no exit handlers, so a failed check
    // leaves the folder in place.
    if (!error) std::filesystem::remove(folder, error);
  });
}

bool currentFolderIsEmpty() {
  DIR* dir = opendir(".");
  if (dir == nullptr) fail("opendir", std::strerror(errno));
  bool empty = true;
  while (const dirent* entry = readdir(dir)) {
    if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0) empty = false;
  }
  closedir(dir);
  return empty;
}

void fail(std::string_view what, std::string_view detail) {
  // The views need not end in a zero byte, so their lengths are passed as precisions.
  std::fprintf(stderr, "FUZZ CHECK FAILED: %.*s %.*s\n", static_cast<int>(what.size()), what.data(),
               static_cast<int>(detail.size()), detail.data());
  std::abort();
}

void checkReportBytes(std::string_view report, std::string_view displayName) {
  for (std::size_t i = 0; i < report.size(); ++i) {
    const auto b = static_cast<unsigned char>(report[i]);
    if (b == '\r') {
      // Each half of a line end looks for the other: CR checks the byte after it, LF the byte
      // before, so neither can stand alone.
      if (i + 1 >= report.size() || report[i + 1] != '\n') fail("report: CR without LF at", std::to_string(i));
      continue;
    }
    if (b == '\n') {
      if (i == 0 || report[i - 1] != '\r') fail("report: LF without CR at", std::to_string(i));
      continue;
    }
    if (b >= 32 && b < 127) continue;
    // Bytes outside printable ASCII pass only if the display name contains them, wherever in the
    // report they appear.
    if (displayName.find(static_cast<char>(b)) != std::string_view::npos) continue;
    fail("report: stray byte at", std::to_string(i));
  }
  if (!report.empty() && !report.ends_with("\r\n")) fail("report: does not end with a line end");
}

void checkScreenText(std::string_view screen, std::string_view allowed) {
  for (std::size_t i = 0; i < screen.size(); ++i) {
    const auto b = static_cast<unsigned char>(screen[i]);
    // The 8-bit controls (128 to 159) too: 155 alone starts a control sequence.
    if (b >= 32 && b != 127 && (b < 128 || b >= 160)) continue;
    if (b == '\n' || allowed.find(static_cast<char>(b)) != std::string_view::npos) continue;
    fail("screen: control byte at", std::to_string(i));
  }
}

}  // namespace maplog::fuzz
