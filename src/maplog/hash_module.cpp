// maplog's hash module: the MD5 and SHA-1 of a file's bytes, by libcrypto.
#include "maplog/hash_module.h"

#include <openssl/evp.h>

#include <array>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

namespace maplog {
namespace {

constexpr std::size_t kBlock = std::size_t{1} << 20;

struct ContextFree {
  void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};
using Context = std::unique_ptr<EVP_MD_CTX, ContextFree>;

// The digest in lower-case hex, NUL-ended, into `hex` of room for 2 * size + 1.
bool digestOf(EVP_MD_CTX* context, char* hex, unsigned int size) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
  unsigned int n = 0;
  if (EVP_DigestFinal_ex(context, digest.data(), &n) != 1 || n != size) return false;
  for (unsigned int i = 0; i < n; ++i) {
    hex[2 * i] = kDigits[digest[i] >> 4];
    hex[2 * i + 1] = kDigits[digest[i] & 15];
  }
  hex[2 * n] = '\0';
  return true;
}

bool hashBytes(const ModuleInput& input, char* md5Hex, char* sha1Hex) {
  Context md5(EVP_MD_CTX_new());
  Context sha1(EVP_MD_CTX_new());
  if (!md5 || !sha1 || EVP_DigestInit_ex(md5.get(), EVP_md5(), nullptr) != 1 ||
      EVP_DigestInit_ex(sha1.get(), EVP_sha1(), nullptr) != 1) {
    return false;
  }
  std::vector<unsigned char> block(kBlock);
  for (std::int64_t pos = 0; pos < input.length;) {
    const std::size_t got = input.readAt(input.context, pos, block.data(), block.size());
    if (got == 0) return false;
    if (EVP_DigestUpdate(md5.get(), block.data(), got) != 1 || EVP_DigestUpdate(sha1.get(), block.data(), got) != 1) {
      return false;
    }
    pos += static_cast<std::int64_t>(got);
  }
  return digestOf(md5.get(), md5Hex, 16) && digestOf(sha1.get(), sha1Hex, 20);
}

int hash(const ModuleInput* input, char md5[33], char sha1[41]) noexcept {
  // Nothing may be thrown across the module's edge: no memory for the block
  // is a hash that cannot be made.
  try {
    return hashBytes(*input, md5, sha1) ? 1 : 0;
  } catch (const std::bad_alloc&) {
    return 0;
  }
}

constexpr HashModule kModule{kHashModuleVersion, hash};

}  // namespace
}  // namespace maplog

extern "C" __attribute__((visibility("default"))) const maplog::HashModule* maplog_hash_module() {
  return &maplog::kModule;
}
