// Bytes gathered to be given back once, in order: kept in memory up to a
// limit and beyond it in a temporary file with no name, so that memory stays
// bounded however many there are.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/anonymous_file.h"

namespace maplog {

class SpilledBytes {
 public:
  explicit SpilledBytes(std::size_t memoryLimit = std::size_t{1} << 20) : memoryLimit_(memoryLimit) {}

  // Never fails: when no temporary file can be made or written, the bytes
  // stay in memory (costly, but nothing is lost).
  void append(std::string_view bytes);

  // Gives every byte appended back to `write` in order, in pieces of about
  // the memory limit, and forgets them. False when write returns false, or
  // when the temporary file cannot be read back (`error` says why).
  bool drain(const std::function<bool(std::string_view)>& write, std::string& error);

  // True once bytes went to the temporary file; and, when it could not be
  // made or written, why (the bytes since then stay in memory).
  bool spilled() const { return file_.has_value(); }
  const std::string& spillError() const { return spillError_; }

 private:
  void spill();

  std::size_t memoryLimit_;
  std::string memory_;  // the bytes after those in the file
  std::optional<AnonymousFile> file_;
  bool fileFailed_ = false;
  std::string spillError_;
};

}  // namespace maplog
