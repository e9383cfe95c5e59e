// Bytes kept aside, in memory up to a limit and beyond it in an unnamed
// temporary file: every byte comes back once, in order, whether it stayed in
// memory, went to the file, or could not (no temporary folder); and a
// writer that refuses stops the giving back.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/spilled_bytes.h"
#include "support/run_program.h"

namespace maplog {
namespace {

namespace fs = std::filesystem;

// Descriptors of this process open on a file with no name in `folder`.
int unnamedFilesIn(const std::string& folder) {
  int count = 0;
  // Each entry in /proc/self/fd is a symlink to what that descriptor has open, and Linux ends the
  // target with " (deleted)" when the file no longer has a name.
  for (const auto& fd : fs::directory_iterator("/proc/self/fd")) {
    // A link that cannot be read gives an empty target, which fails the prefix test below and is
    // not counted.
    std::error_code ignored;
    const std::string target = fs::read_symlink(fd.path(), ignored).string();
    // The added slash keeps a sibling folder whose name merely starts the same from matching.
    if (target.rfind(folder + "/", 0) == 0 && target.ends_with(" (deleted)")) ++count;
  }
  return count;
}

struct Drained {
  std::string bytes;
  bool whole = false;
  std::string error;
};

Drained drain(SpilledBytes& kept) {
  Drained out;
  // The writer here accepts every piece, so a false `whole` can only come from the drain itself,
  // with `error` to explain it.
  out.whole = kept.drain(
      [&](std::string_view piece) {
        out.bytes += piece;
        return true;
      },
      out.error);
  return out;
}

TEST(SpilledBytes, EveryByteBackInOrderFromMemoryAndFromTheFile) {
  test::TempDir tmp;
  setenv("TMPDIR", tmp.path().c_str(), 1);
  struct Case {
    std::size_t limit;
    std::vector<std::size_t> pieces;  // sizes appended
    bool usesFile;
    bool buffers = false;  // every other piece handed over as a whole buffer
  };
  // A case uses the file once its sizes add up to more than the limit: 10+20+30 = 60 stays within
  // 64, while 10+60 = 70 passes it at the second piece.
  for (const Case& c : {Case{64, {}, false}, Case{64, {10, 20, 30}, false}, Case{64, {10, 60, 1, 200, 3}, true},
                        Case{4096, {5000}, true}, Case{4096, std::vector<std::size_t>(300, 100), true},
                        Case{64, {10, 20, 30}, false, true}, Case{64, {200, 10, 30, 100, 5}, true, true},
                        Case{64, {30, 200, 1}, true, true}, Case{4096, {5000, 6000}, true, true}}) {
    SCOPED_TRACE(std::to_string(c.limit) + " bytes in memory, " + std::to_string(c.pieces.size()) + " pieces" +
                 (c.buffers ? ", buffers among them" : ""));
    SpilledBytes kept(c.limit);
    std::string expected;
    for (std::size_t i = 0; i < c.pieces.size(); ++i) {
      // Neighbouring pieces get different letters, so swapped or lost pieces show up in the
      // comparison. Sizes must be at least 1, because back() on an empty string is undefined.
      std::string piece(c.pieces[i], static_cast<char>('a' + i % 26));
      piece.back() = '\n';
      // Must come before the move below, which empties `piece`.
      expected += piece;
      if (c.buffers && i % 2 == 0) {
        kept.appendBuffer(std::move(piece));
        EXPECT_EQ(piece, "") << "a buffer handed over is left empty";
      } else {
        kept.append(piece);
      }
    }
    EXPECT_EQ(unnamedFilesIn(tmp.path()), c.usesFile ? 1 : 0);
    std::size_t largestPiece = 0;
    Drained out;
    out.whole = kept.drain(
        [&](std::string_view piece) {
          largestPiece = std::max(largestPiece, piece.size());
          out.bytes += piece;
          return true;
        },
        out.error);
    EXPECT_TRUE(out.whole) << out.error;
    EXPECT_EQ(out.bytes, expected);
    // For the limit of 64 the bound is 4096, the larger of the two.
    EXPECT_LE(largestPiece, std::max<std::size_t>(c.limit, 4096)) << "given back in pieces of about the limit";
    EXPECT_EQ(unnamedFilesIn(tmp.path()), 0) << "the file is gone once given back";
    EXPECT_TRUE(fs::is_empty(tmp.path())) << "nothing named is left";
    EXPECT_EQ(drain(kept).bytes, "") << "given back once";
  }
  unsetenv("TMPDIR");
}

TEST(SpilledBytes, WithoutATemporaryFolderTheBytesStayInMemory) {
  test::TempDir tmp;
  // "gone" is never created, so no file can be opened there, although the first 40 bytes already
  // pass the limit of 16.
  setenv("TMPDIR", tmp.file("gone").c_str(), 1);
  SpilledBytes kept(16);
  kept.append(std::string(40, 'x'));
  kept.appendBuffer(std::string(30, 'z'));
  kept.append("and the rest");
  const Drained out = drain(kept);
  EXPECT_TRUE(out.whole) << out.error;
  EXPECT_EQ(out.bytes, std::string(40, 'x') + std::string(30, 'z') + "and the rest");
  unsetenv("TMPDIR");
}

TEST(SpilledBytes, AWriterThatRefusesStopsTheGivingBack) {
  test::TempDir tmp;
  setenv("TMPDIR", tmp.path().c_str(), 1);
  SpilledBytes kept(4096);
  // At no more than 4096 bytes a piece, 20000 bytes would need at least five calls, so a single
  // call proves the drain stopped.
  kept.append(std::string(20000, 'y'));
  std::size_t calls = 0;
  std::string error;
  EXPECT_FALSE(kept.drain(
      [&](std::string_view) {
        ++calls;
        return false;
      },
      error));
  EXPECT_EQ(calls, 1U);
  // An empty error with a false result tells a writer's refusal from a failure to read the bytes
  // back.
  EXPECT_EQ(error, "");
  unsetenv("TMPDIR");
}

}  // namespace
}  // namespace maplog
