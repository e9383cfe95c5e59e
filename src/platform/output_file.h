// The file that -o names: created, or emptied when it exists, and written
// from the start, as standard output would be.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace maplog {

class OutputFile {
 public:
  // None, with the system's reason, when the file cannot be created.
  static std::optional<OutputFile> create(const std::string& path, std::string& error);

  OutputFile(OutputFile&& other) noexcept;
  OutputFile& operator=(OutputFile&& other) noexcept;
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  ~OutputFile();

  bool write(std::string_view bytes, std::string& error);
  // Closes the file; a failure here (a full disk found late) is a failed write.
  bool close(std::string& error);

 private:
  explicit OutputFile(int fd) : fd_(fd) {}
  int fd_ = -1;
};

}  // namespace maplog
