// maplog's command line, from one option table (CLI11), which also makes the
// --help text. The input options are added by a function of their own so that
// a subcommand can take the same PATH, --list, -j, --multiplayer and --quiet.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "maplog/record_writer.h"

namespace CLI {
class App;
}

namespace maplog {

inline constexpr std::int64_t kDefaultMaxMemberSize = std::int64_t{2} << 30;

struct InputOptions {
  std::vector<std::string> paths;
  std::optional<std::string> listFile;  // one path a line; "-" standard input
  unsigned jobs = 0;                    // 0: the number of processors
  bool multiplayer = false;
  bool quiet = false;
  std::int64_t maxMemberSize = kDefaultMaxMemberSize;
};

struct CommandLine {
  InputOptions input;
  OutputOptions output;
  std::optional<std::string> mapPattern;
  std::optional<std::string> outputFile;  // -o: none for standard output
};

// What the command line asks for: a run, or text to show and an exit status
// (help and version on standard output with 0, a usage error on standard
// error with 2).
struct ParseOutcome {
  std::optional<CommandLine> commandLine;
  int exitStatus = 0;
  std::string out;
  std::string err;
};

ParseOutcome parseCommandLine(int argc, const char* const* argv);

// PATH..., --list, -j/--jobs, --multiplayer, --quiet and --max-member-size.
void addInputOptions(CLI::App& app, InputOptions& input);

// A usage error's two lines: the reason, then the hint to --help.
std::string usageError(std::string_view reason);

// A byte count with an optional binary suffix K, M or G (any case): "1M" is
// 1048576. None for anything else, zero and negative counts included.
std::optional<std::int64_t> parseByteSize(std::string_view text);

// The skill choice (1 to 7, as the dialogue numbers it) for Doom's skill
// level 1 to 5, or for a set of group names; none for an unknown name.
int skillChoiceForSkill(int skill);
std::optional<int> skillChoiceForGroups(const std::vector<std::string>& groups);

}  // namespace maplog
