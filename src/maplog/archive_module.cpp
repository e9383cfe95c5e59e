// maplog's archive module: the WAD members of an archive (zip, 7z, tar and
// whatever else libarchive reads, compressed or not), each unpacked into a
// temporary file with no name and handed to the program, so memory stays
// flat however big a member is and no member name ever becomes a path on
// disk. An archive inside an archive is not looked into.
#include "maplog/archive_module.h"

#include <archive.h>
#include <archive_entry.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "maplog/archive_names.h"
#include "platform/anonymous_file.h"
#include "platform/utf8_names.h"

namespace maplog {
namespace {

constexpr std::size_t kReadBlock = std::size_t{1} << 16;
constexpr std::size_t kUnpackBlock = std::size_t{1} << 16;
// Headers that libarchive asks to be read again, or cannot use, at most this
// often in a row: a damaged archive cannot keep the reading going forever.
constexpr int kMaxRetries = 16;
constexpr int kMaxFailedHeaders = 1024;

// The archive formats read: every one libarchive knows but mtree, whose
// entries name files on this machine's disk to be read in their place (and
// which takes almost any text for itself), and the raw and empty stand-ins.
using FormatSupport = int (*)(archive*);
constexpr std::array<FormatSupport, 11> kFormats{
    archive_read_support_format_7zip, archive_read_support_format_ar,      archive_read_support_format_cab,
    archive_read_support_format_cpio, archive_read_support_format_iso9660, archive_read_support_format_lha,
    archive_read_support_format_rar,  archive_read_support_format_rar5,    archive_read_support_format_tar,
    archive_read_support_format_xar,  archive_read_support_format_zip,
};

// The compressions read, each through a library: none that would run an
// outside program.
constexpr std::array<FormatSupport, 8> kFilters{
    archive_read_support_filter_bzip2, archive_read_support_filter_compress, archive_read_support_filter_gzip,
    archive_read_support_filter_lz4,   archive_read_support_filter_lzip,     archive_read_support_filter_lzma,
    archive_read_support_filter_xz,    archive_read_support_filter_zstd,
};

// libarchive reads the archive through these, at positions of its own.
struct Source {
  const ModuleInput* input;
  std::int64_t pos = 0;
  std::array<std::uint8_t, kReadBlock> block{};
};

la_ssize_t readBlock(archive*, void* data, const void** buffer) {
  auto* source = static_cast<Source*>(data);
  const std::size_t got =
      source->input->readAt(source->input->context, source->pos, source->block.data(), source->block.size());
  source->pos += static_cast<std::int64_t>(got);
  *buffer = source->block.data();
  return static_cast<la_ssize_t>(got);
}

la_int64_t skipBytes(archive*, void* data, la_int64_t request) {
  auto* source = static_cast<Source*>(data);
  const la_int64_t room = std::max<la_int64_t>(source->input->length - source->pos, 0);
  const la_int64_t skipped = std::min(request, room);
  source->pos += skipped;
  return skipped;
}

la_int64_t seekTo(archive*, void* data, la_int64_t offset, int whence) {
  auto* source = static_cast<Source*>(data);
  const std::int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? source->pos : source->input->length;
  const std::int64_t target = base + offset;
  if (target < 0) return ARCHIVE_FATAL;
  source->pos = target;
  return target;
}

struct ArchiveFree {
  void operator()(archive* a) const { archive_read_free(a); }
};
using Archive = std::unique_ptr<archive, ArchiveFree>;

// libarchive's message, without the line end some of its messages carry.
std::string archiveError(archive* a, std::string_view fallback) {
  const char* text = archive_error_string(a);
  std::string_view message = text != nullptr ? std::string_view(text) : std::string_view();
  while (!message.empty() && (message.back() == '\n' || message.back() == '\r' || message.back() == ' ')) {
    message.remove_suffix(1);
  }
  return std::string(message.empty() ? fallback : message);
}

// Hands one event to the program; false when it wants no more.
bool send(const ArchiveEvents& events, ArchiveEventKind kind, const char* member, const std::string* text,
          int fd = -1) {
  const ArchiveEvent event{kind, member, text != nullptr ? text->c_str() : nullptr, fd};
  return events.handle(events.context, &event) != 0;
}

bool memberError(const ArchiveEvents& events, const std::string& member, const std::string& error) {
  return send(events, kArchiveMemberError, member.c_str(), &error);
}

void archiveDamaged(const ArchiveEvents& events, const std::string& error) {
  send(events, kArchiveError, nullptr, &error);
}

// Why a WAD member's entry holds none of its bytes, when it is a hard link
// that holds none: a tar hard link (libarchive gives its target's name and
// no data; the bytes are the earlier member's, and reading them again would
// need a second pass over the archive), or a cpio link stored before the
// one that carries the bytes. A link that carries its bytes (the last of a
// cpio link's names, a pax link with data) is read as any member.
std::optional<std::string> linkWithoutBytes(archive_entry* entry) {
  if (archive_entry_size_is_set(entry) && archive_entry_size(entry) != 0) return std::nullopt;
  if (const char* target = archive_entry_hardlink(entry)) {
    return "a hard link to the member " + std::string(target) + " (not read: the archive holds its bytes only there)";
  }
  if (archive_entry_filetype(entry) == AE_IFREG && archive_entry_nlink(entry) > 1) {
    return "a hard link whose bytes the archive holds under another of its names (not read here)";
  }
  return std::nullopt;
}

struct Unpacked {
  int fd = -1;  // the unnamed file holding the member's bytes, -1 when they could not be unpacked
  std::string error;
  bool fatal = false;  // the archive cannot be read past this member
};

// The member's bytes into an unnamed temporary file, refused once they pass
// the limit: a member's stated size is not trusted.
Unpacked unpackMember(archive* a, std::int64_t limit) {
  Unpacked result;
  // Without a temporary file this member is an error, and so is each of the
  // rest in turn: the archive itself can still be read past it.
  std::optional<AnonymousFile> out = AnonymousFile::create(result.error);
  if (!out) return result;
  std::array<std::uint8_t, kUnpackBlock> block{};
  for (;;) {
    const la_ssize_t n = archive_read_data(a, block.data(), block.size());
    if (n == 0) break;
    if (n < 0) {
      // A warning here is a fault of the member's bytes (a zip member whose
      // check value or size does not match): they are not the member's.
      result.error = "cannot unpack the member: " + archiveError(a, "unreadable data");
      result.fatal = n == ARCHIVE_FATAL;
      return result;
    }
    if (out->size() + n > limit) {
      result.error = "the member unpacks to more than " + std::to_string(limit) + " bytes (--max-member-size)";
      return result;
    }
    if (!out->append(std::span<const std::uint8_t>(block.data(), static_cast<std::size_t>(n)), result.error)) {
      return result;
    }
  }
  result.fd = out->release();
  return result;
}

// A new reader over the input from its start, with every format and
// compression above; null, with libarchive's reason, when the bytes are none
// of them.
Archive openArchive(Source& source, std::string& reason) {
  Archive a(archive_read_new());
  if (!a) {
    reason = "libarchive cannot be set up";
    return nullptr;
  }
  // A format or compression this libarchive was built without is left out.
  for (FormatSupport support : kFormats) support(a.get());
  for (FormatSupport support : kFilters) support(a.get());
  source.pos = 0;
  archive_read_set_callback_data(a.get(), &source);
  archive_read_set_read_callback(a.get(), readBlock);
  archive_read_set_skip_callback(a.get(), skipBytes);
  archive_read_set_seek_callback(a.get(), seekTo);
  if (archive_read_open1(a.get()) != ARCHIVE_OK) {
    reason = archiveError(a.get(), "not an archive");
    return nullptr;
  }
  return a;
}

// A zip is read through its central directory, which says where every
// member starts: after a member whose bytes stop the reader for good, a new
// reader passes over the headers already met, without unpacking anything,
// and goes on from the next. Each header passed again costs a seek and a
// read (some 3 us), so a badly damaged zip passes over at most this many in
// all (a fraction of a second).
constexpr std::int64_t kMaxHeadersPassedAgain = std::int64_t{1} << 16;

bool readsPastDamage(archive* a) { return (archive_format(a) & ARCHIVE_FORMAT_BASE_MASK) == ARCHIVE_FORMAT_ZIP; }

// A new reader over the same zip, past its first `headers` headers; null
// when the zip cannot be read that far again.
Archive reopenPast(Source& source, std::int64_t headers) {
  std::string reason;
  Archive a = openArchive(source, reason);
  if (!a) return nullptr;
  for (std::int64_t i = 0; i < headers; ++i) {
    archive_entry* entry = nullptr;
    const int status = archive_read_next_header(a.get(), &entry);
    if (status != ARCHIVE_OK && status != ARCHIVE_WARN && status != ARCHIVE_FAILED) return nullptr;
  }
  // The format is known once a header is read; the first reader's was a zip.
  return readsPastDamage(a.get()) ? std::move(a) : nullptr;
}

void readMembers(const ModuleInput& input, std::int64_t maxMemberSize, const ArchiveEvents& events) {
  const Utf8NamesOnThisThread unicodeNames;
  auto source = std::make_unique<Source>();
  source->input = &input;
  std::string reason;
  Archive a = openArchive(*source, reason);
  if (!a) {
    send(events, kArchiveNotRecognised, nullptr, &reason);
    return;
  }

  int retries = 0;
  int failedHeaders = 0;
  std::int64_t passedAgain = 0;
  bool anyHeader = false;
  std::int64_t headers = 0;  // headers met so far, usable or not
  for (;;) {
    archive_entry* entry = nullptr;
    const int status = archive_read_next_header(a.get(), &entry);
    if (status == ARCHIVE_EOF) break;
    if (status == ARCHIVE_RETRY && ++retries <= kMaxRetries) continue;
    if (status == ARCHIVE_FAILED && ++failedHeaders > kMaxFailedHeaders) {
      archiveDamaged(events, "damaged archive: too many unusable member headers in a row");
      return;
    }
    if (status == ARCHIVE_FATAL || status == ARCHIVE_RETRY) {
      if (!anyHeader && archive_format(a.get()) == 0) {
        reason = archiveError(a.get(), "not an archive");
        send(events, kArchiveNotRecognised, nullptr, &reason);
        return;
      }
      archiveDamaged(events, "damaged archive, the rest of it cannot be read: " + archiveError(a.get(), "fatal"));
      return;
    }
    retries = 0;
    anyHeader = true;
    ++headers;
    const char* name = archive_entry_pathname(entry);
    if (status == ARCHIVE_FAILED) {
      // This member cannot be read; the next one may be fine.
      if (name != nullptr && hasWadName(name) &&
          !memberError(events, name, "cannot read the member's header: " + archiveError(a.get(), "unusable header"))) {
        return;
      }
      continue;
    }
    failedHeaders = 0;
    if (name == nullptr || !hasWadName(name)) continue;
    const std::string member(name);
    // A tar hard link is not a regular file's entry: it is met before that test.
    if (const std::optional<std::string> link = linkWithoutBytes(entry)) {
      if (!memberError(events, member, *link)) return;
      continue;
    }
    if (archive_entry_filetype(entry) != AE_IFREG) continue;
    if (archive_entry_size_is_set(entry) && archive_entry_size(entry) > maxMemberSize) {
      if (!memberError(
              events, member,
              "the member unpacks to more than " + std::to_string(maxMemberSize) + " bytes (--max-member-size)")) {
        return;
      }
      continue;
    }
    Unpacked unpacked = unpackMember(a.get(), maxMemberSize);
    if (unpacked.fd < 0) {
      if (!memberError(events, member, unpacked.error)) return;
      if (unpacked.fatal) {
        const bool mayReopen = readsPastDamage(a.get());
        if (mayReopen && passedAgain + headers > kMaxHeadersPassedAgain) {
          archiveDamaged(events, "too many damaged members: the rest of the archive is not read");
          return;
        }
        a = mayReopen ? reopenPast(*source, headers) : nullptr;
        passedAgain += headers;
        if (!a) {
          archiveDamaged(events, "the rest of the archive cannot be read after this member");
          return;
        }
      }
      continue;
    }
    if (!send(events, kArchiveMember, member.c_str(), nullptr, unpacked.fd)) return;
  }
}

void readArchive(const ModuleInput* input, std::int64_t maxMemberSize, const ArchiveEvents* events) noexcept {
  // Nothing may be thrown across the module's edge: what cannot be carried
  // on (memory running out) ends this archive's reading with an error.
  try {
    readMembers(*input, maxMemberSize, *events);
  } catch (const std::exception& e) {
    try {
      archiveDamaged(*events, std::string("the archive's reading failed: ") + e.what());
    } catch (...) {
      // Not even the message can be made: the archive's records end here.
    }
  }
}

constexpr ArchiveModule kModule{kArchiveModuleVersion, readArchive};

}  // namespace
}  // namespace maplog

extern "C" __attribute__((visibility("default"))) const maplog::ArchiveModule* maplog_archive_module() {
  return &maplog::kModule;
}
