// The report file as the lump handlers use it: opened for appending by each
// handler that writes, written a section or a line at a time, closed again.
// It is never held open between two lumps and never truncated.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/files.h"

namespace maplog {

class ReportWriter {
 public:
  explicit ReportWriter(std::string_view textFileName) : name_(textFileName) {}

  bool open();
  bool write(std::string_view bytes);
  bool close();

  // One open, one write and one close.
  bool appendLine(std::string_view bytes) { return open() && write(bytes) && close(); }

  // Why the last call failed: the file's name and the system's reason.
  const std::string& error() const { return error_; }

 private:
  bool fail(std::string_view what, const std::string& reason);

  std::string name_;
  std::optional<AppendFile> file_;
  std::string error_;
};

}  // namespace maplog
