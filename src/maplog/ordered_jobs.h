// Jobs run on several threads whose results are handed on in job order, each
// as soon as it and every one before it are done: the same bytes come out for
// any number of threads. At most `window` results wait at once, so memory is
// bounded however many jobs there are.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace maplog {

// work(i) runs on a worker thread; deliver(i, result) on the calling thread,
// for i = 0 to count - 1 in order; idle() on the calling thread whenever it has
// waited about `tick` for the next result (for a progress line). A deliver
// that returns false stops the run: no further job is started and the calling
// thread returns once the jobs already started have ended.
template <typename Result>
void runOrdered(std::size_t count, unsigned threads, std::size_t window,
                const std::function<Result(std::size_t)>& work,
                const std::function<bool(std::size_t, Result&&)>& deliver, const std::function<void()>& idle,
                std::chrono::milliseconds tick = std::chrono::milliseconds(200)) {
  if (threads == 0) threads = 1;
  if (window < threads) window = threads;
  std::mutex mutex;
  std::condition_variable changed;
  std::vector<std::optional<Result>> slots(window);
  std::vector<std::exception_ptr> failures(window);
  std::size_t nextJob = 0;
  std::size_t nextDelivery = 0;
  bool stopping = false;

  auto worker = [&] {
    std::unique_lock lock(mutex);
    for (;;) {
      changed.wait(lock, [&] { return stopping || nextJob >= count || nextJob < nextDelivery + window; });
      if (stopping || nextJob >= count) return;
      const std::size_t job = nextJob++;
      lock.unlock();
      std::optional<Result> result;
      std::exception_ptr failure;
      try {
        result.emplace(work(job));
      } catch (...) {
        failure = std::current_exception();
      }
      lock.lock();
      slots[job % window] = std::move(result);
      failures[job % window] = failure;
      changed.notify_all();
    }
  };
  std::vector<std::thread> pool;
  const unsigned started = static_cast<unsigned>(std::min<std::size_t>(threads, std::max<std::size_t>(count, 1)));
  pool.reserve(started);
  for (unsigned t = 0; t < started; ++t) pool.emplace_back(worker);

  std::exception_ptr failure;
  {
    std::unique_lock lock(mutex);
    while (nextDelivery < count && !stopping) {
      const std::size_t slot = nextDelivery % window;
      if (!slots[slot] && !failures[slot]) {
        if (!changed.wait_for(lock, tick, [&] { return slots[slot] || failures[slot]; })) {
          lock.unlock();
          idle();
          lock.lock();
        }
        continue;
      }
      if (failures[slot]) {
        failure = failures[slot];
        stopping = true;
        break;
      }
      Result result = std::move(*slots[slot]);
      slots[slot].reset();
      const std::size_t index = nextDelivery++;
      changed.notify_all();
      lock.unlock();
      const bool goOn = deliver(index, std::move(result));
      lock.lock();
      if (!goOn) stopping = true;
    }
    stopping = true;
    changed.notify_all();
  }
  for (std::thread& thread : pool) thread.join();
  if (failure) std::rethrow_exception(failure);
}

}  // namespace maplog
