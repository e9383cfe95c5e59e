// What the maplog fuzz targets share: the input's first byte chooses how the
// file is read (the skill, 1 to 7, from its value modulo 7, and the
// multiplayer answer from bit 7; a target may read more into it) and the
// rest is a WAD image, opened as maplog opens any file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "analysis/level_tally.h"
#include "fuzz_support.h"
#include "platform/input_file.h"

namespace maplog::fuzz {

class WadInput {
 public:
  // Only for an input of at least one byte.
  WadInput(const std::uint8_t* data, std::size_t size) : selector_(data[0]), memory_({data + 1, size - 1}) {
    std::string error;
    file_ = openInput(memory_.path(), error);
    if (!file_) fail("the memory file cannot be opened", error);
  }

  std::uint8_t selector() const { return selector_; }
  Choices choices() const { return {1 + selector_ % 7, selector_ >= 128}; }
  const ReadOnlyFile& file() const { return *file_; }

 private:
  std::uint8_t selector_;
  MemoryFile memory_;
  std::optional<ReadOnlyFile> file_;
};

}  // namespace maplog::fuzz
