/*
 * Turns argv into a CommandLine, or into text and an exit status when there is nothing to run.
 * parseCommandLine builds a CLI11 table of just the options that NamedOptions finds among the
 * words, and builds the whole table only when that first try gives no run. Values are checked
 * during the parse, by the same tables and conversions that are used after it, so the later steps
 * can convert them without reporting errors of their own.
 */
#include "maplog/options.h"

#include <algorithm>
#include <array>
#include <limits>
#include <vector>

#include "maplog/cli11.h"
#include "maplog/version.h"

namespace maplog {
namespace {

// The formats --format takes; a new output format is one more row.
struct FormatName {
  std::string_view name;
  OutputFormat format;
};
constexpr std::array<FormatName, 4> kFormatNames{{
    {"text", OutputFormat::Text},
    {"json", OutputFormat::Json},
    {"csv", OutputFormat::Csv},
    {"html", OutputFormat::Html},
}};

struct GroupName {
  std::string_view name;
  Group group;
};
constexpr std::array<GroupName, 3> kGroupNames{{
    {"easy", Group::Easy},
    {"medium", Group::Medium},
    {"hard", Group::Hard},
}};

// The dialogue's skill choices by the groups they examine (bit 0 easy, 1
// medium, 2 hard).
constexpr std::array<int, 8> kChoiceByGroupBits{0, 1, 2, 4, 3, 6, 5, 7};

// The upper end of what -j takes. The lower end is 1, so the 0 that stands for the number of
// processors comes only from leaving the option out.
constexpr int kMaxJobs = 1024;

// The checks below give the words and help of CLI11's own Range and
// IsMember, made without the string stream and the copied set those build at
// every start, when no help is shown and no value is wrong.

// A whole number from `low` to `high`.
CLI::Validator wholeNumberFrom(int low, int high) {
  // CLI11 takes an empty string from a validator as acceptance and any other as the error to show.
  // The cast is tested first, so text that is no int is refused with the same words as a number
  // out of range.
  return CLI::Validator(
      [low, high](std::string& input) {
        int value = 0;
        if (!CLI::detail::lexical_cast(input, value) || value < low || value > high) {
          return "Value " + input + " not in range " + std::to_string(low) + " to " + std::to_string(high);
        }
        return std::string();
      },
      "INT in [" + std::to_string(low) + " - " + std::to_string(high) + "]");
}

// "{text,json,csv,html}"
std::string formatSet() {
  std::string set = "{";
  for (const FormatName& row : kFormatNames) {
    // The opening brace alone makes the size 1, so the first name gets no comma before it.
    if (set.size() > 1) set.push_back(',');
    set.append(row.name);
  }
  set.push_back('}');
  return set;
}

// Names must match a row exactly, case included: "JSON" is refused. A row added to kFormatNames
// shows up here, in the help and in formatNamed together.
CLI::Validator formatName() {
  return CLI::Validator(
      [](std::string& input) {
        for (const FormatName& row : kFormatNames) {
          if (row.name == input) return std::string();
        }
        return input + " not in " + formatSet();
      },
      formatSet());
}

// The fallback is not reached from parseCommandLine, whose format is either the default "text" or
// a name that formatName() let through.
OutputFormat formatNamed(std::string_view name) {
  for (const FormatName& row : kFormatNames) {
    if (row.name == name) return row.format;
  }
  return OutputFormat::Text;
}

// "easy,hard" as its names.
std::vector<std::string> groupNames(const std::string& list) {
  std::vector<std::string> names;
  std::size_t start = 0;
  for (;;) {
    const std::size_t comma = list.find(',', start);
    // With no comma left the count is huge and substr stops at the end of the list. Empty names
    // are kept, so "easy,,hard" and "easy," each hold one, which skillChoiceForGroups then turns
    // down.
    names.push_back(list.substr(start, comma - start));
    if (comma == std::string::npos) return names;
    start = comma + 1;
  }
}

}  // namespace

std::string usageError(std::string_view reason) {
  return "maplog: " + std::string(reason) + "\nTry 'maplog --help' for more information.\n";
}

std::optional<std::int64_t> parseByteSize(std::string_view text) {
  std::int64_t unit = 1;
  if (!text.empty()) {
    switch (text.back()) {
      case 'k':
      case 'K': unit = std::int64_t{1} << 10; break;
      case 'm':
      case 'M': unit = std::int64_t{1} << 20; break;
      case 'g':
      case 'G': unit = std::int64_t{1} << 30; break;
      default: break;
    }
    // A suffix on its own, such as "K", leaves no digits and is refused just below.
    if (unit != 1) text.remove_suffix(1);
  }
  if (text.empty()) return std::nullopt;
  std::int64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    // Tested before the multiplication, since signed overflow is undefined: value * 10 plus the
    // digit fits exactly when value is no more than this quotient.
    if (value > (std::numeric_limits<std::int64_t>::max() - (c - '0')) / 10) return std::nullopt;
    value = value * 10 + (c - '0');
  }
  // The same care for the unit: 8589934591G is the largest count in G that fits, and one more
  // would be 2^63.
  if (value == 0 || value > std::numeric_limits<std::int64_t>::max() / unit) return std::nullopt;
  return value * unit;
}

