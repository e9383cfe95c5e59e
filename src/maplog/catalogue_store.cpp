#include "maplog/catalogue_store.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <span>
#include <string_view>
#include <vector>

#include "maplog/catalogue_checkpoints.h"
#include "maplog/catalogue_rows.h"
#include "maplog/catalogue_schema.h"
#include "maplog/figure_fields.h"
#include "maplog/json_text.h"
#include "maplog/safe_text.h"
#include "maplog/sqlite_db.h"
#include "platform/file_lock.h"

namespace maplog {
namespace {

std::string mended(std::string_view bytes) {
  std::string out;
  appendUtf8Mended(out, bytes);
  return out;
}

std::string noticesJson(const std::vector<std::string>& notices) {
  std::string out = "[";
  for (std::size_t i = 0; i < notices.size(); ++i) {
    if (i > 0) out.push_back(',');
    appendJsonString(out, notices[i]);
  }
  out.push_back(']');
  return out;
}

// The moment a WAD is stored, for people reading the catalogue.
std::string utcTimestamp() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  char text[64];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900, utc.tm_mon + 1,
                utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, static_cast<int>(millis));
  return text;
}

}  // namespace

// The ratio exactly as the JSON record gives it: the report's four decimals
// of the single-precision value, read back as a double. The same decimals as
// ratioDigits, made without a format string, a std::string or strtod, as this
// runs for every group row.
std::optional<double> catalogueRatio(const DerivedFigures& derived) {
  if (derived.kind != RatioKind::Ratio || !std::isfinite(derived.ratio)) return std::nullopt;
  char text[64];
  const std::to_chars_result printed =
      std::to_chars(text, text + sizeof text, static_cast<double>(derived.ratio), std::chars_format::fixed, 4);
  if (printed.ec != std::errc()) return std::nullopt;
  double value = 0;
  std::from_chars(text, printed.ptr, value);
  return value;
}

namespace {

// "10", "0.3": the wait as it was given.
std::string secondsText(double seconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", seconds);
  return text;
}

std::string_view kindName(bool archive) { return archive ? "archive" : "wad"; }

// The schema's cascades (sources to files to levels to groups), done by the
// store: its connection does not enforce foreign keys, as checking them costs
// every row it inserts, and its deletions are these alone. Each list deletes
// the rows that refer to a row before that row, so no row is ever left
// referring to one that is gone (PRAGMA foreign_key_check stays empty).
constexpr std::string_view kDeleteFile[] = {
    // ?1: files.id
    "DELETE FROM extended_groups_differing WHERE level IN (SELECT id FROM levels WHERE file = ?1)",
    "DELETE FROM groups WHERE level IN (SELECT id FROM levels WHERE file = ?1)",
    "DELETE FROM levels WHERE file = ?1",
    "DELETE FROM files WHERE id = ?1",
};
// The WADs of a file on disk (?1: sources.id) that the run (?2) did not store
// again; the files' deletion last, whose changes count them.
constexpr std::string_view kRemoveStale[] = {
    "DELETE FROM extended_groups_differing WHERE level IN"
    " (SELECT l.id FROM levels l JOIN files f ON f.id = l.file WHERE f.source = ?1 AND f.run <> ?2)",
    "DELETE FROM groups WHERE level IN"
    " (SELECT l.id FROM levels l JOIN files f ON f.id = l.file WHERE f.source = ?1 AND f.run <> ?2)",
    "DELETE FROM levels WHERE file IN (SELECT id FROM files WHERE source = ?1 AND run <> ?2)",
    "DELETE FROM files WHERE source = ?1 AND run <> ?2",
};
constexpr std::string_view kDeleteSource[] = {
    // ?1: sources.id
    "DELETE FROM extended_groups_differing WHERE level IN"
    " (SELECT l.id FROM levels l JOIN files f ON f.id = l.file WHERE f.source = ?1)",
    "DELETE FROM groups WHERE level IN (SELECT l.id FROM levels l JOIN files f ON f.id = l.file WHERE f.source = ?1)",
    "DELETE FROM levels WHERE file IN (SELECT id FROM files WHERE source = ?1)",
    "DELETE FROM files WHERE source = ?1",
    "DELETE FROM sources WHERE id = ?1",
};

// Runs each deletion of a list with the same parameters.
void runAll(std::vector<Statement>& deletions, std::int64_t first, std::optional<std::int64_t> second = {}) {
  for (Statement& deletion : deletions) {
    deletion.bind(1, first);
    if (second) deletion.bind(2, *second);
    deletion.run();
  }
}

}  // namespace

