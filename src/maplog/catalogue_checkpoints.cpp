#include "maplog/catalogue_checkpoints.h"

#include <exception>

namespace maplog {

CatalogueCheckpoints::CatalogueCheckpoints(Database& writer, const std::string& path, int background, int whole)
    : writer_(writer), path_(path), background_(background), whole_(whole) {
  writer_.onWalCommit(&CatalogueCheckpoints::committed, this);
}

CatalogueCheckpoints::~CatalogueCheckpoints() {
  writer_.onWalCommit(nullptr, nullptr);
  if (!thread_.joinable()) return;
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  asked_.notify_one();
  thread_.join();
  own_.reset();
}

bool CatalogueCheckpoints::started() {
  if (thread_.joinable()) return true;
  if (cannotStart_) return false;
  // Only once the log has grown: a run that writes little (a second run
  // with little changed) makes no connection and no thread for it.
  try {
    own_ = std::make_unique<Database>(path_);
    // A connection checkpoints only a log it has opened, which it does when
    // it first reads.
    static_cast<void>(own_->integerOf("PRAGMA user_version"));
    thread_ = std::thread([this] { run(); });
    return true;
  } catch (const std::exception&) {
    // The writer checkpoints then, as SQLite itself would.
    own_.reset();
    cannotStart_ = true;
    return false;
  }
}

void CatalogueCheckpoints::committed(void* self, int frames) {
  auto& checkpoints = *static_cast<CatalogueCheckpoints*>(self);
  if (frames < checkpoints.background_) return;
  if (!checkpoints.started()) {
    if (frames >= checkpoints.whole_) static_cast<void>(checkpoints.writer_.checkpointPassively());
    return;
  }
  std::unique_lock lock(checkpoints.mutex_);
  const bool tooLong = frames >= 4 * checkpoints.whole_;
  // Grown that far (the thread slow to run, or a reader holding an old
  // snapshot), the log is copied here at each commit, after the thread's
  // copy if one is under way (they would only be in each other's way).
  if (tooLong) checkpoints.done_.wait(lock, [&] { return checkpoints.state_ != State::Asked; });
  if (tooLong || (checkpoints.state_ == State::Done && frames >= checkpoints.whole_)) {
    lock.unlock();
    // The rest of the log, on this thread, so that all of it is copied
    // before the next transaction. Should it fail, the log only grows until
    // the next checkpoint.
    static_cast<void>(checkpoints.writer_.checkpointPassively());
    lock.lock();
    checkpoints.state_ = State::Idle;
    return;
  }
  if (checkpoints.state_ != State::Asked) {
    checkpoints.state_ = State::Asked;
    lock.unlock();
    checkpoints.asked_.notify_one();
  }
}

void CatalogueCheckpoints::run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    asked_.wait(lock, [&] { return stopping_ || state_ == State::Asked; });
    if (stopping_) return;
    lock.unlock();
    static_cast<void>(own_->checkpointPassively());
    lock.lock();
    state_ = State::Done;
    done_.notify_one();
  }
}

}  // namespace maplog
