// Archives for tests, written with libarchive's own writer: members with
// exactly the names given (../ and absolute ones too).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "support/wad_builder.h"

namespace maplog::test {

struct ArchiveMember {
  std::string name;
  Bytes bytes;
};

enum class ArchiveKind : std::uint8_t { Zip, TarGz, SevenZip };

void writeArchive(const std::string& path, ArchiveKind kind, const std::vector<ArchiveMember>& members);

// A zip of one member of `size` zero bytes after `head`, written in blocks so
// that the test never holds it in memory.
void writeZipOfZeros(const std::string& path, const std::string& memberName, const Bytes& head, std::int64_t size);

}  // namespace maplog::test