struct CatalogueStore::Impl {
  FileLock lock;  // first in, last out: it must outlive the connection
  std::unique_ptr<Database> db;
  std::optional<CatalogueCheckpoints> checkpoints;  // ended before db closes
  std::optional<Statement> lookupSource, insertSource, updateSource, previousFile, insertFile, insertLevelStatement,
      insertGroupStatement, insertExtendedGroupStatement, completeSource, countFiles, markSeen, unseenSources;
  // A counted level's six group rows (easy, medium and hard of the asked
  // answer, then of the other) in one statement, for each asked answer: SQLite
  // begins and ends one statement instead of six, and the keys are in its
  // text, not bound.
  // Prepared when first used: a run that stores no level (a second run with
  // nothing changed) does not pay for them.
  std::optional<Statement> insertLevelGroups[2];

  Statement& levelGroups(bool multiplayer) {
    std::optional<Statement>& statement = insertLevelGroups[multiplayer ? 1 : 0];
    if (!statement) {
      std::vector<GroupRowKey> keys;
      for (const bool answer : {multiplayer, !multiplayer}) {
        for (const Group group : kGroups) keys.push_back({groupName(group), answer});
      }
      statement.emplace(db->prepare(insertGroupRowsSql(keys)));
    }
    return *statement;
  }
  // The schema's ON DELETE CASCADE done by the store itself (its connection
  // enforces no foreign keys), each a list of deletions run in order with
  // the same parameters: the rows that refer to a row before the row.
  std::vector<Statement> deleteFile, removeStale, deleteSource;

  void prepare() {
    lookupSource.emplace(
        db->prepare("SELECT s.id, s.kind, s.size, s.mtime_ns, s.complete, s.run, r.started_ns,"
                    " (SELECT count(*) FROM files f WHERE f.source = s.id),"
                    " EXISTS (SELECT 1 FROM files f WHERE f.source = s.id AND f.error IS NOT NULL)"
                    " FROM sources s JOIN runs r ON r.id = s.run WHERE s.path_bytes = ?1"));
    insertSource.emplace(db->prepare(insertSql("sources")));
    updateSource.emplace(db->prepare(
        "UPDATE sources SET path = ?2, kind = ?3, size = ?4, mtime_ns = ?5, run = ?6, complete = 0 WHERE id = ?1"));
    previousFile.emplace(db->prepare("SELECT id, sha1, error FROM files WHERE source = ?1 AND member_bytes = ?2"));
    const auto prepareAll = [&](std::vector<Statement>& statements, std::span<const std::string_view> sql) {
      for (const std::string_view one : sql) statements.push_back(db->prepare(one));
    };
    prepareAll(deleteFile, kDeleteFile);
    prepareAll(removeStale, kRemoveStale);
    prepareAll(deleteSource, kDeleteSource);
    insertFile.emplace(db->prepare(insertSql("files")));
    insertLevelStatement.emplace(db->prepare(insertSql("levels")));
    insertGroupStatement.emplace(db->prepare(insertSql("groups")));
    insertExtendedGroupStatement.emplace(db->prepare(insertSql("extended_groups_differing")));
    completeSource.emplace(db->prepare("UPDATE sources SET complete = 1 WHERE id = ?1"));
    countFiles.emplace(db->prepare("SELECT count(*) FROM files WHERE source = ?1"));
    // The files on disk this run has met, kept by SQLite beside the
    // catalogue (a temporary table, gone with the connection, in pages it
    // may spill to a temporary file) rather than in this program's memory,
    // however many files there are.
    db->exec("CREATE TEMP TABLE seen_sources (id INTEGER PRIMARY KEY)");
    markSeen.emplace(db->prepare("INSERT OR IGNORE INTO temp.seen_sources (id) VALUES (?1)"));
    unseenSources.emplace(
        db->prepare("SELECT id, path_bytes FROM sources WHERE id > ?1 AND id NOT IN (SELECT id FROM temp.seen_sources)"
                    " ORDER BY id LIMIT ?2"));
  }