// Expects 1 to 5 and checks nothing itself; --skill's validator keeps to that range. The results
// are the choices kChoiceByGroupBits gives for a single group.
int skillChoiceForSkill(int skill) { return skill <= 2 ? 1 : skill == 3 ? 2 : 3; }

std::optional<int> skillChoiceForGroups(const std::vector<std::string>& groups) {
  unsigned bits = 0;
  for (const std::string& name : groups) {
    const auto row =
        std::find_if(kGroupNames.begin(), kGroupNames.end(), [&](const GroupName& g) { return g.name == name; });
    if (row == kGroupNames.end()) return std::nullopt;
    // Uses Group's values as bit numbers, which must stay in step with the order of
    // kChoiceByGroupBits. Order and repeats in the list make no difference.
    bits |= 1U << static_cast<unsigned>(row->group);
  }
  if (bits == 0) return std::nullopt;
  // "easy,hard" sets bits 0 and 2, which is 5, and entry 5 is choice 6.
  return kChoiceByGroupBits[bits];
}

// Keeps a view of argv and copies no word, so argv must outlive the object. An argc of 0 or 1
// gives no words at all.
NamedOptions::NamedOptions(int argc, const char* const* argv)
    : words_(argc > 1 ? std::span<const char* const>(argv + 1, static_cast<std::size_t>(argc - 1))
                      : std::span<const char* const>()),
      every_(false) {}

bool NamedOptions::named(std::string_view names) const {
  if (every_) return true;
  for (std::size_t start = 0; start < names.size();) {
    // For the last name the missing comma becomes the end of the text, which puts start past it
    // and ends the loop.
    const std::size_t comma = std::min(names.find(',', start), names.size());
    const std::string_view name = names.substr(start, comma - start);
    start = comma + 1;
    const bool isLong = name.size() > 2 && name[1] == '-';
    for (const char* const word : words_) {
      const std::string_view text(word);
      if (text.size() < 2 || text[0] != '-') continue;
      // "--format=json" is cut to "--format" and must match whole, while "-qj4" names both -q and
      // -j. Naming too many options is harmless, but missing one would make the first try fail and
      // cost a second.
      if (isLong ? text.substr(0, text.find('=')) == name
                 : text[1] != '-' && name.size() == 2 && text.find(name[1], 1) != std::string_view::npos) {
        return true;
      }
    }
  }
  return false;
}

// CLI11 writes into `input` by reference while it parses, so `input` must still be there when
// app.parse runs.
void addInputOptions(CLI::App& app, InputOptions& input, const NamedOptions& named) {
  app.add_option("PATH", input.paths,
                 "A WAD file, an archive (.zip, .pk3, .7z, .tar.gz, ...) or a folder, searched recursively "
                 "for .wad files and archives")
      ->type_name("PATH");
  if (named.named("--list")) {
    app.add_option("--list", input.listFile, "Read the paths from FILE, one a line ('-': standard input)")
        ->type_name("FILE");
  }
  if (named.named("-j,--jobs")) {
    app.add_option("-j,--jobs", input.jobs, "Files read at once (default: the number of processors)")
        ->check(wholeNumberFrom(1, kMaxJobs))
        ->type_name("N");
  }
  if (named.named("--multiplayer")) {
    app.add_flag("--multiplayer", input.multiplayer, "Count the things that appear only in multiplayer games");
  }
  if (named.named("-q,--quiet")) app.add_flag("-q,--quiet", input.quiet, "No progress line on standard error");
  if (named.named("--max-member-size")) {
    app.add_option_function<std::string>(
           "--max-member-size",
           [&input](const std::string& text) {
             const std::optional<std::int64_t> size = parseByteSize(text);
             // ValidationError is a ParseError, so a bad size ends in parseCommandLine's handler
             // with status 2, like any other bad value.
             if (!size) throw CLI::ValidationError("--max-member-size", "not a size: " + text);
             input.maxMemberSize = *size;
           },
           "Refuse an archive member that unpacks to more bytes (suffixes K, M, G; default 2G)")
        ->type_name("SIZE");
  }
}

