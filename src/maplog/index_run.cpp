#include "maplog/index_run.h"

#include <chrono>
#include <optional>

#include "maplog/catalogue_store.h"
#include "maplog/messages.h"
#include "maplog/ordered_jobs.h"
#include "maplog/read_source.h"
#include "maplog/run.h"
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
  const Inputs inputs = findInputs(line.input);
  if (inputs.listFailed) return 1;
  const std::vector<Source>& sources = inputs.sources;

  CatalogueOptions options;
  options.waitSeconds = line.waitSeconds;
  std::optional<CatalogueStore> store;
  try {
    store.emplace(line.database, startedNs, options);
  } catch (const CatalogueError& e) {
    writeStandardError(std::string(e.what()) + "\n");
    return 2;
  }

  bool anyFailed = false;
  std::optional<std::string> catalogueFailure;
  std::vector<std::size_t> toRead;
  try {
    for (std::size_t i = 0; i < sources.size(); ++i) {
      const Source& source = sources[i];
      if (source.kind == SourceKind::Failed) {
        // Nothing on disk to keep figures of (a missing path, an unreadable
        // folder): its error line, and whatever was stored under it stays
        // until it is gone.
        writeStandardError(errorLine(source.path, std::nullopt, source.error));
        store->countFailure();
        anyFailed = true;
        continue;
      }
      if (!store->isUnchanged({source.path, false, source.size, source.mtimeNs})) toRead.push_back(i);
    }
  } catch (const CatalogueError& e) {
    catalogueFailure = e.what();
  }

  ReadRequest request;
  request.choices.skill = 7;  // every group
  request.choices.multiplayer = line.input.multiplayer;
  request.bothAnswers = true;
  request.hash = true;
  request.maxMemberSize = line.input.maxMemberSize;
  const unsigned threads = line.input.jobs != 0 ? line.input.jobs : processorCount();
  Progress progress(!line.input.quiet && toRead.size() > 1 && standardErrorIsTerminal(), toRead.size());
  std::size_t done = 0;

  if (!catalogueFailure) {
    progress.show(0);
    runOrdered<std::vector<WadFigures>>(
        toRead.size(), threads, kWindowPerThread * threads,
        [&](std::size_t k) { return readSource(sources[toRead[k]], request); },
        [&](std::size_t k, std::vector<WadFigures>&& records) {
          try {
            store->beginSource(statOf(sources[toRead[k]], records));
            for (const WadFigures& figures : records) {
              if (figures.error) {
                anyFailed = true;
                progress.error(errorLine(figures.path, figures.member, *figures.error));
              }
              store->storeFile(figures, request.choices.multiplayer);
            }
            store->endSource();
          } catch (const CatalogueError& e) {
            catalogueFailure = e.what();
            return false;
          }
          done = k + 1;
          progress.show(done);
          return true;
        },
        [&] { progress.show(done); });
  }
  progress.clear();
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
