/*
 * Writes small test archives through libarchive in a fixed order: open a writer for the chosen
 * format, give each member's header and then its data, and close. The one archive handle carries
 * the state between these steps, so a header must come before its bytes. A failed open or header
 * throws with libarchive's own message.
 */
#include "support/archive_builder.h"

#include <archive.h>
#include <archive_entry.h>

#include <algorithm>
#include <stdexcept>

namespace maplog::test {
namespace {

archive* openWriter(const std::string& path, ArchiveKind kind) {
  archive* a = archive_write_new();
  switch (kind) {
    case ArchiveKind::Zip: archive_write_set_format_zip(a); break;
    case ArchiveKind::TarGz:
      archive_write_set_format_pax_restricted(a);
      archive_write_add_filter_gzip(a);
      break;
    case ArchiveKind::SevenZip: archive_write_set_format_7zip(a); break;
  }
  if (archive_write_open_filename(a, path.c_str()) != ARCHIVE_OK) {
    throw std::runtime_error(std::string("cannot write archive: ") + archive_error_string(a));
  }
  return a;
}

// The size is declared before any data, so it must equal the number of bytes the caller then
// writes.
void header(archive* a, const std::string& name, std::int64_t size) {
  archive_entry* entry = archive_entry_new();
  archive_entry_set_pathname(entry, name.c_str());
  archive_entry_set_size(entry, size);
  archive_entry_set_filetype(entry, AE_IFREG);
  archive_entry_set_perm(entry, 0644);
  if (archive_write_header(a, entry) != ARCHIVE_OK) {
    throw std::runtime_error(std::string("cannot write member header: ") + archive_error_string(a));
  }
  archive_entry_free(entry);
}

void close(archive* a) {
  archive_write_close(a);
  archive_write_free(a);
}

}  // namespace

void writeArchive(const std::string& path, ArchiveKind kind, const std::vector<ArchiveMember>& members) {
  archive* a = openWriter(path, kind);
  for (const ArchiveMember& member : members) {
    header(a, member.name, static_cast<std::int64_t>(member.bytes.size()));
    // An empty member consists of its header alone.
    if (!member.bytes.empty()) archive_write_data(a, member.bytes.data(), member.bytes.size());
  }
  close(a);
}

// The size is the member's whole length, head included. With a head of 12 bytes and a size of
// 1048600, 1048588 zeros remain: one full block of 1048576 and a last one of 12.
void writeZipOfZeros(const std::string& path, const std::string& memberName, const Bytes& head, std::int64_t size) {
  archive* a = openWriter(path, ArchiveKind::Zip);
  header(a, memberName, size);
  archive_write_data(a, head.data(), head.size());
  const Bytes zeros(1 << 20, 0);
  for (std::int64_t left = size - static_cast<std::int64_t>(head.size()); left > 0;) {
    const auto n = static_cast<std::size_t>(std::min<std::int64_t>(left, static_cast<std::int64_t>(zeros.size())));
    archive_write_data(a, zeros.data(), n);
    left -= static_cast<std::int64_t>(n);
  }
  close(a);
}

}  // namespace maplog::test
