/*
 * Writes a reproducible set of WAD files to disk, turns a catalogue database into text that can be
 * compared, and runs maplog as a background process. writeCollection takes its random content from
 * one generator seeded by the shape, so the order of draws is part of the result: one more draw in
 * generatedWad changes the files made after it. dumpCatalogue leaves out row ids and run data, so
 * that catalogues built in separate runs can be compared as strings. A pid from startMaplog goes
 * to waitFor, which reaps the process.
 */
#include "support/catalogue_fixture.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <stdexcept>

#include "maplog/catalogue_schema.h"
#include "maplog/sqlite_db.h"
#include "support/archive_builder.h"
#include "support/run_program.h"
#include "support/wad_builder.h"

extern char** environ;

namespace maplog::test {
namespace {

namespace fs = std::filesystem;

// Thing types of every section, a few of each; flags drawn per thing, so some
// count only in some groups and some only in multiplayer games (flag 16).
constexpr std::uint16_t kTypes[] = {1,    2,    11,   3004, 9,    3001, 3002, 58,   3005, 69,   3003, 16,
                                    2001, 2002, 2003, 2007, 2008, 2048, 2049, 2011, 2012, 2014, 2015, 2018,
                                    2019, 83,   2013, 5,    6,    13,   2035, 2045, 88,   7};
// Friendly monsters (MBF's 128) are left out of the extended figures only.
constexpr std::uint16_t kFlags[] = {7, 7, 7, 1, 2, 4, 3, 6, 7 | 16, 4 | 16, 0, 7 | 128};
// Boom's exits (197, 198), generalized crusher (0x2F80) and sector bits
// (secret 128, damage 96) too, so that the extended figures differ.
constexpr std::uint16_t kLineSpecials[] = {0, 0, 0, 11, 51, 6, 97, 39, 52, 124, 197, 198, 0x2F80};
constexpr std::uint16_t kSectorSpecials[] = {0, 0, 0, 9, 5, 7, 16, 11, 4, 128, 96};

// The index fixes the marker names and the WAD type, the generator the rest. Both shape counts
// must be at least 1, as they are divisors: levelsPerWad 3 gives 1 to 3 levels.
Bytes generatedWad(std::mt19937& random, const CollectionShape& shape, int index) {
  WadBuilder wad;
  const int levels = 1 + static_cast<int>(random() % static_cast<unsigned>(shape.levelsPerWad));
  for (int l = 0; l < levels; ++l) {
    // Both marker kinds, and the boss levels where bosses make ends.
    const char* const episodeNames[] = {"E1M1", "E2M8", "E3M8", "E1M2"};
    // Even indexes step through the episode names: index 2 gives E3M8, then E1M2. Odd ones give
    // MAP names, with MAP30 where l and index % 3 are both 0: index 3 gives MAP30, MAP02, MAP03,
    // while index 1 starts at MAP01.
    std::string marker = (index % 2 == 0)
                             ? std::string(episodeNames[(index + l) % 4])
                             : "MAP" + std::string(l + index % 3 == 0 ? "30" : "0" + std::to_string(l + 1));
    std::vector<ThingRecord> things;
    // Half the shape's number plus a draw below the whole of it: 60 gives 30 to 89 things.
    const int count =
        shape.thingsPerLevel / 2 + static_cast<int>(random() % static_cast<unsigned>(shape.thingsPerLevel));
    for (int t = 0; t < count; ++t) {
      // Braces evaluate left to right, so the type is drawn before the flags and a seed gives the
      // same things with any compiler.
      things.push_back({kTypes[random() % std::size(kTypes)], kFlags[random() % std::size(kFlags)]});
    }
    std::vector<LinedefRecord> lines;
    for (int i = 0; i < 12; ++i) lines.push_back({kLineSpecials[random() % std::size(kLineSpecials)]});
    std::vector<SectorRecord> sectors;
    for (int i = 0; i < 6; ++i) sectors.push_back({kSectorSpecials[random() % std::size(kSectorSpecials)]});
    // The last argument is the reject table's size: 0 for about a third of the levels, otherwise 1
    // to 40 bytes.
    wad.level(marker, things, lines, sectors, random() % 3 == 0 ? 0 : 1 + random() % 40);
  }
  // Indexes 3, 10, 17 and so on.
  if (index % 7 == 3) wad.identification("IWAD");
  return wad.build();
}

}  // namespace

void ageFile(const std::string& path, int secondsAgo) {
  // last_write_time takes the file clock's time points, so now comes from that clock and not from
  // system_clock.
  fs::last_write_time(path, fs::file_time_type::clock::now() - std::chrono::seconds(secondsAgo));
}

// Needs at least one WAD, since made[0] is copied below. The misc folder used there is created by
// the loop's fourth file.
void writeCollection(const std::string& root, const CollectionShape& shape) {
  std::mt19937 random(shape.seed);
  const char* const folders[] = {"doom", "doom2/megawads", "doom2/singles", "misc"};
  std::vector<Bytes> made;
  for (int i = 0; i < shape.wads; ++i) {
    const std::string folder = root + "/" + folders[i % 4];
    fs::create_directories(folder);
    made.push_back(generatedWad(random, shape, i));
    writeFile(folder + "/w" + std::to_string(1000 + i) + ".wad", made.back());
  }
  // The same bytes under another name, a name that is not UTF-8, a file that
  // is not a WAD, and an archive of three members.
  writeFile(root + "/misc/copy of w1000.wad", made[0]);
  // The hex escape ends at the dot, which is no hex digit. The modulo keeps the index in range for
  // a collection of one WAD.
  writeFile(root + "/misc/caf\xe9.wad", made[1 % made.size()]);
  writeFile(root + "/misc/broken.wad", std::string_view("not a WAD at all"));
  // The members are built in the order written, so two.wad draws before three.wad. Their indexes
  // repeat those of earlier files, but the generator has moved on, so the contents are drawn anew.
  writeArchive(root + "/misc/set.zip", ArchiveKind::Zip,
               {{"one.wad", made[2 % made.size()]},
                {"sub/two.wad", generatedWad(random, shape, 1)},
                {"three.wad", generatedWad(random, shape, 2)}});
  // Done last, because writing a file sets its modification time to the present again.
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (entry.is_regular_file()) ageFile(entry.path().string());
  }
}

