// The MD5 and SHA-1 of a file's bytes, in lower-case hex.
#pragma once

#include <optional>
#include <string>

namespace maplog {

class ReadOnlyFile;

struct FileHashes {
  std::string md5;
  std::string sha1;
};

// None when the file cannot be read to its measured end.
std::optional<FileHashes> hashFile(const ReadOnlyFile& file);

}  // namespace maplog
