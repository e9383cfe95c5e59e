// A file's bytes as maplog's modules read them: through the program, by
// position, so that a module needs none of the program's own file code.
#pragma once

#include <cstddef>
#include <cstdint>

namespace maplog {

struct ModuleInput {
  const void* context;
  std::int64_t length;  // the file's length as measured when it was opened
  // Up to n bytes at pos into buffer; fewer (0 included) at the end or on an
  // error. Never throws.
  std::size_t (*readAt)(const void* context, std::int64_t pos, void* buffer, std::size_t n);
};

}  // namespace maplog
