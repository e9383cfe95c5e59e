// One run of maplog index: the inputs found and measured one at a time, those
// that are not as the catalogue holds them read on several threads, and every
// WAD stored by one writer (this thread) in input order, so the catalogue
// ends the same for any number of threads.
#pragma once

#include <string>

#include "maplog/catalogue_store.h"
#include "maplog/index_options.h"

namespace maplog {

// The exit status: 0 when every file was read and stored; 1 when any file
// could not be read, or the catalogue failed while being written (every
// file stored before is kept); 2 when the catalogue cannot be opened, is
// refused (not a catalogue, another schema version) or is held by another
// run for longer than --wait.
int runIndex(const IndexCommandLine& line);

// "maplog index: 3 new, 1 changed, 120 unchanged, 0 removed, 0 failed".
std::string summaryLine(const CatalogueSummary& summary);

}  // namespace maplog
