// maplog's inputs opened by their host paths (no DOS names here).
#pragma once

#include <optional>
#include <string>

#include "platform/files.h"

namespace maplog {

// The whole text of a file of any kind (a pipe too), "-" standard input;
// none, with the system's reason, when it cannot be read.
std::optional<std::string> readWholeText(const std::string& path, std::string& error);

// A file opened for reading by its host path; none, with the system's
// reason, when it cannot be opened or is not a regular file. A FIFO cannot
// hang the open.
std::optional<ReadOnlyFile> openInput(const std::string& path, std::string& error);

}  // namespace maplog
