// The ordered run over inputs found as it goes: pieces in job order for any
// number of threads, the inputs asked for on the calling thread and never
// more than the window ahead of what is handed on, and a failure of the
// input side stopping the run after what came before it.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "maplog/ordered_jobs.h"

namespace maplog {
namespace {

struct Outcome {
  std::vector<std::string> delivered;
  std::size_t mostAhead = 0;  // the most inputs found and not yet handed on, when one more was asked for
  bool askedElsewhere = false;
};

// Job i makes i % 4 pieces "i.k"; the inputs are the strings "in<i>".
Outcome runJobs(std::size_t jobs, unsigned threads, std::size_t window) {
  Outcome outcome;
  const std::thread::id caller = std::this_thread::get_id();
  std::size_t given = 0;
  std::size_t handedOn = 0;
  runOrderedInputs<std::string, std::string>(
      [&]() -> std::optional<std::string> {
        outcome.askedElsewhere = outcome.askedElsewhere || std::this_thread::get_id() != caller;
        outcome.mostAhead = std::max(outcome.mostAhead, given - handedOn);
        if (given == jobs) return std::nullopt;
        return "in" + std::to_string(given++);
      },
      threads, window,
      [](std::size_t i, std::string&& input, const std::function<bool(std::string&&)>& emit) {
        if (input != "in" + std::to_string(i)) throw std::logic_error("job " + std::to_string(i) + " got " + input);
        for (std::size_t k = 0; k < i % 4; ++k) {
          if (!emit(std::to_string(i) + "." + std::to_string(k))) return;
        }
      },
      [&](std::size_t, std::string&& piece) {
        outcome.delivered.push_back(std::move(piece));
        return true;
      },
      [&](std::size_t i) {
        outcome.delivered.push_back(std::to_string(i) + " done");
        handedOn = i + 1;
        return true;
      },
      [] {});
  return outcome;
}

std::vector<std::string> expectedPieces(std::size_t jobs) {
  std::vector<std::string> pieces;
  for (std::size_t i = 0; i < jobs; ++i) {
    for (std::size_t k = 0; k < i % 4; ++k) pieces.push_back(std::to_string(i) + "." + std::to_string(k));
    pieces.push_back(std::to_string(i) + " done");
  }
  return pieces;
}

TEST(OrderedJobs, InputsAskedForOnTheCallingThreadWithinTheWindow) {
  for (const unsigned threads : {1U, 3U, 8U}) {
    for (const std::size_t jobs : {std::size_t{0}, std::size_t{1}, std::size_t{300}}) {
      SCOPED_TRACE(std::to_string(threads) + " threads, " + std::to_string(jobs) + " jobs");
      const std::size_t window = 2 * threads;
      const Outcome outcome = runJobs(jobs, threads, window);
      EXPECT_EQ(outcome.delivered, expectedPieces(jobs));
      EXPECT_FALSE(outcome.askedElsewhere);
      EXPECT_LT(outcome.mostAhead, window);
    }
  }
}

TEST(OrderedJobs, AFailureToGiveTheNextInputStopsTheRunAfterTheJobsBefore) {
  Outcome outcome;
  try {
    runOrderedInputs<int, int>(
        [n = 0]() mutable -> std::optional<int> {
          if (n == 5) throw std::runtime_error("the list broke");
          return n++;
        },
        4, 8, [](std::size_t, int&& input, const std::function<bool(int&&)>& emit) { emit(int{input}); },
        [&](std::size_t, int&& piece) {
          outcome.delivered.push_back(std::to_string(piece));
          return true;
        },
        [](std::size_t) { return true; }, [] {});
    ADD_FAILURE() << "no exception";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "the list broke");
  }
  // What was handed on before the failure came in order, and no job after it ran.
  for (std::size_t i = 0; i < outcome.delivered.size(); ++i) EXPECT_EQ(outcome.delivered[i], std::to_string(i));
  EXPECT_LE(outcome.delivered.size(), std::size_t{5});
}

// Inputs that come slowly (a list read from a pipe, the window not yet full)
// start as they come: none waits, unstarted, for the next to be found,
// however many threads there are and however many are idle; nor while the
// first job takes long (it ends only once every other job has started).
TEST(OrderedJobs, AnInputFoundStartsBeforeTheNextIsFound) {
  for (const auto& run :
       {std::pair{1U, false}, std::pair{2U, false}, std::pair{4U, false}, std::pair{2U, true}, std::pair{4U, true}}) {
    const unsigned threads = run.first;
    const bool firstWaits = run.second;
    SCOPED_TRACE(std::to_string(threads) + " threads" + (firstWaits ? ", the first job long" : ""));
    constexpr std::size_t kJobs = 24;
    std::mutex mutex;
    std::condition_variable startedOne;
    std::vector<bool> started(kJobs, false);
    std::size_t given = 0;
    std::size_t stalls = 0;
    std::vector<std::size_t> delivered;
    runOrderedInputs<std::size_t, std::size_t>(
        [&]() -> std::optional<std::size_t> {
          if (given > 0) {
            // The next input comes only once the last one's job has started
            // (or, if it never does, after a while, counted as a stall).
            std::unique_lock lock(mutex);
            if (!startedOne.wait_for(lock, std::chrono::seconds(5), [&] { return started[given - 1]; })) ++stalls;
          }
          if (given == kJobs) return std::nullopt;
          return given++;
        },
        threads, 2 * kJobs,
        [&](std::size_t i, std::size_t&&, const std::function<bool(std::size_t&&)>& emit) {
          {
            std::unique_lock lock(mutex);
            started[i] = true;
            startedOne.notify_all();
            if (i == 0 && firstWaits &&
                !startedOne.wait_for(lock, std::chrono::seconds(5),
                                     [&] { return std::find(started.begin(), started.end(), false) == started.end(); }))
              ++stalls;
          }
          emit(std::size_t{i});
        },
        [&](std::size_t, std::size_t&& piece) {
          delivered.push_back(piece);
          return true;
        },
        [](std::size_t) { return true; }, [] {});
    EXPECT_EQ(stalls, 0U);
    ASSERT_EQ(delivered.size(), kJobs);
    for (std::size_t i = 0; i < kJobs; ++i) EXPECT_EQ(delivered[i], i);
  }
}

// Weighed inputs start heaviest first, yet every piece still comes out in job
// order; jobs of many pieces (weight zero, more than a job may hold ahead of
// its turn) among them never leave the run stuck.
TEST(OrderedJobs, WeighedInputsStartHeaviestFirstAndComeOutInJobOrder) {
  // One thread, the heaviest first: job 0 holds its thread until every input
  // is found (the calling thread idles only then), so the rest start by weight.
  const std::vector<std::uint64_t> weights = {9, 1, 0, 5, 2};
  std::vector<std::size_t> started;
  std::vector<std::string> delivered;
  std::atomic<bool> allFound = false;
  std::size_t given = 0;
  runOrderedInputs<std::size_t, std::string>(
      [&]() -> std::optional<std::size_t> {
        if (given == weights.size()) return std::nullopt;
        return given++;
      },
      1, weights.size(),
      [&](std::size_t i, std::size_t&&, const std::function<bool(std::string&&)>& emit) {
        started.push_back(i);
        while (i == 0 && !allFound) std::this_thread::yield();
        emit(std::to_string(i));
      },
      [&](std::size_t, std::string&& piece) {
        delivered.push_back(std::move(piece));
        return true;
      },
      [](std::size_t) { return true; }, [&] { allFound = true; }, std::chrono::milliseconds(1),
      [&](const std::size_t& i) { return weights[i]; });
  EXPECT_EQ(started, (std::vector<std::size_t>{0, 3, 4, 1, 2}));
  EXPECT_EQ(delivered, (std::vector<std::string>{"0", "1", "2", "3", "4"}));

  for (const unsigned threads : {1U, 3U, 8U}) {
    SCOPED_TRACE(std::to_string(threads) + " threads");
    // Every seventh job makes nine pieces and is not weighed; the others make one.
    const auto piecesOf = [](std::size_t i) -> std::size_t { return i % 7 == 0 ? 9 : 1; };
    std::vector<std::string> out;
    std::vector<std::string> expected;
    for (std::size_t i = 0; i < 200; ++i)
      for (std::size_t k = 0; k < piecesOf(i); ++k) expected.push_back(std::to_string(i) + "." + std::to_string(k));
    std::size_t next = 0;
    runOrderedInputs<std::size_t, std::string>(
        [&]() -> std::optional<std::size_t> {
          if (next == 200) return std::nullopt;
          return next++;
        },
        threads, 2 * threads,
        [&](std::size_t i, std::size_t&&, const std::function<bool(std::string&&)>& emit) {
          for (std::size_t k = 0; k < piecesOf(i); ++k) {
            if (!emit(std::to_string(i) + "." + std::to_string(k))) return;
          }
        },
        [&](std::size_t, std::string&& piece) {
          out.push_back(std::move(piece));
          return true;
        },
        [](std::size_t) { return true; }, [] {}, std::chrono::milliseconds(200),
        [&](const std::size_t& i) -> std::uint64_t { return piecesOf(i) == 1 ? (i * 37) % 11 + 1 : 0; });
    EXPECT_EQ(out, expected);
  }
}

}  // namespace
}  // namespace maplog
