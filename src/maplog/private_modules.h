// maplog's own modules, each holding the one part of maplog that needs a
// heavy library: loaded the first time that part is needed and then kept.
// A module is looked for beside the program (the build tree), then in the
// program's installed module folder, both found from the program's own
// place on disk and nothing else.
#pragma once

#include <string>

#include "maplog/archive_module.h"
#include "maplog/hash_module.h"

namespace maplog {

class ReadOnlyFile;

// The file's bytes as a module reads them, through the file's readAt; lives
// no longer than the file.
ModuleInput moduleInputOf(const ReadOnlyFile& file);

// The module's table; none, with a message naming the module and the
// dynamic loader's reason. Loaded once for the program's life, on whichever
// thread asks first; later calls give the same outcome.
const ArchiveModule* archiveModule(std::string& error);
const HashModule* hashModule(std::string& error);

}  // namespace maplog
