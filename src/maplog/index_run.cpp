#include "maplog/index_run.h"

#include <chrono>
#include <deque>
#include <optional>

#include "maplog/catalogue_store.h"
#include "maplog/driver.h"
#include "platform/standard_streams.h"

namespace maplog {
namespace {

std::int64_t nowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

SourceStat statOf(const Source& source, const std::vector<WadFigures>& records) {
  bool archive = source.kind == SourceKind::Archive;
  for (const WadFigures& figures : records) archive = archive || figures.member.has_value();
  return {source.path, archive, source.size, source.mtimeNs};
}

}  // namespace

std::string summaryLine(const CatalogueSummary& s) {
  return "maplog index: " + std::to_string(s.newFiles) + " new, " + std::to_string(s.changedFiles) + " changed, " +
         std::to_string(s.unchangedFiles) + " unchanged, " + std::to_string(s.removedFiles) + " removed, " +
         std::to_string(s.failedFiles) + " failed\n";
}

int runIndex(const IndexCommandLine& line) {
  // Taken before any file is looked at: a file modified after this moment is
  // never vouched for by its stat (see CatalogueOptions::racyMarginNs).
  const std::int64_t startedNs = nowNs();
  std::optional<SourceEnumerator> sources = openSources(line.input);
  if (!sources) return 1;

  CatalogueOptions options;
  options.waitSeconds = line.waitSeconds;
  std::optional<CatalogueStore> store;
  try {
    store.emplace(line.database, startedNs, options);
  } catch (const CatalogueError& e) {
    writeStandardError(std::string(e.what()) + "\n");
    return 2;
  }

  std::optional<std::string> catalogueFailure;
  // Only the inputs that are not as stored are read; the others are not
  // opened. Those given to be read wait here until they are stored: no more
  // than the reading window holds.
  std::deque<Source> toStore;
  const SourceFeed toRead = [&]() -> std::optional<Source> {
    if (catalogueFailure) return std::nullopt;
    try {
      while (std::optional<Source> source = sources->next()) {
        if (source->kind == SourceKind::Failed ||
            !store->isUnchanged({source->path, false, source->size, source->mtimeNs})) {
          toStore.push_back(*source);
          return source;
        }
      }
    } catch (const CatalogueError& e) {
      catalogueFailure = e.what();
    }
    return std::nullopt;
  };

  ReadRequest request;
  request.choices.skill = 7;  // every group
  request.choices.multiplayer = line.input.multiplayer;
  request.bothAnswers = true;
  request.hash = true;
  request.maxMemberSize = line.input.maxMemberSize;
  bool anyFailed = false;

  // The one writer (this thread) bounds a first run: when the readers would
  // take every processor, one fewer reads, so the writer keeps a core of
  // its own rather than waiting for one behind them.
  const unsigned processors = processorCount();
  unsigned readers = line.input.jobs == 0 ? processors : line.input.jobs;
  if (readers >= processors && processors > 1) readers = processors - 1;

  readSources(toRead, request, readers, line.input.quiet, nullptr, [&](std::size_t, SourceResult&& result) {
    const Source source = std::move(toStore.front());
    toStore.pop_front();
    if (catalogueFailure) return false;
    try {
      if (source.kind == SourceKind::Failed) {
        // Nothing on disk to keep figures of (a missing path, an
        // unreadable folder): what was stored under it stays
        // until it is gone.
        store->countFailure();
        anyFailed = true;
        return true;
      }
      store->beginSource(statOf(source, result.records));
      for (const WadFigures& figures : result.records) {
        anyFailed = anyFailed || figures.error.has_value();
        store->storeFile(figures, request.choices.multiplayer);
      }
      store->endSource();
      return true;
    } catch (const CatalogueError& e) {
      catalogueFailure = e.what();
      return false;
    }
  });
  // A list that could not be read to its end fails the run; the files it
  // did not name are removed only if they are gone from disk.
  if (reportListError(*sources)) anyFailed = true;
  if (!catalogueFailure) {
    try {
      writeStandardError(summaryLine(store->finish(line.keepMissing, nowNs())));
    } catch (const CatalogueError& e) {
      catalogueFailure = e.what();
    }
  }
  if (catalogueFailure) {
    writeStandardError(*catalogueFailure + "; the files stored before are kept\n");
    writeStandardError(summaryLine(store->summary()));
    return 1;
  }
  return anyFailed ? 1 : 0;
}

}  // namespace maplog
