// Jobs run on several threads whose pieces of output are handed on in job
// order: a job's pieces as it makes them once every job before it is done,
// so the same bytes come out for any number of threads. The jobs' inputs are
// asked for as the run goes. At most `window` jobs are found or in flight and
// a job that is not yet first waits once it holds a few pieces, so memory
// stays bounded however many jobs there are and however many pieces one job
// makes (an archive of thousands of members).
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

namespace maplog {

// Pieces a job that is not first may hold before it waits for its turn.
inline constexpr std::size_t kPiecesAhead = 4;

// next() runs on the calling thread and gives the jobs' inputs in job order,
// none after the last; it is asked for one only while fewer than `window`
// jobs are found and not yet handed on, so the inputs need not all be known
// (nor held) before the first job starts. work(i, input, emit) runs on a
// worker thread and calls emit(piece) for each piece of job i, in order.
// deliver(i, piece) runs on the calling thread, for the pieces of job 0, then
// job 1 and so on; finished(i) after job i's last piece, and like deliver it
// may stop the run by returning false. idle() runs on the calling thread
// whenever it has waited about `tick` (for a progress line). A deliver that
// returns false stops the run: no further job is started, emit returns false
// to the jobs still running, and the calling thread returns once they have
// ended. An exception from next, work or deliver stops the run the same way
// and leaves through this call.
// weight(input), when given, says how long an input's job takes (a file's
// bytes): a worker starts the heaviest input waiting, not the first, so a
// slow job found late in the window is under way before the jobs ahead of it
// are handed on, and the fast ones behind it go on meanwhile. Only a job that
// makes one piece may be weighed (above zero): such a job never waits for its
// turn, so the first job not yet started is always the next one started
// among those of weight zero, and some thread is always free to start it.
template <typename Input, typename Piece>
void runOrderedInputs(const std::function<std::optional<Input>()>& next, unsigned threads, std::size_t window,
                      const std::function<void(std::size_t, Input&&, const std::function<bool(Piece&&)>&)>& work,
                      const std::function<bool(std::size_t, Piece&&)>& deliver,
                      const std::function<bool(std::size_t)>& finished, const std::function<void()>& idle,
                      std::chrono::milliseconds tick = std::chrono::milliseconds(200),
                      const std::function<std::uint64_t(const Input&)>& weight = {}) {
  if (threads == 0) threads = 1;
  if (window < threads) window = threads;
  struct Slot {
    std::deque<Piece> pieces;
    bool done = false;
    std::exception_ptr failure;
  };
  std::mutex mutex;
  // Three conditions, so that a piece wakes only the calling thread, and
  // only when it is the piece that thread waits for, and an input found
  // wakes one worker for the one job it makes: with a single one every piece
  // of every job woke every thread, and all but one went back to sleep.
  std::condition_variable deliverable;  // the calling thread: the first job has a piece or is done
  std::condition_variable room;         // a worker: an input waits (or every one is found, or the run stops)
  std::condition_variable turn;         // a job holding kPiecesAhead pieces: it is first now (or the run stops)
  std::vector<Slot> slots(window);
  struct Waiting {
    std::size_t job;
    std::uint64_t weight;
    Input input;
  };
  std::deque<Waiting> waiting;  // found, not yet started, in job order
  std::size_t weighedWaiting = 0;  // of them, those of weight above zero
  std::size_t found = 0;
  bool allFound = false;
  std::size_t nextDelivery = 0;
  bool stopping = false;

  auto worker = [&] {
    std::unique_lock lock(mutex);
    for (;;) {
      room.wait(lock, [&] { return stopping || !waiting.empty() || allFound; });
      if (stopping || waiting.empty()) return;
      auto chosen = waiting.begin();
      if (weighedWaiting > 0) {
        for (auto it = waiting.begin(); it != waiting.end(); ++it)
          if (it->weight > chosen->weight) chosen = it;
        if (chosen->weight > 0) --weighedWaiting;
      }
      const std::size_t job = chosen->job;
      Input input = std::move(chosen->input);
      waiting.erase(chosen);
      Slot& slot = slots[job % window];
      lock.unlock();
      const std::function<bool(Piece &&)> emit = [&](Piece&& piece) {
        std::unique_lock emitLock(mutex);
        // The first job never waits here: its pieces are taken as they come.
        turn.wait(emitLock, [&] { return stopping || job == nextDelivery || slot.pieces.size() < kPiecesAhead; });
        if (stopping) return false;
        slot.pieces.push_back(std::move(piece));
        const bool first = job == nextDelivery;
        emitLock.unlock();
        if (first) deliverable.notify_one();
        return true;
      };
      std::exception_ptr failure;
      try {
        work(job, std::move(input), emit);
      } catch (...) {
        failure = std::current_exception();
      }
      lock.lock();
      slot.done = true;
      slot.failure = failure;
      if (job != nextDelivery) continue;
      // Woken with the lock let go, the calling thread need not wait for it.
      lock.unlock();
      deliverable.notify_one();
      lock.lock();
    }
  };
  // Threads start as inputs are found: no more of them than inputs.
  std::vector<std::thread> pool;
  pool.reserve(threads);

  std::exception_ptr failure;
  {
    std::unique_lock lock(mutex);
    // The calling thread hands every job on: it is the run's one serial
    // path, so what it does with the lock costs the run the most. A worker
    // woken while this thread still holds the lock would only wait for it
    // again (and have to be woken twice), so the wakes for the inputs found
    // wait until it is let go. Nor is a sleeping worker woken for each input
    // found while others are busy: a wake costs this thread more than a
    // small file's finding and handing on together, and a worker that ends
    // a job takes the next input waiting without sleeping. So the wakes
    // wait until as many inputs as threads wait for them, or this thread is
    // about to wait itself, or it goes on finding input after input (the
    // window not yet full): the next one may be slow to come (a list read
    // from a pipe), and the ones found would wait for it, or for the one
    // busy worker to take them in turn.
    std::size_t wakes = 0;
    const auto wakeWorkers = [&] {
      for (; wakes > 0; --wakes) room.notify_one();
    };
    const auto release = [&](bool wakeAll = false) {
      const bool wakeNow = wakeAll || wakes >= threads;
      lock.unlock();
      if (wakeNow) wakeWorkers();
    };
    for (;;) {
      // The window kept full: the next inputs found while the first ones are
      // read. Once the window is full, one is found as each is handed on.
      bool findingOn = false;
      while (!stopping && !allFound && found < nextDelivery + window) {
        release(findingOn);
        findingOn = true;
        std::optional<Input> input;
        try {
          input = next();
        } catch (...) {
          failure = std::current_exception();
        }
        lock.lock();
        if (failure) {
          stopping = true;
          break;
        }
        if (!input) {
          allFound = true;
          room.notify_all();  // the idle workers end
        } else {
          const std::uint64_t inputWeight = weight ? weight(*input) : 0;
          if (inputWeight > 0) ++weighedWaiting;
          waiting.push_back(Waiting{found++, inputWeight, std::move(*input)});
          if (pool.size() < threads) pool.emplace_back(worker);
          ++wakes;  // one job may start, once the lock is let go
        }
      }
      // Nothing waits to be handed on once every input found is.
      if (stopping || nextDelivery >= found) break;
      Slot& slot = slots[nextDelivery % window];
      if (!slot.pieces.empty()) {
        Piece piece = std::move(slot.pieces.front());
        slot.pieces.pop_front();  // the first job's pieces never wait for room: nothing to wake
        release();
        bool goOn = false;
        try {
          goOn = deliver(nextDelivery, std::move(piece));
        } catch (...) {
          failure = std::current_exception();
        }
        lock.lock();
        if (!goOn) stopping = true;
        continue;
      }
      if (slot.done) {
        if (slot.failure) {
          failure = slot.failure;
          stopping = true;
          break;
        }
        slot = Slot{};
        const std::size_t index = nextDelivery++;
        turn.notify_all();  // the next job may hand on its pieces (no system call when none waits)
        release();
        bool goOn = false;
        try {
          goOn = finished(index);
        } catch (...) {
          failure = std::current_exception();
        }
        lock.lock();
        if (!goOn) stopping = true;
        continue;
      }
      wakeWorkers();
      if (!deliverable.wait_for(lock, tick, [&] { return !slot.pieces.empty() || slot.done; })) {
        lock.unlock();
        idle();
        lock.lock();
      }
    }
    stopping = true;
    room.notify_all();
    turn.notify_all();
  }
  for (std::thread& thread : pool) thread.join();
  if (failure) std::rethrow_exception(failure);
}

// The same for `count` jobs known beforehand: work(i, emit) for job i.
template <typename Piece>
void runOrdered(std::size_t count, unsigned threads, std::size_t window,
                const std::function<void(std::size_t, const std::function<bool(Piece&&)>&)>& work,
                const std::function<bool(std::size_t, Piece&&)>& deliver,
                const std::function<bool(std::size_t)>& finished, const std::function<void()>& idle,
                std::chrono::milliseconds tick = std::chrono::milliseconds(200)) {
  std::size_t given = 0;
  runOrderedInputs<std::size_t, Piece>(
      [&]() -> std::optional<std::size_t> {
        if (given == count) return std::nullopt;
        return given++;
      },
      threads, window, [&](std::size_t i, std::size_t&&, const std::function<bool(Piece &&)>& emit) { work(i, emit); },
      deliver, finished, idle, tick);
}

}  // namespace maplog
