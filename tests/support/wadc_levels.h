// The Hexen-format example levels of Debian's wadc package, compiled with
// wadccli into a test's folder: real levels made by a real level compiler.
#pragma once

#include <array>
#include <optional>
#include <string>

namespace maplog::test {

// The four wadc examples that compile to Hexen-format levels (MAP01 with a
// BEHAVIOR lump each).
inline constexpr std::array<const char*, 4> kWadcHexenExamples{"hexen_ex", "polyobj", "slopesphere", "slopetest"};

// Compiles /usr/share/doc/wadc/examples/NAME.wl into FOLDER/NAME.wad with a
// fixed seed; the WAD's path, or none when wadc or the example is missing
// (or the compiler fails).
std::optional<std::string> compileWadcExample(const std::string& name, const std::string& folder);

}  // namespace maplog::test
