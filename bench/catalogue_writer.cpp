// bench/catalogue_writer WAD COPIES DATABASE
//
// The catalogue's single writer alone: WAD is read once (both multiplayer
// answers and its hashes, as maplog index reads every file), then its rows
// are stored COPIES times under as many names into a new catalogue at
// DATABASE, through the store maplog index uses, in its transactions. What
// this takes is the least a first run of maplog index over COPIES such WADs
// can take however many readers it has, since one thread writes every row.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "maplog/catalogue_rows.h"
#include "maplog/catalogue_store.h"
#include "maplog/read_wad.h"
#include "platform/input_file.h"

int main(int argc, char** argv) {
  using namespace maplog;
  if (argc != 4) {
    std::fprintf(stderr, "usage: catalogue_writer WAD COPIES DATABASE\n");
    return 2;
  }
  const std::string wad = argv[1];
  const int copies = std::atoi(argv[2]);
  const std::string database = argv[3];
  std::string error;
  const std::optional<ReadOnlyFile> file = openInput(wad, error);
  if (!file) {
    std::fprintf(stderr, "catalogue_writer: %s: %s\n", wad.c_str(), error.c_str());
    return 1;
  }
  ReadRequest request;
  request.choices.skill = 7;
  request.bothAnswers = true;
  request.hash = true;
  WadFigures figures = readWad(*file, wad, std::nullopt, request);
  if (figures.error) {
    // An error record has no levels: timing it would time nothing.
    std::fprintf(stderr, "catalogue_writer: %s: %s\n", wad.c_str(), figures.error->c_str());
    return 1;
  }
  std::size_t groupRows = 0;
  for (const LevelFigures& level : figures.levels) groupRows += level.groups.size() + level.otherAnswerGroups.size();

  // The row values are made where the WAD is read, not by the writer.
  std::string levelRows;
  for (const LevelFigures& level : figures.levels) appendLevelRows(levelRows, level, false);

  const auto start = std::chrono::steady_clock::now();
  CatalogueStore store(database, 0);
  for (int i = 0; i < copies; ++i) {
    figures.path = "copy-" + std::to_string(i) + ".wad";
    store.beginSource({figures.path, false, figures.size, 1});
    store.storeFile(figures, levelRows);
    store.endSource();
  }
  store.finish(false, 1);
  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  const double rows = static_cast<double>(groupRows) * copies;
  std::printf("%d copies of %zu levels, %.0f group rows: %.0f ms, %.2f us a group row\n", copies, figures.levels.size(),
              rows, ms, 1000.0 * ms / rows);
  return 0;
}
