// Two chunk counters fed from one walk: each call goes to the first, then to
// the second, on the thread it came on (each counter keeps its parts apart).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "scanner/tally_handlers.h"

namespace maplog {

class ChunkCounterPair final : public ChunkCounter {
 public:
  ChunkCounterPair(ChunkCounter& first, ChunkCounter& second) : first_(first), second_(second) {}

  void lumpBegins(LumpKind kind, const LevelIdentity& level) override {
    first_.lumpBegins(kind, level);
    second_.lumpBegins(kind, level);
  }
  void chunk(std::span<const std::uint8_t> records, std::size_t part) override {
    first_.chunk(records, part);
    second_.chunk(records, part);
  }
  void lumpEnds(std::size_t partsCounted) override {
    first_.lumpEnds(partsCounted);
    second_.lumpEnds(partsCounted);
  }

 private:
  ChunkCounter& first_;
  ChunkCounter& second_;
};

}  // namespace maplog
