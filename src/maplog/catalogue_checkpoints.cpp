#include "maplog/catalogue_checkpoints.h"

namespace maplog {

CatalogueCheckpoints::CatalogueCheckpoints(Database& writer, const std::string& path, int background, int whole)
    : writer_(writer), background_(background), whole_(whole), own_(std::make_unique<Database>(path)) {
  // A connection checkpoints only a log it has opened, which it does when
  // it first reads.
  static_cast<void>(own_->integerOf("PRAGMA user_version"));
  thread_ = std::thread([this] { run(); });
  writer_.onWalCommit(&CatalogueCheckpoints::committed, this);
}

CatalogueCheckpoints::~CatalogueCheckpoints() {
  writer_.onWalCommit(nullptr, nullptr);
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  asked_.notify_one();
  thread_.join();
  own_.reset();
}

void CatalogueCheckpoints::committed(void* self, int frames) {
  auto& checkpoints = *static_cast<CatalogueCheckpoints*>(self);
  if (frames < checkpoints.background_) return;
  State state;
  {
    std::lock_guard lock(checkpoints.mutex_);
    state = checkpoints.state_;
  }
  if ((state == State::Done && frames >= checkpoints.whole_) || frames >= 4 * checkpoints.whole_) {
    // The rest of the log, on this thread, so that all of it is copied
    // before the next transaction. Should it fail, the log only grows until
    // the next checkpoint.
    static_cast<void>(checkpoints.writer_.checkpointPassively());
    std::lock_guard lock(checkpoints.mutex_);
    if (checkpoints.state_ == State::Done) checkpoints.state_ = State::Idle;
    return;
  }
  if (state != State::Asked) {
    {
      std::lock_guard lock(checkpoints.mutex_);
      checkpoints.state_ = State::Asked;
    }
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
  }
}

}  // namespace maplog
