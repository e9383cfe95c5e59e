/*
 * Builds the small WAD the fault tests damage and finds the bytes to damage in it.
 */
#include "support/fault_fixture.h"

#include <sys/resource.h>

namespace maplog::test {

Bytes tinyWad() {
  return WadBuilder()
      .level("E1M1", {{1}, {2}, {3004}}, {{11}, {0}}, {{9}, {0}}, 3)
      .level("E1M2", {{88}})
      .build();
}

std::size_t directoryOffset(const Bytes& wad) {
  // Low byte first: 0x2C, 0x01, 0, 0 gives 300.
  return static_cast<std::size_t>(wad[8] | wad[9] << 8 | wad[10] << 16 | static_cast<unsigned>(wad[11]) << 24);
}

std::size_t entryField(const Bytes& wad, int entry, int field) {
  // Directory at 300, entry 2, field 4: 300 + 32 + 4 = 336.
  return directoryOffset(wad) + 16 * static_cast<std::size_t>(entry) + static_cast<std::size_t>(field);
}

long peakChildMemoryKiB() {
  // Counts children already waited for.
  rusage usage{};
  getrusage(RUSAGE_CHILDREN, &usage);
  return usage.ru_maxrss;
}

}  // namespace maplog::test
