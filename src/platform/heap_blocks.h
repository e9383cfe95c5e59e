// Where the C library's allocator takes a block of memory from: the process's
// heap, whose freed room is used again, or a mapping of its own, made for the
// block and unmapped when it is freed.
#pragma once

#include <malloc.h>

#include <cstddef>
#include <limits>

namespace maplog {

// Blocks of up to `largest` bytes come from the heap, a thread's heap grows
// by as much at a time, and as much freed room at its top is kept for the
// next blocks. Without this, glibc maps every block of 128 KiB or more afresh
// until one such block is freed: buffers that are kept for reuse never are,
// so each was a mapping made while the other threads fault in their pages (a
// change to the memory map holds them up) and unmapped, one by one, at the
// end of the run. A heap grew 128 KiB at a time, each growth another change
// to the memory map, and its top beyond 128 KiB was given back as soon as it
// was freed, to be faulted in again by the next file's blocks. (Room a heap
// grows by is only taken from the system once it is touched.)
inline void keepBlocksInHeapUpTo(std::size_t largest) {
  if (largest > static_cast<std::size_t>(std::numeric_limits<int>::max())) return;
  mallopt(M_MMAP_THRESHOLD, static_cast<int>(largest));
  mallopt(M_TRIM_THRESHOLD, static_cast<int>(largest));
  mallopt(M_TOP_PAD, static_cast<int>(largest));
}

}  // namespace maplog
