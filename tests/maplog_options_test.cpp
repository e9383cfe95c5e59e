// maplog's command line: the table made of the options a command line names
// must take every command line as the whole table does, help, the version
// and every usage error included.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "maplog/options.h"

namespace maplog::test {
namespace {

// Every field of a run's command line, as text to compare.
std::string describe(const ParseOutcome& outcome) {
  // Two outcomes count as equal when these texts are equal, so a field left out here could differ
  // between the tables without failing the test.
  std::string text = "status " + std::to_string(outcome.exitStatus) + "\nout " + outcome.out + "\nerr " + outcome.err;
  // Without a command line there is no run to describe, and the lines below would dereference an
  // empty optional. Status, out and err are then the whole comparison, as for the help and usage
  // cases.
  if (!outcome.commandLine) return text + "\nno run";
  const CommandLine& line = *outcome.commandLine;
  text += "\npaths";
  for (const std::string& path : line.input.paths) text += " [" + path + "]";
  // An absent list file reads "(none)", so it differs from one given as "-" or as an empty name.
  text += "\nlist " + line.input.listFile.value_or("(none)");
  text += "\njobs " + std::to_string(line.input.jobs) + " multiplayer " + std::to_string(line.input.multiplayer) +
          " quiet " + std::to_string(line.input.quiet) + " max " + std::to_string(line.input.maxMemberSize);
  // The format is cast because std::to_string takes no enum class; flags such as wide come out as
  // 0 or 1.
  text += "\nformat " + std::to_string(static_cast<int>(line.output.format)) + " skill " +
          std::to_string(line.output.choices.skill) + " multiplayer " +
          std::to_string(line.output.choices.multiplayer) + " wide " + std::to_string(line.output.wide) + " extended " +
          std::to_string(line.output.extended) + " hash " + std::to_string(line.output.hash);
  text += "\nmap " + line.mapPattern.value_or("(none)") + " output " + line.outputFile.value_or("(none)");
  return text;
}

// With wholeTable the parser gets a default-made NamedOptions, which answers yes to a name no
// command line gave (checked at the end of the last test); without it the third argument is left
// out.
ParseOutcome parse(const std::vector<std::string>& args, bool wholeTable) {
  std::vector<const char*> argv{"maplog"};
  // These pointers borrow from args, which outlives the parse; describe runs on the outcome after
  // args is gone only if the temporary vector were passed, and here the caller's vector lives on.
  for (const std::string& arg : args) argv.push_back(arg.c_str());
  const int argc = static_cast<int>(argv.size());
  return wholeTable ? parseCommandLine(argc, argv.data(), NamedOptions()) : parseCommandLine(argc, argv.data());
}

TEST(MaplogOptionTable, TheNamedOptionsTakeEveryCommandLineAsTheWholeTable) {
  const std::vector<std::vector<std::string>> cases = {
      {"x.wad"},
      {"--format", "json", "x.wad"},
      {"--format=csv", "--hash", "a.wad", "b.wad"},
      {"-qj4", "--format", "text", "--wide", "--extended", "x.wad"},
      {"-q", "-j", "2", "--multiplayer", "--max-member-size", "1M", "x.pk3"},
      {"-ofile.txt", "x.wad"},
      {"--output=out.csv", "--format", "csv", "x.wad"},
      {"--skill", "3", "--map", "MAP0[135]", "x.wad"},
      {"--groups", "easy,hard", "x.wad"},
      {"--list", "-", "--jobs=1"},
      {"--list=paths.txt", "x.wad"},
      {"--", "--wide", "-q"},
      {"---wide", "x.wad"},
      {"-", "x.wad"},
      {"--map", "--wide", "x.wad"},
      {"--format", "json", "--format", "csv", "x.wad"},
      {"--wide=3", "x.wad"},
      // What the named options' table does not take as a run comes from the
      // whole table: help, the version, usage errors.
      {},
      {"--help"},
      {"-qh", "x.wad"},
      {"--version", "x.wad"},
      {"--skill", "2", "--groups", "easy", "x.wad"},
      {"--groups", "easy,nightmare", "x.wad"},
      {"--format", "xml", "x.wad"},
      {"-j", "0", "x.wad"},
      {"--max-member-size", "12X", "x.wad"},
      {"--bogus", "x.wad"},
      {"-x", "x.wad"},
      {"--format"},
      {"--db", "c.db", "x.wad"},
  };
  for (const std::vector<std::string>& args : cases) {
    // The trace carries the arguments because the compared texts don't hold the command line
    // itself.
    std::string shown;
    for (const std::string& arg : args) shown += " " + arg;
    SCOPED_TRACE("maplog" + shown);
    // Neither side is a written-out expectation: the test shows that the two tables agree, not
    // what either should answer.
    EXPECT_EQ(describe(parse(args, false)), describe(parse(args, true)));
  }
}

TEST(MaplogOptionTable, AWordNamesALongOptionBeforeItsEqualsAndShortOnesByTheirLetters) {
  // "--format=json" names --format by the part before "=", and "-qj4" names both -q and -j, the 4
  // being the value of -j. The bare "wide" after "--" must not count as --wide.
  const std::vector<const char*> argv{"maplog", "--format=json", "-qj4", "x.wad", "--", "wide"};
  const NamedOptions named(static_cast<int>(argv.size()), argv.data());
  for (const char* names : {"--format", "-q,--quiet", "-j,--jobs"}) EXPECT_TRUE(named.named(names)) << names;
  // "--form" is only the beginning of a named option, so a match by prefix would fail here.
  for (const char* names : {"--wide", "--form", "-o,--output", "--map", "--version"}) {
    EXPECT_FALSE(named.named(names)) << names;
  }
  // An argc of 1 leaves just the program's name, which names no option.
  const std::vector<const char*> programOnly{"maplog"};
  EXPECT_FALSE(NamedOptions(1, programOnly.data()).named("-q,--quiet"));
  // Made without arguments, it stands for the whole table; the comparison in the test above rests
  // on this.
  EXPECT_TRUE(NamedOptions().named("--wide"));
}

}  // namespace
}  // namespace maplog::test
