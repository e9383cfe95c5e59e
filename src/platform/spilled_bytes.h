// Bytes gathered to be given back once, in order: kept in memory up to a
// limit and beyond it in a temporary file with no name, so that memory stays
// bounded however many there are. Bytes that would pass the limit go to the
// file without a copy in memory first, and a buffer handed over whole is
// kept as it is, so that bytes formatted into a buffer are held once.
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
  // The same, keeping `bytes` itself (its room too) when nothing is in
  // memory yet; `bytes` is left empty.
  void appendBuffer(std::string&& bytes);

  // Gives every byte appended back to `write` in order, in pieces of about
  // the memory limit (read back into the room of the bytes in memory, which
  // go to the file first, so that no second block is made), and forgets
  // them. False when write returns false, or
  // when the temporary file cannot be read back (`error` says why).
  bool drain(const std::function<bool(std::string_view)>& write, std::string& error);

  // True once bytes went to the temporary file; and, when it could not be
  // made or written, why (the bytes since then stay in memory).
  bool spilled() const { return file_.has_value(); }
  const std::string& spillError() const { return spillError_; }

 private:
  // Writes what it can of `bytes` to the file, made on first use; how many
  // bytes went. Once a file could not be made or written, none go.
  std::size_t toFile(std::string_view bytes);

  std::size_t memoryLimit_;
  std::string memory_;  // the bytes after those in the file
  std::optional<AnonymousFile> file_;
  bool fileFailed_ = false;
  std::string spillError_;
};

}  // namespace maplog
