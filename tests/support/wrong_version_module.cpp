// A stand-in for an archive module built from other sources than the
// program: its entry point is found, but its table is of another interface
// version, which the program must refuse before calling anything in it.
#include <cstdint>

#include "maplog/archive_module.h"

namespace {

constexpr maplog::ArchiveModule kOtherVersion{maplog::kArchiveModuleVersion + 998, nullptr};

}  // namespace

extern "C" __attribute__((visibility("default"))) const maplog::ArchiveModule* maplog_archive_module() {
  return &kOtherVersion;
}
