// The MD5 and SHA-1 of a file's bytes, in lower-case hex, made by the hash
// module (hash_module.h), loaded the first time a file is hashed.
#pragma once

#include <optional>
#include <string>

namespace maplog {

class ReadOnlyFile;

struct FileHashes {
  std::string md5;
  std::string sha1;
};

// None, with the reason, when the file cannot be read to its measured end or
// the hash module cannot be loaded.
std::optional<FileHashes> hashFile(const ReadOnlyFile& file, std::string& error);

}  // namespace maplog
