// What the fault tests of both programs share: the small WAD they damage,
// where its directory fields stand, and the limits every run is held to.
#pragma once

#include <cstddef>
#include <cstdint>

#include "support/wad_builder.h"

namespace maplog::test {

// Every run is killed after this long, so a hang fails its case instead of
// stalling the suite.
inline constexpr double kRunLimitSeconds = 20.0;

// Far above what a walk of a small file needs, far below what a directory
// read trusting a header's lump count would take.
inline constexpr long kPeakMemoryLimitKiB = 512 * 1024;

// TINY.WAD: E1M1 with coop starts 1 and 2, one trooper (monster total 2,
// firepower 55: ratio 0.0364), an exit line, a secret sector and a 3-byte
// reject table; E1M2 with a boss brain only (time based) and empty lumps.
// Directory entries: E1M1 0, its THINGS 1, ..., SECTORS 8, ..., E1M2 11,
// its THINGS 12.
Bytes tinyWad();

std::size_t directoryOffset(const Bytes& wad);

// The file offset of a field (0 lump offset, 4 lump size) of a directory entry.
std::size_t entryField(const Bytes& wad, int entry, int field);

// The largest resident size of any program this test process has run.
long peakChildMemoryKiB();

}  // namespace maplog::test
