// DOS file names on this machine. A name is used as typed but opened here:
// backslashes and slashes both separate folders, a leading drive letter is
// dropped and the rest taken from the root folder, and each part with no exact
// match is matched without regard to case (DOOM.WAD opens doom.wad).
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>

namespace maplog {

// The host path that the DOS name stands for: each part that exists (exactly,
// or else regardless of case) is taken as it is on disk; the first part that
// does not exist and everything after it are kept as typed, so the result can
// also be used to create a new file.
std::string hostPath(std::string_view dosName);

// The same resolution for many names, remembering each folder it had to
// search without regard to case: a batch over a listing of a folder of N
// files reads that folder once instead of once per name.
class DosNameResolver {
 public:
  std::string hostPath(std::string_view dosName);

 private:
  // A folder's entries by their ASCII lower-case name; the first in name
  // order where several fold to the same.
  using Entries = std::unordered_map<std::string, std::string>;
  const Entries& entriesOf(const std::string& folder);

  std::unordered_map<std::string, Entries> folders_;
};

}  // namespace maplog