  // The file's levels and, for each counted one, its groups of both answers
  // and its extended groups that count differently, from their values as
  // appendLevelRows made them.
  // `position` is the last level's before them, and ends as the last of theirs.
  void insertLevels(std::int64_t fileId, std::string_view levelRows, std::int64_t& position) {
    LevelRowsReader rows(levelRows);
    while (!rows.atEnd()) {
      const LevelRowValues& values = rows.nextLevel();
      Statement& level = *insertLevelStatement;
      level.bindNull(1).bind(2, fileId).bind(3, ++position);
      if (values.hasName) {
        level.bindText(4, *rows.nameText()).bindBlob(5, *rows.nameBytes());
      } else {
        level.bindNull(4).bindNull(5);
      }
      level.bindStaticText(6, formatName(values.format)).bind(7, std::int64_t{values.counted ? 1 : 0});
      if (const std::optional<std::string_view> reason = rows.reason()) {
        level.bindText(8, *reason);
      } else {
        level.bindNull(8);
      }
      for (std::size_t i = 0; i < kLevelFigureColumns; ++i) {
        const int index = 9 + static_cast<int>(i);
        if ((values.present >> i) & 1) {
          level.bind(index, values.figures[i]);
        } else {
          level.bindNull(index);
        }
      }
      level.run();
      const std::int64_t levelId = db->lastInsertRowid();
      const std::uint32_t groups = values.groups;
      const std::uint32_t extended = values.extended;
      if (values.sixInOrder && groups == 6) {
        Statement& six = levelGroups(values.multiplayer);
        int index = 0;
        for (int i = 0; i < 6; ++i) index = bindGroupValues(six, index, levelId, rows.nextGroup(), false);
        six.run();
      } else {
        for (std::uint32_t i = 0; i < groups; ++i) insertGroupRow(*insertGroupStatement, levelId, rows.nextGroup());
      }
      for (std::uint32_t i = 0; i < extended; ++i) {
        insertGroupRow(*insertExtendedGroupStatement, levelId, rows.nextGroup());
      }
    }
  }

  // Binds one group row's values from parameter index + 1 on, in the table's
  // column order; its skill group and answer too when `keyed` (a statement of
  // one row), else they are in the statement's text. Returns the last
  // parameter bound.
  static int bindGroupValues(Statement& g, int index, std::int64_t levelId, const GroupRowValues& row, bool keyed) {
    const auto optional = [&](bool present, std::int64_t value) {
      return present ? std::optional<std::int64_t>(value) : std::nullopt;
    };
    g.bind(++index, levelId);
    if (keyed) {
      g.bindStaticText(++index, groupName(row.group));
      g.bind(++index, std::int64_t{row.multiplayer ? 1 : 0});
    }
    g.bind(++index, row.monsters);
    g.bind(++index, row.health);
    g.bind(++index, row.armour);
    g.bind(++index, optional(row.hasMonsterTotal, row.monsterTotal));
    g.bind(++index, optional(row.hasFirepowerTotal, row.firepowerTotal));
    g.bindReal(++index, row.hasRatio ? std::optional<double>(row.ratio) : std::nullopt);
    g.bindStaticText(++index, ratioKindName(row.ratioKind));
    for (const std::int64_t count : row.counts) g.bind(++index, count);
    return index;
  }

