#include "maplog/index_run.h"

#include <chrono>
#include <deque>
#include <memory>
#include <optional>

#include "maplog/buffer_pool.h"
#include "maplog/catalogue_rows.h"
#include "maplog/catalogue_store.h"
#include "maplog/driver.h"
#include "maplog/messages.h"
#include "maplog/ordered_jobs.h"
#include "maplog/streamed_records.h"
#include "platform/standard_streams.h"

namespace maplog {
namespace {

std::int64_t nowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// Inputs found or being read per reading thread, ahead of the one being
// stored: more than other runs keep, since the one writer is the bound and a
// large file, slow to read and quick to store, must be started well before
// its turn for the writer not to wait for it. In a first run over the
// benchmarks' 1,000 WADs the writer waited some 130 ms in all with 4, at
// each of the 20 large ones, and some 60 ms with 6 to 16 (its start and the
// log's syncs). What waits is each file's row values, not its figures, and
// of those no more than the bound in memory (kRowBytesInMemory) a file.
constexpr std::size_t kInputsPerReader = 8;

// A file is stored as an archive when it was taken as one or its first WAD
// is a member (a file read by its bytes, whatever its name). A file that
// gave no record at all is an archive of no WAD: a file read as a WAD gives
// its file record or its error record.
SourceStat statOf(const Source& source, const SourceRecord* first) {
  const bool archive =
      source.kind == SourceKind::Archive || first == nullptr || first->figures.member.has_value();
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

  // Each level becomes the values of its rows on the thread that reads it,
  // its figures dropped there, so the writer only binds and steps; the
  // buffers of row values go round between the readers and the writer.
  // A WAD's values past the bound in memory wait in a temporary file (a
  // WAD whose values can be kept neither way is an error record), and the
  // writer stores them as it reads them back, a block at a time: memory does
  // not grow with the levels of one WAD.
  BufferPool buffers(kInputsPerReader * readers + kPiecesAhead + 2, std::size_t{1} << 20);
  const bool multiplayer = request.choices.multiplayer;
  const std::size_t rowBytesInMemory = line.rowBytesInMemory;
  const RecordFormatter rowsOnReaders = [&buffers, multiplayer, rowBytesInMemory] {
    return std::make_unique<StreamedRecords>(std::make_unique<CatalogueRowWriter>(multiplayer), buffers,
                                             rowBytesInMemory);
  };
  // Each WAD of a file is stored as it is handed on, inside the file's one
  // transaction (an archive's members too, so that no more of them wait than
  // the reading window holds); the file is marked complete at its end.
  bool begun = false;  // whether the file being handed on is begun in the store
  const auto beginOnce = [&](const Source& source, const SourceRecord* first) {
    if (!begun) store->beginSource(statOf(source, first));
    begun = true;
  };
  const auto storeRecord = [&](const Source& source, SourceRecord& record) {
    beginOnce(source, &record);
    anyFailed = anyFailed || record.figures.error.has_value();
    if (!record.spilled) {
      store->storeFile(record.figures, record.bytes);
    } else {
      SpilledBytes& spilled = *record.spilled;
      const std::optional<std::string> error =
          store->storeFile(record.figures, record.bytes,
                           [&spilled](const std::function<bool(std::string_view)>& piece, std::string& error) {
                             return spilled.drain(piece, error);
                           });
      if (error) {
        anyFailed = true;
        writeStandardError(errorLine(record.figures.path, record.figures.member, *error));
      }
      record.spilled.reset();
    }
  };
  const auto finishSource = [&](const Source& source) {
    if (source.kind == SourceKind::Failed) {
      // Nothing on disk to keep figures of (a missing path, an unreadable
      // folder): what was stored under it stays until it is gone.
      store->countFailure();
      anyFailed = true;
      return;
    }
    beginOnce(source, nullptr);  // an archive of no WAD
    store->endSource();
  };
  readSources(
      toRead, request, readers, line.input.quiet, rowsOnReaders,
      [&](std::size_t, SourceRecord&& record) {
        if (catalogueFailure) return false;
        const Source& source = toStore.front();
        if (source.kind != SourceKind::Failed) {
          try {
            storeRecord(source, record);
          } catch (const CatalogueError& e) {
            catalogueFailure = e.what();
          }
        }
        buffers.give(std::move(record.bytes));
        return !catalogueFailure;
      },
      [&](std::size_t) {
        const Source source = std::move(toStore.front());
        toStore.pop_front();
        if (catalogueFailure) return false;
        try {
          finishSource(source);
        } catch (const CatalogueError& e) {
          catalogueFailure = e.what();
        }
        begun = false;
        return !catalogueFailure;
      },
      kInputsPerReader);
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
