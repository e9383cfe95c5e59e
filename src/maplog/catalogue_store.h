// The catalogue: a SQLite file that holds the figures of a whole collection
// and is brought up to date run by run. One store is one run: it opens (or
// creates) the file, is told of every file on disk the run meets, stores the
// figures of those that are read, and at the end removes what is gone.
//
// What holds however a run ends (a signal, a full disk, the power): each WAD's
// rows are all in the file or none of them are, because they are written in
// one transaction, and a transaction holds only whole WADs. A file on disk is
// marked complete only in the transaction of its last WAD, so a later run
// reads again whatever an interrupted one left half done.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "maplog/wad_figures.h"

namespace maplog {

// What the run knows of a file on disk before opening it.
struct SourceStat {
  std::string path;      // bytes, maybe not UTF-8
  bool archive = false;  // an archive of WADs rather than one WAD file
  std::int64_t size = 0;
  std::int64_t mtimeNs = 0;  // modification time, nanoseconds since 1970 UTC
};

// The summary of one run, in WADs (an archive counts each of its WADs).
struct CatalogueSummary {
  std::int64_t newFiles = 0;        // not in the catalogue before
  std::int64_t changedFiles = 0;    // read again and found different
  std::int64_t unchangedFiles = 0;  // not opened, or read again and found the same
  std::int64_t removedFiles = 0;    // gone from disk, or from their archive
  std::int64_t failedFiles = 0;     // could not be read (stored with their error when they were met)
};

struct CatalogueOptions {
  // How long to wait for another run on the same catalogue to end.
  double waitSeconds = 10.0;
  // A file whose modification time is less than this before the start of the
  // run that read it may have changed again within one tick of a coarse
  // clock (FAT keeps 2 s) after it was read, so its stat cannot vouch for it:
  // it is read again.
  std::int64_t racyMarginNs = 2'000'000'000;
  // Transactions end after this many WADs or this long, whichever comes
  // first, so that an interruption loses little and memory stays bounded.
  int batchFiles = 32;
  std::chrono::milliseconds batchTime{100};
  // The log's checkpoints (see catalogue_checkpoints.h): in frames (pages),
  // the log at which a thread of their own copies it into the database, and
  // the log at which the writer copies what is left so that it starts afresh.
  int backgroundCheckpointFrames = 250;
  int checkpointFrames = 1000;
};

// Every failure of the catalogue, with the whole message to show.
class CatalogueError : public std::runtime_error {
 public:
  enum class Kind {
    Refused,  // not a catalogue, or of another schema version: nothing was changed
    Busy,     // another run holds it
    Failed,   // cannot be opened, read or written
  };
  CatalogueError(Kind kind, const std::string& what) : std::runtime_error(what), kind_(kind) {}
  Kind kind() const { return kind_; }

 private:
  Kind kind_;
};

// A group's ratio as the catalogue stores it: the JSON record's four decimals
// (ratioDigits) as a number; none unless the ratio kind is a ratio.
std::optional<double> catalogueRatio(const DerivedFigures& derived);

class CatalogueStore {
 public:
  // Opens or creates the catalogue at `path` and records the start of a run.
  // Throws CatalogueError.
  CatalogueStore(const std::string& path, std::int64_t runStartedNs, const CatalogueOptions& options = {});
  ~CatalogueStore();
  CatalogueStore(const CatalogueStore&) = delete;
  CatalogueStore& operator=(const CatalogueStore&) = delete;

  // Whether the file on disk is as stored and need not be opened: the same
  // size and modification time, every WAD of it stored without error,
  // and modified well before the run that read it started. Its WADs then count
  // as unchanged and stay.
  bool isUnchanged(const SourceStat& source);

  // Before the WADs of a file on disk that is read: the file's stat as taken
  // before it was opened.
  void beginSource(const SourceStat& source);
  // One WAD of the begun file (the file itself, or one member), with its
  // groups counted with `multiplayer` and its otherAnswerGroups with the other
  // answer. Replaces that WAD's rows.
  void storeFile(const WadFigures& figures, bool multiplayer);
  // The same with the WAD's levels as the values of their rows
  // (appendLevelRows, made where the WAD was read); figures.levels is not
  // looked at.
  void storeFile(const WadFigures& figures, std::string_view levelRows);
  // The same with the values in pieces cut anywhere: `firstRows`, then
  // those `moreRows` gives to its callback (SpilledBytes::drain's form: the
  // values kept aside in a temporary file, read back a block at a time).
  // Each piece is stored as it comes, inside the WAD's one transaction, so
  // the WAD's rows are never all in memory. When `moreRows` fails (its
  // error says why) the rows stored of the WAD are taken out again and the
  // WAD is stored as an error record instead, whose error is returned.
  using LevelRowPieces = std::function<bool(const std::function<bool(std::string_view)>& piece, std::string& error)>;
  std::optional<std::string> storeFile(const WadFigures& figures, std::string_view firstRows,
                                       const LevelRowPieces& moreRows);
  // After the begun file's last WAD: WADs it no longer holds are removed, and
  // the file is marked complete.
  void endSource();

  // A file the run could not even look at (its stat failed): nothing stored.
  void countFailure() {
    ++summary_.failedFiles;
    ++committed_.failedFiles;  // nothing stored of it that a rollback could undo
  }

  // Commits, removes the files that are gone from disk (unless keepMissing),
  // and records the run's end and summary.
  CatalogueSummary finish(bool keepMissing, std::int64_t finishedNs);

  // After a failure, what the catalogue holds of the run: the WADs of a
  // batch rolled back are not counted.
  const CatalogueSummary& summary() const { return summary_; }

 private:
  struct Impl;
  // Rolls back the batch under way (so no WAD is left half stored) and
  // throws the failure as a CatalogueError.
  [[noreturn]] void fail(const std::exception& e);
  // A WAD's files row, in place of what was stored for it before (its
  // levels and groups go too), and what that was, for the summary.
  struct StoredFile {
    std::int64_t id = 0;
    bool existed = false;
    std::optional<std::string> previousSha1;
    bool previousError = false;
  };
  StoredFile insertFileRow(const WadFigures& figures);
  // Counts the WAD stored in the summary and the batch.
  void countStored(const StoredFile& stored, const WadFigures& figures);
  void beginBatchIfNeeded();
  void commitIfDue(bool force);

  std::string path_;
  CatalogueOptions options_;
  std::unique_ptr<Impl> impl_;
  std::int64_t runId_ = 0;
  std::optional<std::int64_t> sourceId_;  // the begun file's row
  SourceStat sourceStat_;
  CatalogueSummary summary_;
  CatalogueSummary committed_;  // summary_ as the last commit left it
  bool inBatch_ = false;
  int batchFiles_ = 0;
  std::chrono::steady_clock::time_point batchStart_;
};

}  // namespace maplog