  static void insertGroupRow(Statement& g, std::int64_t levelId, const GroupRowValues& row) {
    bindGroupValues(g, 0, levelId, row, true);
    g.run();
  }
};

namespace {

// Creates the schema in an empty database, or checks that the database is a
// catalogue of this schema version; anything else is refused untouched.
void openSchema(Database& db, const std::string& path) {
  const std::int64_t applicationId = db.integerOf("PRAGMA application_id");
  const std::int64_t version = db.integerOf("PRAGMA user_version");
  const std::int64_t objects = db.integerOf("SELECT count(*) FROM sqlite_schema");
  if (applicationId == 0 && version == 0 && objects == 0) {
    // Pages of 16 KiB: fewer of them to write for the wide group rows.
    db.exec("PRAGMA page_size = 16384");
    db.exec("BEGIN IMMEDIATE");
    try {
      db.exec(catalogueSchemaSql());
      db.exec("COMMIT");
    } catch (...) {
      db.exec("ROLLBACK");
      throw;
    }
    return;
  }
  if (applicationId != kCatalogueApplicationId) {
    throw CatalogueError(CatalogueError::Kind::Refused,
                         "maplog: " + path + " is a SQLite database but not a maplog catalogue; nothing was changed");
  }
  if (version != kCatalogueSchemaVersion) {
    throw CatalogueError(CatalogueError::Kind::Refused,
                         "maplog: " + path + " is a maplog catalogue of schema version " + std::to_string(version) +
                             ", and this maplog keeps version " + std::to_string(kCatalogueSchemaVersion) +
                             "; nothing was changed (index into a new --db file)");
  }
}

}  // namespace

CatalogueStore::CatalogueStore(const std::string& path, std::int64_t runStartedNs, const CatalogueOptions& options)
    : path_(path), options_(options), impl_(std::make_unique<Impl>()) {
  std::string reason;
  switch (FileLock::acquire(path, options.waitSeconds, impl_->lock, reason)) {
    case FileLock::Outcome::Locked: break;
    case FileLock::Outcome::Busy:
      throw CatalogueError(CatalogueError::Kind::Busy,
                           "maplog: the catalogue " + path + " is being updated by another maplog index run" +
                               " (waited " + secondsText(options.waitSeconds) + " s); try again when it has ended");
    case FileLock::Outcome::Failed:
      throw CatalogueError(CatalogueError::Kind::Failed, "maplog: cannot open the catalogue " + path + ": " + reason);
  }
  try {
    impl_->db = std::make_unique<Database>(path);
    // Others than maplog index (a sqlite3 shell writing) are waited for too.
    impl_->db->setBusyTimeout(static_cast<int>(options.waitSeconds * 1000));
    openSchema(*impl_->db, path);
    Statement journal = impl_->db->prepare("PRAGMA journal_mode = WAL");
    const bool wal = journal.step() && journal.text(0) == "wal";
    journal.reset();
    if (!wal) {
      throw CatalogueError(CatalogueError::Kind::Failed,
                           "maplog: the catalogue " + path + " cannot keep a write-ahead log where it is");
    }
    // With the write-ahead log, NORMAL loses no committed transaction when the
    // program dies, only (after a power cut) the last few, never consistency.
    // Foreign keys are not enforced on this connection: the store deletes
    // what refers to a row before the row itself (kDeleteFile and the others),
    // and inserts rows only after those they refer to. The FOREIGN KEY
    // clauses stay in the schema for other programs, as the CHECKs do.
    impl_->db->exec("PRAGMA synchronous = NORMAL; PRAGMA foreign_keys = OFF");
    // The CHECK constraints hold for every row this store writes (its names
    // come from constexpr tables): they stay in the schema for other writers
    // (a sqlite3 shell), but are not evaluated for each of ours.
    impl_->db->exec("PRAGMA ignore_check_constraints = ON");
    impl_->checkpoints.emplace(*impl_->db, path, options.backgroundCheckpointFrames, options.checkpointFrames);
    impl_->prepare();
    Statement run = impl_->db->prepare("INSERT INTO runs (started_ns) VALUES (?1)");
    run.bind(1, runStartedNs).run();
    runId_ = impl_->db->lastInsertRowid();
  } catch (const CatalogueError&) {
    throw;
  } catch (const std::exception& e) {
    fail(e);
  }
}

