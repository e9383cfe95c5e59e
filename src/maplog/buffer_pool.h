// Byte buffers that go round between the reading threads, which format one
// file's records into a buffer, and the writer, which hands the buffer back
// once its bytes are out. A buffer used again keeps its room, so that a run
// over many files does not make, fault in and give back a fresh block of
// some hundred kilobytes per file (glibc maps blocks that large afresh, and
// mapping and unmapping them on many threads at once serialises on the
// process's memory map).
#pragma once

#include <cstddef>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace maplog {

class BufferPool {
 public:
  // Keeps at most `kept` buffers waiting, none with more room than
  // `largestKept` bytes (a rare huge file's buffer is let go at once), so
  // the pool adds little to what the buffers in flight already hold.
  BufferPool(std::size_t kept, std::size_t largestKept) : kept_(kept), largestKept_(largestKept) {}

  // An empty buffer, with the room of one handed back when there is one.
  std::string take() {
    std::string buffer;
    {
      std::lock_guard lock(mutex_);
      if (!waiting_.empty()) {
        buffer = std::move(waiting_.back());
        waiting_.pop_back();
      }
    }
    buffer.clear();
    return buffer;
  }

  void give(std::string&& buffer) {
    if (buffer.capacity() > largestKept_) return;  // freed here, as the caller's string goes
    std::lock_guard lock(mutex_);
    if (waiting_.size() < kept_) waiting_.push_back(std::move(buffer));
  }

 private:
  std::size_t kept_;
  std::size_t largestKept_;
  std::mutex mutex_;
  std::vector<std::string> waiting_;
};

}  // namespace maplog
