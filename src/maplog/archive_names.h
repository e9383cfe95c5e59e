// The names that make a folder's entry an input and an archive's member a
// WAD: known both to the program (folders) and to the archive module.
#pragma once

#include <string_view>

namespace maplog {

// Whether a member's (or a folder entry's) name ends in ".wad", in any case.
bool hasWadName(std::string_view name);

// Whether a name ends in one of the archive extensions taken from folders:
// .zip .pk3 .pk7 .7z .tar .tgz .tar.gz .tar.xz .tar.bz2, in any case.
bool hasArchiveName(std::string_view name);

}  // namespace maplog