std::string dumpCatalogue(const std::string& database) {
  // Read with a connection of its own, as any other program would.
  Database db(database);
  std::string out;
  const auto dump = [&](const std::string& title, const std::string& sql) {
    // The title is written even when no row follows, so an empty table still shows in the text.
    out += "## " + title + "\n";
    Statement s = db.prepare(sql);
    while (s.step()) {
      for (int c = 0; c < s.columnCount(); ++c) {
        if (c > 0) out += "|";
        // Written as a word, so that a null differs from an empty string.
        out += s.isNull(c) ? "NULL" : s.text(c);
      }
      out += "\n";
    }
  };
  // Every column but the ones that differ from run to run.
  const auto columns = [](std::string_view table, std::string_view alias) {
    std::string list;
    for (const CatalogueTable& t : catalogueTables()) {
      if (t.name != table) continue;
      for (const CatalogueColumn& c : t.columns) {
        // Matched by name in whichever table is asked for, so a new column with one of these names
        // would drop out of the comparison too. The queries below put paths and positions in place
        // of the row ids.
        if (c.name == "id" || c.name == "run" || c.name == "indexed_at" || c.name == "source" || c.name == "file" ||
            c.name == "level") {
          continue;
        }
        if (!list.empty()) list += ", ";
        list += std::string(alias) + "." + quotedName(c.name);
      }
    }
    return list;
  };
  // A run stopped before it made the schema leaves an empty database.
  if (db.integerOf("SELECT count(*) FROM sqlite_schema") == 0) return out;
  dump("sources", "SELECT " + columns("sources", "s") + " FROM sources s ORDER BY s.path_bytes");
  dump("files", "SELECT f.path_bytes, f.member_bytes, " + columns("files", "f") +
                    " FROM files f ORDER BY f.path_bytes, f.member_bytes");
  dump("levels", "SELECT f.path_bytes, f.member_bytes, " + columns("levels", "l") +
                     " FROM levels l JOIN files f ON f.id = l.file ORDER BY f.path_bytes, f.member_bytes, l.position");
  dump("groups", "SELECT f.path_bytes, f.member_bytes, l.position, " + columns("groups", "g") +
                     " FROM groups g JOIN levels l ON l.id = g.level JOIN files f ON f.id = l.file"
                     " ORDER BY f.path_bytes, f.member_bytes, l.position, g.skill_group, g.multiplayer");
  // The column names come from the entry extended_groups_differing but the rows from
  // extended_groups, so each listed name must exist there as well.
  dump("extended_groups", "SELECT f.path_bytes, f.member_bytes, l.position, " +
                              columns("extended_groups_differing", "g") +
                              " FROM extended_groups g JOIN levels l ON l.id = g.level JOIN files f ON f.id = l.file"
                              " ORDER BY f.path_bytes, f.member_bytes, l.position, g.skill_group, g.multiplayer");
  return out;
}

// The query goes through a file, so its quotes and dollar signs never meet the shell. The database
// path does, between single quotes, and must contain none itself.
std::string sqliteQuery(const std::string& database, const std::string& sql) {
  TempDir dir;
  writeFile(dir.file("query.sql"), std::string_view(sql));
  const ProgramRun run =
      runProgram("/bin/sh", "", dir.path(), 60.0, {"-c", "sqlite3 -bail '" + database + "' < query.sql"});
  if (run.exitStatus != 0) throw std::runtime_error("sqlite3 failed: " + run.err);
  return run.out;
}

pid_t startMaplog(const std::vector<std::string>& args, const std::string& outFile, const std::string& errFile) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The actions run in the child in this order. Reading standard input there gives the end of
  // input at once.
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  const std::string binary = maplogPath();
  // These pointers refer to binary and args without copying, so both must stay unchanged until
  // posix_spawn has returned.
  std::vector<char*> argv{const_cast<char*>(binary.c_str())};
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = -1;
  // The error number is the return value; errno is not the place to look.
  const int failed = posix_spawn(&pid, binary.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (failed != 0) throw std::runtime_error("cannot start maplog");
  return pid;
}

int waitFor(pid_t pid) {
  int status = 0;
  // Tries again when a signal interrupts the wait. The pid must be a child not yet waited for, so
  // call this once for each start.
  while (waitpid(pid, &status, 0) < 0) {
  }
  // A program killed by SIGKILL (9) gives 137, as a shell would report it.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace maplog::test
