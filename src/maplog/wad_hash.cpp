/*
 * Fetches the hash module before describing the file to it, so a load failure returns first; the
 * buffers hold 32 and 40 hex digits plus a NUL.
 */
#include "maplog/wad_hash.h"

#include "maplog/private_modules.h"
#include "platform/files.h"

namespace maplog {

std::optional<FileHashes> hashFile(const ReadOnlyFile& file, std::string& error) {
  const HashModule* module = hashModule(error);
  if (module == nullptr) return std::nullopt;
  const ModuleInput input = moduleInputOf(file);
  char md5[33];
  char sha1[41];
  if (module->hash(&input, md5, sha1) == 0) {
    error = "read error while hashing the file";
    return std::nullopt;
  }
  return FileHashes{md5, sha1};
}

}  // namespace maplog
