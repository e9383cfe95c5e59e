#include "platform/spilled_bytes.h"

#include <algorithm>
#include <cstdint>
#include <span>
#include <utility>

namespace maplog {

void SpilledBytes::append(std::string_view bytes) {
  if (!fileFailed_ && memory_.size() + bytes.size() > memoryLimit_) {
    // What is in memory goes first; the new bytes follow it to the file
    // straight from the caller's buffer, unless the file stopped short.
    memory_.erase(0, toFile(memory_));
    if (memory_.empty()) bytes.remove_prefix(toFile(bytes));
  }
  memory_.append(bytes);
}

void SpilledBytes::appendBuffer(std::string&& bytes) {
  if (!memory_.empty()) {
    append(std::string_view(bytes));
    bytes.clear();
    return;
  }
  memory_.swap(bytes);
  bytes.clear();
  if (!fileFailed_ && memory_.size() > memoryLimit_) memory_.erase(0, toFile(memory_));
}

std::size_t SpilledBytes::toFile(std::string_view bytes) {
  if (fileFailed_ || bytes.empty()) return 0;
  std::string error;
  if (!file_) {
    std::optional<AnonymousFile> made = AnonymousFile::create(error);
    if (!made) {
      fileFailed_ = true;
      spillError_ = error;
      return 0;
    }
    file_.emplace(std::move(*made));
  }
  const std::int64_t before = file_->size();
  const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
  const bool whole = file_->append(std::span<const std::uint8_t>(data, bytes.size()), error);
  // After a short write (a full disk) the file keeps its first bytes, the
  // caller the rest, and nothing more goes to the file.
  if (!whole) {
    fileFailed_ = true;
    spillError_ = error;
  }
  return static_cast<std::size_t>(file_->size() - before);
}

bool SpilledBytes::drain(const std::function<bool(std::string_view)>& write, std::string& error) {
  if (file_) {
    // The bytes in memory follow those in the file: once they are in it too,
    // their room is free to read the file back into.
    memory_.erase(0, toFile(memory_));
    std::string block = memory_.empty() ? std::exchange(memory_, {}) : std::string();
    const std::int64_t size = file_->size();
    const std::optional<ReadOnlyFile> file = file_->finish();
    file_.reset();
    fileFailed_ = false;
    if (!file) {
      error = "cannot read back its temporary file";
      return false;
    }
    block.resize(std::max<std::size_t>(memoryLimit_, 4096));
    for (std::int64_t at = 0; at < size;) {
      const std::size_t want = static_cast<std::size_t>(std::min<std::int64_t>(size - at, std::ssize(block)));
      const std::size_t got = file->readAt(at, block.data(), want);
      if (got == 0) {
        error = "cannot read back its temporary file";
        return false;
      }
      if (!write(std::string_view(block.data(), got))) return false;
      at += static_cast<std::int64_t>(got);
    }
  }
  const std::string rest = std::exchange(memory_, {});
  return rest.empty() || write(rest);
}

}  // namespace maplog
