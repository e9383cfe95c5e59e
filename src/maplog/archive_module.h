// The interface of maplog's archive module (maplog-archive.so, the one part
// of maplog linked with libarchive), loaded the first time an input is an
// archive. Only C types cross it, and its one entry point has C linkage and
// returns a table whose version the program checks before using anything
// else in it, so a module and a program built apart cannot disagree
// silently. The module only unpacks: each WAD member's bytes go into an
// unnamed temporary file that is handed to the program, which reads it as it
// reads any WAD, so the analysis exists once.
#pragma once

#include <cstdint>

#include "maplog/module_input.h"

namespace maplog {

// Raised whenever anything below changes its meaning or layout.
inline constexpr std::uint32_t kArchiveModuleVersion = 1;
inline constexpr char kArchiveModuleFile[] = "maplog-archive.so";
inline constexpr char kArchiveModuleEntry[] = "maplog_archive_module";

// What the reading of an archive hands on, in archive order.
enum ArchiveEventKind : std::uint32_t {
  kArchiveMember = 1,         // a WAD member's bytes, in fd
  kArchiveMemberError = 2,    // a WAD member that cannot be read, text says why
  kArchiveError = 3,          // the archive is damaged, text says how; member may name where
  kArchiveNotRecognised = 4,  // libarchive knows no format in these bytes, text says why; nothing else came
};

struct ArchiveEvent {
  std::uint32_t kind;  // an ArchiveEventKind
  const char* member;  // the member's name, NUL-ended, as the archive stores it; null for the archive itself
  const char* text;    // NUL-ended; null for a member
  // kArchiveMember: an unnamed temporary file holding the member's unpacked
  // bytes, from then on the program's to close; -1 otherwise.
  int fd;
};

struct ArchiveEvents {
  void* context;
  // Nonzero to go on with the next member; never throws.
  int (*handle)(void* context, const ArchiveEvent* event);
};

struct ArchiveModule {
  std::uint32_t version;  // kArchiveModuleVersion; first, so that it can be read before anything is trusted
  // Reads the archive's members through `input`, on the calling thread (any
  // number of threads at once), until its end or until handle returns 0. A
  // member that unpacks to more than maxMemberSize bytes is an error. Never
  // throws.
  void (*read)(const ModuleInput* input, std::int64_t maxMemberSize, const ArchiveEvents* events);
};

}  // namespace maplog

extern "C" const maplog::ArchiveModule* maplog_archive_module();
