// maplog: the figures of Doom and Doom II levels from the command line.
#include <cstring>
#include <exception>

#include "maplog/index_options.h"
#include "maplog/index_run.h"
#include "maplog/options.h"
#include "maplog/run.h"
#include "platform/signals.h"
#include "platform/standard_streams.h"

int main(int argc, char** argv) {
  // A reader that goes away (`maplog DIR | head`) is met as a failed write,
  // so that the progress line is cleared before the program ends by it.
  // When whoever started the program ignored SIGPIPE, a failed write is an
  // error like any other.
  const bool brokenPipeEnds = maplog::ignoreBrokenPipe();
  try {
    if (argc > 1 && std::strcmp(argv[1], "index") == 0) {
      const maplog::IndexParseOutcome parsed = maplog::parseIndexCommandLine(argc - 1, argv + 1);
      if (!parsed.commandLine) {
        std::string ignored;
        maplog::writeStandardOutput(parsed.out, ignored);
        maplog::writeStandardError(parsed.err);
        return parsed.exitStatus;
      }
      return maplog::runIndex(*parsed.commandLine);
    }
    const maplog::ParseOutcome parsed = maplog::parseCommandLine(argc, argv);
    if (!parsed.commandLine) {
      std::string ignored;
      maplog::writeStandardOutput(parsed.out, ignored);
      maplog::writeStandardError(parsed.err);
      return parsed.exitStatus;
    }
    return maplog::runMaplog(*parsed.commandLine, brokenPipeEnds);
  } catch (const std::exception& e) {
    maplog::writeStandardError(std::string("maplog: ") + e.what() + "\n");
    return 1;
  }
}