CatalogueStore::~CatalogueStore() {
  // An unfinished batch ends with its whole WADs stored, as after a signal.
  if (inBatch_) {
    try {
      impl_->db->exec("COMMIT");
    } catch (const std::exception&) {
      try {
        impl_->db->exec("ROLLBACK");
      } catch (const std::exception&) {
      }
    }
  }
}

void CatalogueStore::fail(const std::exception& e) {
  // A statement that fails undoes only itself; the WAD it was part of must
  // go too, and with it the batch (whose other WADs are whole but unsaved).
  if (inBatch_) {
    inBatch_ = false;
    try {
      impl_->db->exec("ROLLBACK");
    } catch (const std::exception&) {
      // Already rolled back by SQLite itself (a full disk, an I/O error).
    }
    summary_ = committed_;  // the batch's WADs are not in the catalogue after all
  }
  sourceId_.reset();
  if (const auto* catalogue = dynamic_cast<const CatalogueError*>(&e)) throw *catalogue;
  std::string what = "maplog: the catalogue " + path_ + ": " + e.what();
  if (const auto* sqlite = dynamic_cast<const SqliteError*>(&e)) {
    if (sqlite->notADatabase()) {
      throw CatalogueError(CatalogueError::Kind::Refused,
                           "maplog: " + path_ + " is not a SQLite database; nothing was changed");
    }
    if (sqlite->busy()) {
      throw CatalogueError(CatalogueError::Kind::Busy, what + " (another program holds it)");
    }
  }
  throw CatalogueError(CatalogueError::Kind::Failed, what);
}

void CatalogueStore::beginBatchIfNeeded() {
  if (inBatch_) return;
  impl_->db->exec("BEGIN IMMEDIATE");
  inBatch_ = true;
  batchFiles_ = 0;
  batchStart_ = std::chrono::steady_clock::now();
}

void CatalogueStore::commitIfDue(bool force) {
  if (!inBatch_) return;
  if (!force && batchFiles_ < options_.batchFiles &&
      std::chrono::steady_clock::now() - batchStart_ < options_.batchTime) {
    return;
  }
  // A COMMIT that fails leaves the batch to fail(), which rolls it back.
  impl_->db->exec("COMMIT");
  inBatch_ = false;
  committed_ = summary_;
}

bool CatalogueStore::isUnchanged(const SourceStat& source) {
  try {
    Statement& lookup = *impl_->lookupSource;
    lookup.bindBlob(1, source.path);
    if (!lookup.step()) {
      lookup.reset();
      return false;
    }
    const std::int64_t id = lookup.integer(0);
    // The kind is not compared: a file given by name is known to be a WAD or
    // an archive only once read, and either way its size and time tell.
    const bool same = lookup.integer(2) == source.size && lookup.integer(3) == source.mtimeNs && lookup.integer(4) == 1;
    const bool readThisRun = lookup.integer(5) == runId_;
    const bool settled = source.mtimeNs < lookup.integer(6) - options_.racyMarginNs;
    const std::int64_t files = lookup.integer(7);
    const bool anyError = lookup.integer(8) != 0;
    lookup.reset();
    if (!same || anyError || !(settled || readThisRun)) return false;
    // Marked inside the batch: one transaction per mark would cost more
    // than the lookup. Marks change no stored row, so they do not count
    // towards the batch's size, only its time.
    beginBatchIfNeeded();
    impl_->markSeen->bind(1, id).run();
    commitIfDue(false);
    summary_.unchangedFiles += files;
    return true;
  } catch (const std::exception& e) {
    fail(e);
  }
}

