// maplog: the figures of Doom and Doom II levels from the command line.
#include <exception>

#include "maplog/options.h"
#include "maplog/run.h"
#include "platform/standard_streams.h"

int main(int argc, char** argv) {
  try {
    const maplog::ParseOutcome parsed = maplog::parseCommandLine(argc, argv);
    if (!parsed.commandLine) {
      std::string ignored;
      maplog::writeStandardOutput(parsed.out, ignored);
      maplog::writeStandardError(parsed.err);
      return parsed.exitStatus;
    }
    return maplog::runMaplog(*parsed.commandLine);
  } catch (const std::exception& e) {
    maplog::writeStandardError(std::string("maplog: ") + e.what() + "\n");
    return 1;
  }
}
