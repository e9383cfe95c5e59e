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
  // The name as typed (for messages) and the host path it stands for.
  ReportWriter(std::string_view textFileName, std::string_view hostPath) : name_(textFileName), path_(hostPath) {}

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
  std::string path_;
  std::optional<AppendFile> file_;
  std::string error_;
};

}  // namespace maplog
