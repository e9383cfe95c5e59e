// What the catalogue's end-to-end tests share: a generated WAD collection
// (folders, an archive, a damaged file, a name that is not UTF-8, a copy of a
// file under another name), the catalogue's rows as one comparable text, and
// maplog index started in the background so that a test can interrupt it.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace maplog::test {

struct CollectionShape {
  int wads = 40;         // generated WAD files, spread over a few folders
  int levelsPerWad = 3;  // at most; the seed varies it
  int thingsPerLevel = 60;
  unsigned seed = 1;
};

// Writes the collection under `root` (created) and sets every file's
// modification time an hour back, so that its stat can vouch for it.
void writeCollection(const std::string& root, const CollectionShape& shape = {});

// Sets a file's modification time `secondsAgo` seconds back from now.
void ageFile(const std::string& path, int secondsAgo = 3600);

// Every row of the catalogue's sources, files, levels and groups, each table
// ordered by its natural key (paths, member, level position, group, answer),
// without what differs from run to run: row ids, run numbers, indexed_at.
// Every line of files, levels and groups begins "path_bytes|member_bytes|".
std::string dumpCatalogue(const std::string& database);

// The result of a query in the sqlite3 shell's list form, one row a line.
std::string sqliteQuery(const std::string& database, const std::string& sql);

// maplog with the arguments, its standard output and error going to files
// of the given names (or /dev/null); returns its process id.
pid_t startMaplog(const std::vector<std::string>& args, const std::string& outFile = "/dev/null",
                  const std::string& errFile = "/dev/null");
// Waits for it; the exit status, or 128 + the signal that ended it.
int waitFor(pid_t pid);

}  // namespace maplog::test
