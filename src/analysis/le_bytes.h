// Little-endian field access for WAD records. Bytes are assembled one by one,
// never through casts or packed structs, so any buffer alignment is fine.
#pragma once

#include <cstddef>
#include <cstdint>

namespace maplog {

inline std::uint16_t readU16(const std::uint8_t* p) {
  return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

// A 32-bit field as the directory gives it: bytes assembled unsigned, then taken
// as two's complement, so a top byte of 128 or more gives a negative value.
inline std::int32_t readS32(const std::uint8_t* p) {
  const std::uint32_t u = static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
                          (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
  return static_cast<std::int32_t>(u);
}

}  // namespace maplog