ParseOutcome parseCommandLine(int argc, const char* const* argv) {
  ParseOutcome outcome = parseCommandLine(argc, argv, NamedOptions(argc, argv));
  if (outcome.commandLine) return outcome;
  // Reached for help, the version and errors alike; the first try's outcome is dropped whole, its
  // texts included.
  return parseCommandLine(argc, argv, NamedOptions());
}

ParseOutcome parseCommandLine(int argc, const char* const* argv, const NamedOptions& named) {
  ParseOutcome outcome;
  CommandLine line;
  CLI::App app("Per-level and per-skill figures of Doom and Doom II WAD files, from files, folders and archives.",
               "maplog");
  if (named.named("--version")) app.set_version_flag("--version", std::string("maplog ") + kMaplogVersion);
  app.footer(
      "maplog index --db FILE PATH... keeps a SQLite catalogue of a collection up to date "
      "(maplog index --help).");
  addInputOptions(app, line.input, named);
  // This and the skill and groups variables below are bound to their options by reference, so they
  // have to live until the parse is over. Each keeps its starting value when its option is absent.
  std::string format = "text";
  if (named.named("--format")) {
    app.add_option("--format", format,
                   "Output format: text (the default), json (JSON Lines), csv or html (one page with every level "
                   "drawn)")
        ->check(formatName())
        ->type_name("FORMAT");
  }
  // 0 means not given, as the check lets only 1 to 5 through.
  int skill = 0;
  std::string groups;
  CLI::Option* skillOption = nullptr;
  if (named.named("--skill")) {
    skillOption = app.add_option("--skill", skill,
                                 "Doom's skill level: 1 and 2 count the easy group, 3 the medium, 4 and 5 the hard")
                      ->check(wholeNumberFrom(1, 5))
                      ->type_name("N");
  }
  if (named.named("--groups")) {
    CLI::Option* groupsOption =
        app.add_option("--groups", groups, "The skill groups to count, any of easy,medium,hard (default all three)")
            ->check([](const std::string& text) {
              // Runs the very conversion used after the parse, which is why the result can be
              // dereferenced there without a test.
              return skillChoiceForGroups(groupNames(text)) ? std::string()
                                                            : "not a list of easy, medium and hard: " + text;
            })
            ->type_name("LIST");
    // If just one of the two options was made, the words do not name the other and no clash is
    // possible.
    if (skillOption != nullptr) groupsOption->excludes(skillOption);
  }
  if (named.named("--map")) {
    app.add_option("--map", line.mapPattern,
                   "Only levels whose name matches a shell pattern, such as 'E1M*' or 'MAP0[135]'")
        ->type_name("PATTERN");
  }
  if (named.named("-o,--output")) {
    app.add_option("-o,--output", line.outputFile, "Write to FILE (created or emptied) instead of standard output")
        ->type_name("FILE");
  }
  if (named.named("--wide")) app.add_flag("--wide", line.output.wide, "Text: every one of the 59 counts too");
  if (named.named("--extended")) {
    app.add_flag("--extended", line.output.extended,
                 "Text: the figures with Boom's and MBF21's additions in place of the report's");
  }
  if (named.named("--hash")) {
    app.add_flag("--hash", line.output.hash, "The MD5 and SHA-1 of each WAD file (JSON, text, CSV and pages)");
  }

  // The help and version exceptions derive from ParseError too, so their handlers must stand
  // before its own, or a call for help would end as a usage error with status 2.
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    // The whole table's help is written out on the second try.
    if (named.every()) outcome.out = app.help();
    return outcome;
  } catch (const CLI::CallForAllHelp&) {
    if (named.every()) outcome.out = app.help("", CLI::AppFormatMode::All);
    return outcome;
  } catch (const CLI::CallForVersion& e) {
    outcome.out = std::string(e.what()) + "\n";
    return outcome;
  } catch (const CLI::ParseError& e) {
    outcome.exitStatus = 2;
    outcome.err = usageError(e.what());
    return outcome;
  }
  // Tested here and not by CLI11, because PATH may be left out when --list is given.
  if (line.input.paths.empty() && !line.input.listFile) {
    outcome.exitStatus = 2;
    outcome.err = usageError("no PATH or --list given");
    return outcome;
  }
  line.output.format = formatNamed(format);
  line.output.choices.multiplayer = line.input.multiplayer;
  // 7 is all three groups, the choice when neither option is given.
  line.output.choices.skill = skill != 0       ? skillChoiceForSkill(skill)
                              : groups.empty() ? 7
                                               : *skillChoiceForGroups(groupNames(groups));
  outcome.commandLine = std::move(line);
  return outcome;
}

}  // namespace maplog
