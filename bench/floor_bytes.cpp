// floor_bytes WAD: the least a report of WAD can cost, reading only. It reads
// the header, the directory and the THINGS, LINEDEFS and SECTORS lumps, and
// does nothing else.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

#include "floor_walk.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: floor_bytes WAD\n", stderr);
    return 2;
  }
  const int fd = ::open(argv[1], O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 1;
  maplog::FloorBuffer chunk(maplog::kFloorChunk);
  const bool ok = maplog::floorWalk(fd, [&](maplog::FloorLump kind, std::int64_t offset, std::int64_t size) {
    if (kind != maplog::FloorLump::Reject) maplog::floorReadLump(fd, offset, size, chunk);
  });
  ::close(fd);
  return ok ? 0 : 1;
}
