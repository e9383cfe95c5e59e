/*
 * Gathers bytes in memory and moves them to a temporary file whenever they pass the limit. The
 * file holds the earlier bytes and memory the later ones, so drain gives back the file first. Once
 * the file fails, append leaves everything new in memory until a drain starts afresh.
 */
#include "platform/spilled_bytes.h"

#include <algorithm>
#include <cstdint>
#include <span>
#include <utility>

namespace maplog {

void SpilledBytes::append(std::string_view bytes) {
  memory_.append(bytes);
  // With a limit of 1048576, that many bytes stay in memory; one more sends them all to the file.
  if (memory_.size() > memoryLimit_ && !fileFailed_) spill();
}

void SpilledBytes::spill() {
  std::string error;
  if (!file_) {
    std::optional<AnonymousFile> made = AnonymousFile::create(error);
    if (!made) {
      fileFailed_ = true;
      spillError_ = error;
      return;
    }
    file_.emplace(std::move(*made));
  }
  const std::int64_t before = file_->size();
  const auto* data = reinterpret_cast<const std::uint8_t*>(memory_.data());
  const bool whole = file_->append(std::span<const std::uint8_t>(data, memory_.size()), error);
  // What reached the file leaves memory; after a short write (a full disk)
  // the file keeps its first bytes, memory the rest, and nothing more goes
  // to the file.
  memory_.erase(0, static_cast<std::size_t>(file_->size() - before));
  if (!whole) {
    fileFailed_ = true;
    spillError_ = error;
  }
}

bool SpilledBytes::drain(const std::function<bool(std::string_view)>& write, std::string& error) {
  if (file_) {
    const std::int64_t size = file_->size();
    const std::optional<ReadOnlyFile> file = file_->finish();
    file_.reset();
    fileFailed_ = false;
    if (!file) {
      error = "cannot read back its temporary file";
      return false;
    }
    // At least 4096 bytes, so that a tiny limit does not mean tiny reads.
    std::string block(std::max<std::size_t>(memoryLimit_, 4096), '\0');
    for (std::int64_t at = 0; at < size;) {
      const std::size_t want = static_cast<std::size_t>(std::min<std::int64_t>(size - at, std::ssize(block)));
      const std::size_t got = file->readAt(at, block.data(), want);
      if (got == 0) {
        error = "cannot read back its temporary file";
        return false;
      }
      if (!write(std::string_view(block.data(), got))) return false;
      // A read may give less than was asked for, so the next starts where this one ended.
      at += static_cast<std::int64_t>(got);
    }
  }
  const std::string rest = std::exchange(memory_, {});
  return rest.empty() || write(rest);
}

}  // namespace maplog
