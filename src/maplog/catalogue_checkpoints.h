// The catalogue's checkpoints (the write-ahead log copied into the database
// file and both synced to disk) made mostly on a thread of their own, so that
// the one writer does not stop for them: with SQLite's own, the writer waited
// some 20 ms at each 16 MiB of log, for the syncs above all.
//
// Once the log holds `background` frames after a commit, this thread copies
// what it holds then, and again whenever it has done so and the log has grown;
// once the log holds `whole` frames (SQLite's own threshold is 1,000) and the
// thread has done, the writer copies only the little written since (and syncs
// only that), which leaves the whole log copied, so that its next transaction
// starts the log afresh and the log stays about as small as SQLite keeps it. A
// log that grows to four times that (the thread slow to run, a reader holding
// an old snapshot) is copied by the writer at each commit, once the thread's
// copy under way is done, as SQLite itself would copy it. A checkpoint cut
// short by a signal or failing (a full disk) loses nothing: the frames stay in
// the log, which is part of the database until they are copied.
#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "maplog/sqlite_db.h"

namespace maplog {

class CatalogueCheckpoints {
 public:
  // Takes over the checkpoints of `writer`, a connection in WAL mode to the
  // database at `path`; the thread and its connection start once the log
  // holds `background` frames (should they fail to, the writer checkpoints
  // alone, as SQLite would).
  CatalogueCheckpoints(Database& writer, const std::string& path, int background, int whole);
  // Ends the thread and closes its connection (before the writer's, which
  // then makes the last checkpoint as it closes).
  ~CatalogueCheckpoints();
  CatalogueCheckpoints(const CatalogueCheckpoints&) = delete;
  CatalogueCheckpoints& operator=(const CatalogueCheckpoints&) = delete;

 private:
  static void committed(void* self, int frames);
  bool started();
  void run();

  enum class State { Idle, Asked, Done };
  Database& writer_;
  std::string path_;
  int background_;
  int whole_;
  std::unique_ptr<Database> own_;
  std::mutex mutex_;
  std::condition_variable asked_;  // the thread: a checkpoint is asked for, or the end
  std::condition_variable done_;   // the writer: the thread's checkpoint is done
  State state_ = State::Idle;
  bool stopping_ = false;
  bool cannotStart_ = false;
  std::thread thread_;
};

}  // namespace maplog
