// The interface of maplog's hash module (maplog-hash.so, the one part of
// maplog linked with OpenSSL's libcrypto), loaded the first time a file is
// hashed (--hash, maplog index). Only C types cross it; its one entry point
// has C linkage and returns a table whose version the program checks first.
#pragma once

#include <cstdint>

#include "maplog/module_input.h"

namespace maplog {

// Raised whenever anything below changes its meaning or layout.
inline constexpr std::uint32_t kHashModuleVersion = 1;
inline constexpr char kHashModuleFile[] = "maplog-hash.so";
inline constexpr char kHashModuleEntry[] = "maplog_hash_module";

struct HashModule {
  std::uint32_t version;  // kHashModuleVersion; first, so that it can be read before anything is trusted
  // The MD5 and SHA-1 of every byte of the input, in lower-case hex ending
  // in a NUL; 0 when the input cannot be read to its length (or the digests
  // cannot be made). Any number of threads at once; never throws.
  int (*hash)(const ModuleInput* input, char md5[33], char sha1[41]);
};

}  // namespace maplog

extern "C" const maplog::HashModule* maplog_hash_module();