void CatalogueStore::beginSource(const SourceStat& source) {
  try {
    beginBatchIfNeeded();
    Statement& lookup = *impl_->lookupSource;
    lookup.bindBlob(1, source.path);
    std::optional<std::int64_t> id;
    if (lookup.step()) id = lookup.integer(0);
    lookup.reset();
    if (id) {
      impl_->updateSource->bind(1, *id)
          .bindText(2, mended(source.path))
          .bindText(3, kindName(source.archive))
          .bind(4, source.size)
          .bind(5, source.mtimeNs)
          .bind(6, runId_)
          .run();
    } else {
      impl_->insertSource->bindNull(1)
          .bindText(2, mended(source.path))
          .bindBlob(3, source.path)
          .bindText(4, kindName(source.archive))
          .bind(5, source.size)
          .bind(6, source.mtimeNs)
          .bind(7, runId_)
          .bind(8, std::int64_t{0})
          .run();
      id = impl_->db->lastInsertRowid();
    }
    sourceId_ = id;
    sourceStat_ = source;
    impl_->markSeen->bind(1, *id).run();
  } catch (const std::exception& e) {
    fail(e);
  }
}

void CatalogueStore::storeFile(const WadFigures& figures, bool multiplayer) {
  std::string rows;
  for (const LevelFigures& level : figures.levels) appendLevelRows(rows, level, multiplayer);
  storeFile(figures, rows);
}

void CatalogueStore::storeFile(const WadFigures& figures, std::string_view levelRows) {
  try {
    const StoredFile stored = insertFileRow(figures);
    std::int64_t position = 0;
    if (!figures.error) impl_->insertLevels(stored.id, levelRows, position);
    countStored(stored, figures);
  } catch (const std::exception& e) {
    fail(e);
  }
}

std::optional<std::string> CatalogueStore::storeFile(const WadFigures& figures, std::string_view firstRows,
                                                     const LevelRowPieces& moreRows) {
  try {
    const StoredFile stored = insertFileRow(figures);
    if (figures.error) {
      countStored(stored, figures);
      return std::nullopt;
    }
    std::int64_t position = 0;
    LevelRowsJoiner joiner;
    const auto insert = [&](std::string_view piece) {
      joiner.add(piece, [&](std::string_view levels) { impl_->insertLevels(stored.id, levels, position); });
      return true;
    };
    insert(firstRows);
    std::string error;
    if (moreRows(insert, error) && !joiner.holdsCutLevel()) {
      countStored(stored, figures);
      return std::nullopt;
    }
    // The rows stored of it go again, inside the same transaction, and the
    // file is stored as an error record in their place.
    runAll(impl_->deleteFile, stored.id);
    WadFigures failed;
    failed.path = figures.path;
    failed.member = figures.member;
    failed.error = "its levels could not be kept aside: " + (error.empty() ? std::string("cut short") : error);
    countStored(insertFileRow(failed), failed);
    return failed.error;
  } catch (const std::exception& e) {
    fail(e);
  }
}

CatalogueStore::StoredFile CatalogueStore::insertFileRow(const WadFigures& figures) {
  if (!sourceId_) throw std::logic_error("storeFile without beginSource");
  beginBatchIfNeeded();
  const std::string memberBytes = figures.member.value_or(std::string());

  // What was stored for this WAD before, to say whether it changed.
  StoredFile stored;
  Statement& previous = *impl_->previousFile;
  previous.bind(1, *sourceId_).bindBlob(2, memberBytes);
  stored.existed = previous.step();
  std::int64_t previousId = 0;
  if (stored.existed) {
    previousId = previous.integer(0);
    stored.previousSha1 = previous.optionalText(1);
    stored.previousError = !previous.isNull(2);
  }
  previous.reset();
  if (stored.existed) runAll(impl_->deleteFile, previousId);  // its levels and groups go with it

  const bool readable = !figures.error;
  Statement& file = *impl_->insertFile;
  file.bindNull(1)
      .bind(2, *sourceId_)
      .bindText(3, mended(figures.path))
      .bindBlob(4, figures.path)
      .bindText(5, figures.member ? std::optional<std::string>(mended(*figures.member)) : std::nullopt)
      .bindBlob(6, memberBytes)
      .bind(7, readable ? std::optional<std::int64_t>(figures.size) : std::nullopt)
      .bind(8, sourceStat_.mtimeNs)
      .bindText(9, readable ? figures.md5 : std::nullopt)
      .bindText(10, readable ? figures.sha1 : std::nullopt)
      .bindText(11, readable ? std::optional<std::string>(figures.wadType) : std::nullopt)
      .bind(12, readable ? std::optional<std::int64_t>(figures.lumps) : std::nullopt)
      .bindText(13, noticesJson(figures.notices))
      .bindText(14, figures.error ? std::optional<std::string>(mended(*figures.error)) : std::nullopt)
      .bindText(15, utcTimestamp())
      .bind(16, runId_)
      .run();
  stored.id = impl_->db->lastInsertRowid();
  return stored;
}

