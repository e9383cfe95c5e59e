// floor_faithful WAD REPORT GROUPS [TRIPS]: the reads of floor_bytes plus the
// file operations that the report's behaviour makes unavoidable. The report
// file is opened, appended to and closed once per THINGS lump (one write of a
// text as long as the things sections of GROUPS skill groups) and once per
// LINEDEFS, SECTORS and REJECT lump (one line each); per THINGS lump, TRIPS
// ratios (GROUPS unless given; 0 shows what the round trips cost) go through
// a scratch file: create, write, close, open, read, close, delete.
//
// With --program-calls it also makes the system calls that maplogr makes on
// top of those, to tell their cost apart: an lstat before each report open,
// one write per things section plus one for the separator, an fstat after
// creating and after reopening the scratch file, and a read that meets its end.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "floor_walk.h"

namespace maplog {
namespace {

// About the lengths of the real texts: a things section per group with its
// level heading, and the line of a LINEDEFS, SECTORS or REJECT lump.
constexpr std::size_t kSectionBytes = 686;
constexpr std::size_t kLineBytes = 57;

// The text goes out in `pieces` writes of about equal length.
bool append(const char* report, const std::string& text, std::size_t pieces, bool programCalls) {
  struct stat st {};
  if (programCalls) ::lstat(report, &st);
  const int fd = ::open(report, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  bool written = true;
  for (std::size_t p = 0, at = 0; p < pieces; ++p) {
    const std::size_t end = text.size() * (p + 1) / pieces;
    written = ::write(fd, text.data() + at, end - at) == static_cast<ssize_t>(end - at) && written;
    at = end;
  }
  return ::close(fd) == 0 && written;
}

bool scratchRoundTrip(bool programCalls) {
  static constexpr char kRatio[] = " 0.0196\r\n";
  struct stat st {};
  int fd = ::open("BZQVD9EC", O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  if (programCalls) ::fstat(fd, &st);
  const bool written = ::write(fd, kRatio, sizeof kRatio - 1) == static_cast<ssize_t>(sizeof kRatio - 1);
  if (::close(fd) != 0 || !written) return false;
  fd = ::open("BZQVD9EC", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  if (programCalls) ::fstat(fd, &st);
  char back[64];
  bool read = ::read(fd, back, sizeof back) == static_cast<ssize_t>(sizeof kRatio - 1);
  if (programCalls) read = ::read(fd, back, sizeof back) == 0 && read;
  return ::close(fd) == 0 && read && ::unlink("BZQVD9EC") == 0;
}

}  // namespace
}  // namespace maplog

int main(int argc, char** argv) {
  const bool programCalls = argc > 1 && std::strcmp(argv[1], "--program-calls") == 0;
  if (programCalls) {
    --argc;
    ++argv;
  }
  if (argc != 4 && argc != 5) {
    std::fputs("usage: floor_faithful [--program-calls] WAD REPORT GROUPS [TRIPS]\n", stderr);
    return 2;
  }
  const char* report = argv[2];
  const int groups = std::atoi(argv[3]);
  const int trips = argc == 5 ? std::atoi(argv[4]) : groups;
  const std::size_t thingsPieces = programCalls ? static_cast<std::size_t>(groups) + 1 : 1;
  const int fd = ::open(argv[1], O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 1;
  maplog::FloorBuffer chunk(maplog::kFloorChunk);
  const std::string things(maplog::kSectionBytes * static_cast<std::size_t>(groups), 'T');
  const std::string line(maplog::kLineBytes, 'L');
  bool ok = maplog::floorWalk(fd, [&](maplog::FloorLump kind, std::int64_t offset, std::int64_t size) {
    if (kind != maplog::FloorLump::Reject) maplog::floorReadLump(fd, offset, size, chunk);
    if (kind == maplog::FloorLump::Things) {
      for (int t = 0; t < trips; ++t) ok = maplog::scratchRoundTrip(programCalls) && ok;
      ok = maplog::append(report, things, thingsPieces, programCalls) && ok;
    } else {
      ok = maplog::append(report, line, 1, programCalls) && ok;
    }
  });
  ::close(fd);
  return ok ? 0 : 1;
}
