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
#include <vector>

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
// A page's levels held as figures (some 7 KB a level, its drawing made only
// when its panel is) for a file read on the writing thread, up to this much:
// some 600 levels.
constexpr std::size_t kHeldFigureBytes = std::size_t{4} << 20;

class StreamedRecords : public LevelSink {
 public:
  // Buffers come from `buffers` and go to the caller with the bytes.
  // `heldLimit`: see numberFilesInOrder.
  StreamedRecords(std::unique_ptr<RecordWriter> writer, BufferPool& buffers,
                  std::size_t memoryLimit = kLevelBytesInMemory, std::size_t heldLimit = 0)
      : writer_(std::move(writer)), buffers_(buffers), memoryLimit_(memoryLimit), heldLimit_(heldLimit) {}

  void level(const WadFigures& file, LevelFigures&& level) override;
  // The files given are the run's own, in order from its first, each handed
  // on while it is open, on the thread that writes them (one input). With a
  // `heldLimit`, a file's levels are then held as figures while they take
  // no more than that (an estimate of their memory): a file that ends
  // within it is handed on with its levels and no bytes, for the run's
  // writer to write whole (RecordWriter::writeFile: a page's section a piece
  // at a time from one reused buffer, where its panels made as read would
  // wait, some 80 KB each, in memory touched afresh); past it, the levels
  // held are formatted, in order, and the rest as they are read.
  void numberFilesInOrder() {
    writer_->numberFilesInOrder();
    holdsFiles_ = heldLimit_ != 0;
    holding_ = holdsFiles_;
  }

  // The file's bytes, exactly the writer's whole form: in `bytes`, then,
  // when its levels outgrew the limit, the rest in `spilled` (else none);
  // or, for a file whose levels were held to its end, none and its levels in
  // figures.levels (and figures.drawLevel kept).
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
  std::size_t heldLimit_;
  // Whether the current file's levels are being held, those held and the
  // estimate of their memory.
  bool holdsFiles_ = false;
  bool holding_ = false;
  std::vector<LevelFigures> held_;
  std::size_t heldBytes_ = 0;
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
  void format(const WadFigures& file, const LevelFigures& level);
};

}  // namespace maplog
