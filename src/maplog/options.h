// maplog's command line, from one option table (CLI11), which also makes the
// --help text. The input options are added by a function of their own so that
// a subcommand can take the same PATH, --list, -j, --multiplayer and --quiet.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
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

// The options a command line's words can name. CLI11's making of an option
// (its names split, trimmed and checked against every other option's, its
// texts copied) costs more than reading the words, and a run names few of
// maplog's sixteen: so the table is first made of those alone, PATH and
// --help, which take such a run as the whole table would (no option the
// words do not name can change it). Help, the version and every error come
// from the whole table, so that their texts and their order stay its own.
class NamedOptions {
 public:
  // Every option.
  NamedOptions() = default;
  // Those that the words after argv[0] name.
  NamedOptions(int argc, const char* const* argv);

  // Whether `names` ("-j,--jobs", as CLI11 takes them) are to be made: a
  // long name as a word before any '=', a short one as any letter of a word
  // of one dash (a value such as "-ofile" names -o and more, which costs a
  // little and changes nothing).
  bool named(std::string_view names) const;
  bool every() const { return every_; }

 private:
  std::span<const char* const> words_;
  bool every_ = true;
};

ParseOutcome parseCommandLine(int argc, const char* const* argv);

// One try with the options `named` names: what parseCommandLine gives when
// that is a run (of fewer than every option, a help is not written out).
ParseOutcome parseCommandLine(int argc, const char* const* argv, const NamedOptions& named);

// PATH..., --list, -j/--jobs, --multiplayer, --quiet and --max-member-size
// (PATH always, the rest as `named` names them).
void addInputOptions(CLI::App& app, InputOptions& input, const NamedOptions& named = NamedOptions());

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
