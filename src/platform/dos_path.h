// DOS file names on this machine. A name is used as typed but opened here:
// backslashes and slashes both separate folders, a leading drive letter is
// dropped and the rest taken from the root folder, and each part with no exact
// match is matched without regard to case (DOOM.WAD opens doom.wad).
#pragma once

#include <string>
#include <string_view>

namespace maplog {

// The host path that the DOS name stands for: each part that exists (exactly,
// or else regardless of case) is taken as it is on disk; the first part that
// does not exist and everything after it are kept as typed, so the result can
// also be used to create a new file.
std::string hostPath(std::string_view dosName);

}  // namespace maplog
