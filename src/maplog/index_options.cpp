#include "maplog/index_options.h"

#include <cmath>
#include <string>

#include "maplog/cli11.h"

namespace maplog {
namespace {

constexpr double kMostWaitSeconds = 86400;

// A number of seconds from 0 to kMostWaitSeconds, with the help and words of
// CLI11's Range, the bounds written as they are given. A value that is not a
// number (NaN passes a range's compares) is refused: it would become the
// catalogue's wait in milliseconds.
CLI::Validator waitSecondsCheck() {
  return CLI::Validator(
      [](std::string& input) {
        double value = 0;
        if (!CLI::detail::lexical_cast(input, value) || !std::isfinite(value) || value < 0 ||
            value > kMostWaitSeconds) {
          return "Value " + input + " not in range 0 to " + std::to_string(static_cast<long>(kMostWaitSeconds));
        }
        return std::string();
      },
      "FLOAT in [0 - " + std::to_string(static_cast<long>(kMostWaitSeconds)) + "]");
}

}  // namespace

IndexParseOutcome parseIndexCommandLine(int argc, const char* const* argv) {
  IndexParseOutcome outcome;
  IndexCommandLine line;
  CLI::App app(
      "Keeps a SQLite catalogue of a WAD collection up to date: new and changed files are read, unchanged ones "
      "are not opened, files that are gone are removed. Both multiplayer answers and the MD5 and SHA-1 of every WAD "
      "are stored.",
      "maplog index");
  app.add_option("--db", line.database, "The catalogue file, created when missing")->required()->type_name("FILE");
  addInputOptions(app, line.input);
  // Taken as maplog takes it, so that one command line serves both; here it
  // changes nothing, and the help says so rather than what maplog does.
  app.get_option("--multiplayer")
      ->description("Accepted as maplog takes it; the catalogue holds both multiplayer answers either way");
  app.add_flag("--keep-missing", line.keepMissing, "Keep the files that are no longer on disk");
  app.add_option("--wait", line.waitSeconds, "Seconds to wait for another run on the same catalogue (default 10)")
      ->check(waitSecondsCheck())
      ->type_name("SECONDS");
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    outcome.out = app.help();
    return outcome;
  } catch (const CLI::CallForAllHelp&) {
    outcome.out = app.help("", CLI::AppFormatMode::All);
    return outcome;
  } catch (const CLI::ParseError& e) {
    outcome.exitStatus = 2;
    outcome.err = "maplog index: " + std::string(e.what()) + "\nTry 'maplog index --help' for more information.\n";
    return outcome;
  }
  if (line.input.paths.empty() && !line.input.listFile) {
    outcome.exitStatus = 2;
    outcome.err = "maplog index: no PATH or --list given\nTry 'maplog index --help' for more information.\n";
    return outcome;
  }
  outcome.commandLine = std::move(line);
  return outcome;
}

}  // namespace maplog
