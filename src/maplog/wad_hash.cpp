#include "maplog/wad_hash.h"

#include <openssl/evp.h>

#include <array>
#include <memory>
#include <vector>

#include "platform/files.h"

namespace maplog {
namespace {

constexpr std::size_t kBlock = std::size_t{1} << 20;

struct ContextFree {
  void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};
using Context = std::unique_ptr<EVP_MD_CTX, ContextFree>;

std::string hexOf(const unsigned char* bytes, unsigned int n) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string hex;
  hex.reserve(n * 2);
  for (unsigned int i = 0; i < n; ++i) {
    hex += kDigits[bytes[i] >> 4];
    hex += kDigits[bytes[i] & 15];
  }
  return hex;
}

std::optional<std::string> digestOf(EVP_MD_CTX* context) {
  std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
  unsigned int n = 0;
  if (EVP_DigestFinal_ex(context, digest.data(), &n) != 1) return std::nullopt;
  return hexOf(digest.data(), n);
}

}  // namespace

std::optional<FileHashes> hashFile(const ReadOnlyFile& file) {
  Context md5(EVP_MD_CTX_new());
  Context sha1(EVP_MD_CTX_new());
  if (!md5 || !sha1 || EVP_DigestInit_ex(md5.get(), EVP_md5(), nullptr) != 1 ||
      EVP_DigestInit_ex(sha1.get(), EVP_sha1(), nullptr) != 1) {
    return std::nullopt;
  }
  std::vector<unsigned char> block(kBlock);
  for (std::int64_t pos = 0; pos < file.length();) {
    const std::size_t got = file.readAt(pos, block.data(), block.size());
    if (got == 0) return std::nullopt;
    if (EVP_DigestUpdate(md5.get(), block.data(), got) != 1 || EVP_DigestUpdate(sha1.get(), block.data(), got) != 1) {
      return std::nullopt;
    }
    pos += static_cast<std::int64_t>(got);
  }
  std::optional<std::string> md5Hex = digestOf(md5.get());
  std::optional<std::string> sha1Hex = digestOf(sha1.get());
  if (!md5Hex || !sha1Hex) return std::nullopt;
  return FileHashes{std::move(*md5Hex), std::move(*sha1Hex)};
}

}  // namespace maplog
