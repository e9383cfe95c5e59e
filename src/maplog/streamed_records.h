// The line formats' bytes of one file after another, made on the thread that
// reads them: each level is formatted as soon as it is complete and its
// figures dropped, its bytes kept aside (in memory up to a limit, beyond it
// in a temporary file with no name) until the file ends and its file record,
// which carries the walk's notices, can go before them. So memory does not
// grow with the levels of one file; and the bytes are held once, in this
// buffer, which is also the one they are read back into from the file.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <utility>

#include "maplog/buffer_pool.h"
#include "maplog/level_sink.h"
#include "maplog/record_writer.h"
#include "maplog/wad_figures.h"
#include "platform/spilled_bytes.h"

namespace maplog {

// The level bytes kept in memory before they go to the temporary file.
constexpr std::size_t kLevelBytesInMemory = std::size_t{4} << 20;
// Bytes of levels past which their buffer is given its whole room at once.
constexpr std::size_t kLevelBytesGrown = std::size_t{256} << 10;
// The same for the bytes a writer keeps for its end (a page's contents
// entries), which go their own way.
constexpr std::size_t kKeptBytesInMemory = std::size_t{1} << 20;

class StreamedRecords : public LevelSink {
 public:
  // Buffers come from `buffers` and go to the caller with the bytes.
  StreamedRecords(std::unique_ptr<RecordWriter> writer, BufferPool& buffers,
                  std::size_t memoryLimit = kLevelBytesInMemory)
      : writer_(std::move(writer)), buffers_(buffers), memoryLimit_(memoryLimit) {}

  void level(const WadFigures& file, LevelFigures&& level) override;
  // The files given are the run's own, in order from its first.
  void numberFilesInOrder() { writer_->numberFilesInOrder(); }

  // The file's bytes, exactly the writer's whole form: in `bytes`, then,
  // when its levels outgrew the limit, the rest in `spilled` (else none).
  // Levels still in figures.levels are formatted first and dropped. A file
  // whose levels could not be kept aside becomes an error record; one that
  // became an error record after its levels were read loses their bytes.
  // Ready for the next file afterwards.
  void finish(WadFigures& figures, std::string& bytes, std::unique_ptr<SpilledBytes>& spilled);
  // After finish: what the writer kept of that file for its end (a page's
  // contents entry, in memory up to the limit, beyond it in a temporary file
  // too), none when it kept nothing.
  std::unique_ptr<SpilledBytes> takeKept() { return std::move(kept_); }

 private:
  std::unique_ptr<RecordWriter> writer_;
  BufferPool& buffers_;
  std::size_t memoryLimit_;
  // The current file's level bytes not yet spilled (a buffer from the pool
  // once the first level is formatted), how many levels, those spilled, and
  // why they could not be kept, if so.
  std::string levelBytes_;
  bool haveBuffer_ = false;
  std::size_t levels_ = 0;
  std::unique_ptr<SpilledBytes> spilled_;
  std::string failure_;
  std::string head_;  // the file record, made at the end; room kept from file to file
  std::unique_ptr<SpilledBytes> kept_;

  void keep(const std::string& bytes);
};

}  // namespace maplog
