/*
 * A failure on any path ends in fail, which words the message and drops the file, so write and
 * close answer "not open" until open succeeds again.
 */
#include "report/report_writer.h"

namespace maplog {

bool ReportWriter::fail(std::string_view what, const std::string& reason) {
  error_ = "CANNOT " + std::string(what) + " REPORT FILE " + name_ + ": " + reason;
  file_.reset();
  return false;
}

bool ReportWriter::open() {
  std::string reason;
  file_ = AppendFile::open(path_, reason);
  return file_ ? true : fail("OPEN", reason);
}

bool ReportWriter::write(std::string_view bytes) {
  std::string reason;
  if (!file_) return fail("WRITE", "not open");
  return file_->write(bytes, reason) ? true : fail("WRITE", reason);
}

bool ReportWriter::close() {
  std::string reason;
  if (!file_) return fail("CLOSE", "not open");
  // The outcome is kept before the reset, since closing can itself fail.
  const bool closed = file_->close(reason);
  file_.reset();
  return closed ? true : fail("WRITE", reason);
}

}  // namespace maplog