void CatalogueStore::countStored(const StoredFile& stored, const WadFigures& figures) {
  if (figures.error) {
    ++summary_.failedFiles;
  } else if (!stored.existed) {
    ++summary_.newFiles;
  } else if (stored.previousError || !stored.previousSha1 || stored.previousSha1 != figures.sha1) {
    ++summary_.changedFiles;
  } else {
    ++summary_.unchangedFiles;
  }
  ++batchFiles_;
  commitIfDue(false);
}

void CatalogueStore::endSource() {
  try {
    if (!sourceId_) throw std::logic_error("endSource without beginSource");
    beginBatchIfNeeded();
    runAll(impl_->removeStale, *sourceId_, runId_);
    summary_.removedFiles += impl_->db->changes();
    impl_->completeSource->bind(1, *sourceId_).run();
    sourceId_.reset();
    commitIfDue(false);
  } catch (const std::exception& e) {
    fail(e);
  }
}

CatalogueSummary CatalogueStore::finish(bool keepMissing, std::int64_t finishedNs) {
  try {
    commitIfDue(true);
    if (!keepMissing) {
      // The files the run did not meet are looked at one by one: only those
      // whose path names nothing any more are gone. A file outside this
      // run's paths, or in a folder that cannot be read just now, stays.
      // They are looked at a chunk at a time, so memory stays bounded however
      // many there are.
      constexpr std::int64_t kChunk = 512;
      std::int64_t after = 0;
      for (;;) {
        std::vector<std::int64_t> gone;
        std::int64_t looked = 0;
        Statement& unseen = *impl_->unseenSources;
        unseen.bind(1, after).bind(2, kChunk);
        while (unseen.step()) {
          ++looked;
          after = unseen.integer(0);
          if (pathIsGone(unseen.text(1))) gone.push_back(after);
        }
        unseen.reset();
        for (const std::int64_t id : gone) {
          beginBatchIfNeeded();
          impl_->countFiles->bind(1, id);
          impl_->countFiles->step();
          summary_.removedFiles += impl_->countFiles->integer(0);
          impl_->countFiles->reset();
          runAll(impl_->deleteSource, id);
          ++batchFiles_;
          commitIfDue(false);
        }
        if (looked < kChunk) break;
      }
    }
    beginBatchIfNeeded();
    Statement end = impl_->db->prepare(
        "UPDATE runs SET finished_ns = ?2, new_files = ?3, changed_files = ?4, unchanged_files = ?5,"
        " removed_files = ?6, failed_files = ?7 WHERE id = ?1");
    end.bind(1, runId_)
        .bind(2, finishedNs)
        .bind(3, summary_.newFiles)
        .bind(4, summary_.changedFiles)
        .bind(5, summary_.unchangedFiles)
        .bind(6, summary_.removedFiles)
        .bind(7, summary_.failedFiles)
        .run();
    commitIfDue(true);
    return summary_;
  } catch (const std::exception& e) {
    fail(e);
  }
}

}  // namespace maplog
