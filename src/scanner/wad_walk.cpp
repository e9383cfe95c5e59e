#include "scanner/wad_walk.h"

#include <algorithm>
#include <array>
#include <optional>
#include <span>

#include "analysis/le_bytes.h"
#include "platform/files.h"

namespace maplog {
namespace {

// The WAD header: four identification bytes, then two signed 32-bit fields.
constexpr std::int64_t kHeaderSize = 12;
constexpr std::size_t kHeaderLumpCount = 4;
constexpr std::size_t kHeaderDirectoryOffset = 8;
// A directory entry: the lump's signed 32-bit offset and size, then its name.
constexpr std::int64_t kEntrySize = 16;
constexpr std::size_t kEntryLumpOffset = 0;
constexpr std::size_t kEntryLumpSize = 4;
constexpr std::size_t kEntryName = 8;  // 8 bytes, padded with NUL bytes
// The directory is read this many entries (8 KiB) at a time: a few more read
// calls on a large directory cost less than the fresh pages a read of all of
// it would fill.
constexpr std::size_t kEntriesPerRead = 512;

// The decimal number that a piece of text begins with, after leading blanks;
// 0 when it does not begin with a digit.
int decimalValue(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  int value = 0;
  while (!text.empty() && text.front() >= '0' && text.front() <= '9') {
    value = value * 10 + (text.front() - '0');
    text.remove_prefix(1);
  }
  return value;
}

struct Directory {
  std::int64_t offset = 0;
  std::int64_t entries = 0;  // entries that lie wholly inside the file
};

// The directory as far as it lies inside the file, with a notice for any cut.
Directory readDirectoryBounds(const ReadOnlyFile& file, const WadStart& start, WalkHandlers& handlers) {
  const std::uint8_t* header = start.bytes.data();
  if (start.length != static_cast<std::size_t>(kHeaderSize)) {
    handlers.notice("WAD HEADER CUT: THE FILE HOLDS ONLY " + std::to_string(file.length()) +
                    " BYTES, NO DIRECTORY READ");
    return {};
  }
  const std::int32_t offset = readS32(header + kHeaderDirectoryOffset);
  const std::int32_t count = readS32(header + kHeaderLumpCount);
  if (count <= 0) {
    if (count < 0) handlers.notice("BAD LUMP COUNT " + std::to_string(count) + ": NO DIRECTORY ENTRY READ");
    return {};
  }
  if (offset < 0) {
    handlers.notice("BAD DIRECTORY OFFSET " + std::to_string(offset) + ": NO DIRECTORY ENTRY READ");
    return {};
  }
  const std::int64_t room = std::max<std::int64_t>(file.length() - offset, 0) / kEntrySize;
  const std::int64_t inside = std::min<std::int64_t>(room, count);
  if (inside < count) {
    handlers.notice("DIRECTORY CUT: ONLY " + std::to_string(inside) + " OF " + std::to_string(count) +
                    " ENTRIES LIE INSIDE THE FILE");
  }
  return {offset, inside};
}

DirEntry decodeEntry(const std::uint8_t* bytes) {
  DirEntry entry;
  entry.lump.offset = readS32(bytes + kEntryLumpOffset);
  entry.lump.size = readS32(bytes + kEntryLumpSize);
  std::copy_n(bytes + kEntryName, entry.name.size(), entry.name.begin());
  return entry;
}

// The first letters of the lump patterns' prefixes: most of a directory's
// entries are told apart from every pattern by theirs alone.
constexpr std::array<bool, 256> kPatternFirstLetters = [] {
  std::array<bool, 256> letters{};
  for (const LumpPattern& pattern : kLumpPatterns) letters[static_cast<unsigned char>(pattern.prefix[0])] = true;
  return letters;
}();

// A run of lumps read together (see LumpRun) takes in the next lump of
// records when no more than this many bytes lie between it and the run, and
// looks no further than this many entries past the lump it starts at.
constexpr std::int64_t kRunGapBytes = 4096;
constexpr std::size_t kRunEntries = 16;

// The lumps whose records the handlers read; a REJECT lump is never read.
bool holdsRecords(LumpKind kind) { return kind != LumpKind::Reject; }

bool holdsRecords(const std::array<char, 8>& name) {
  const std::optional<LumpKind> kind = lumpKindOf(name);
  return kind && holdsRecords(*kind);
}

// How far a run that begins with the lump of `first` reaches: over the lumps
// of records of the entries that follow (`following`, whole entries) for as
// long as each lies after the run's start, within a small gap of what the
// run holds, and within LumpRun::kMaxBytes of its start. Lumps with nothing
// inside the file are passed over.
std::int64_t runReach(LumpExtent first, std::span<const std::uint8_t> following, std::int64_t fileLength) {
  std::int64_t reach = first.end;
  const std::int64_t most = first.begin + static_cast<std::int64_t>(LumpRun::kMaxBytes);
  constexpr auto kEntryBytes = static_cast<std::size_t>(kEntrySize);
  const std::size_t entries = std::min(following.size() / kEntryBytes, kRunEntries);
  for (std::size_t i = 0; i < entries && reach < most; ++i) {
    const std::uint8_t* bytes = following.data() + i * kEntryBytes;
    if (!kPatternFirstLetters[bytes[kEntryName]]) continue;
    const DirEntry entry = decodeEntry(bytes);
    if (!holdsRecords(entry.name)) continue;
    const LumpExtent next = lumpExtent(entry.lump, fileLength);
    if (next.end == next.begin) continue;
    if (next.begin < first.begin || next.begin > reach + kRunGapBytes || next.end > most) break;
    reach = std::max(reach, next.end);
  }
  return reach;
}

// Offers the walk's run before the call of a lump of records (see LumpRun).
void offerRun(const DirEntry& entry, std::span<const std::uint8_t> following, const ReadOnlyFile& file,
              LumpRun& run) {
  const LumpExtent extent = lumpExtent(entry.lump, file.length());
  if (extent.end == extent.begin || run.holds(extent)) return;
  if (extent.end - extent.begin >= static_cast<std::int64_t>(LumpRun::kMaxBytes)) return;
  run.offer(extent.begin, runReach(extent, following, file.length()));
}

// Marker parse, lump tests and the two offers of one finished entry; the
// entries that follow it in the same read of the directory are `following`.
bool finishEntry(const DirEntry& entry, std::span<const std::uint8_t> following, const ReadOnlyFile& file,
                 WalkHandlers& handlers, FileState& state) {
  if (!handlers.entryRead(entry)) return false;
  // Only a name that starts as a marker's or a pattern's goes on to the tests.
  const char first = entry.name[0];
  if (first == 'E' || first == 'M') applyLevelMarker(entry.nameView(), state.level);
  if (kPatternFirstLetters[static_cast<unsigned char>(first)]) {
    if (const std::optional<LumpKind> kind = lumpKindOf(entry.name)) {
      if (holdsRecords(*kind)) offerRun(entry, following, file, state.run);
      if (!handlers.lump(*kind, entry, file, state)) return false;
    }
  }
  return handlers.entryDone(entry);
}

// The directory walk after the size line, from the header in `start`.
WalkOutcome walkDirectory(const ReadOnlyFile& file, const WadStart& start, WalkHandlers& handlers) {
  const Directory directory = readDirectoryBounds(file, start, handlers);
  FileState state;
  PageMatchedBuffer block(
      static_cast<std::size_t>(std::min<std::int64_t>(directory.entries, kEntriesPerRead) * kEntrySize));
  for (std::int64_t first = 0; first < directory.entries;) {
    const std::int64_t batch = std::min<std::int64_t>(directory.entries - first, kEntriesPerRead);
    const std::size_t want = static_cast<std::size_t>(batch * kEntrySize);
    const std::span<const std::uint8_t> got = block.readAt(file, directory.offset + first * kEntrySize, want);
    const std::int64_t whole = static_cast<std::int64_t>(got.size()) / kEntrySize;
    for (std::int64_t i = 0; i < whole; ++i) {
      const DirEntry entry = decodeEntry(got.data() + i * kEntrySize);
      const auto next = static_cast<std::size_t>((i + 1) * kEntrySize);
      const auto end = static_cast<std::size_t>(whole * kEntrySize);
      const std::span<const std::uint8_t> following = got.subspan(next, end - next);
      if (!finishEntry(entry, following, file, handlers, state)) return WalkOutcome::Stopped;
    }
    if (got.size() < want) {
      handlers.notice("DIRECTORY READ FAILED AFTER " + std::to_string(first + whole) + " ENTRIES");
      break;
    }
    first += batch;
  }
  return WalkOutcome::Finished;
}

}  // namespace

void applyLevelMarker(std::string_view name, LevelIdentity& level) {
  const bool episodeMarker = name.size() >= 3 && name[0] == 'E' && name[2] == 'M';
  const bool mapMarker = name.substr(0, 3) == "MAP";
  if (!episodeMarker && !mapMarker) return;
  // Both kinds go through one parse that looks at the first character only.
  if (name[0] == 'M') {
    level.map = decimalValue(name.substr(3, 2));
  } else {
    level.episode = decimalValue(name.substr(1, 1));
    level.mission = decimalValue(name.substr(3, 1));
  }
}

std::string sizeLine(std::string_view displayName, std::int64_t length) {
  return std::string(displayName) + " contains " + std::to_string(length) + " bytes.";
}

WalkOutcome walkWad(std::string_view hostPath, std::string_view displayName, WalkHandlers& handlers) {
  const std::optional<ReadOnlyFile> file = ReadOnlyFile::open(hostPath);
  if (!file) return WalkOutcome::Missing;
  return walkWadFile(*file, displayName, handlers);
}

WadStart readWadStart(const ReadOnlyFile& file) {
  static_assert(std::tuple_size_v<decltype(WadStart::bytes)> == static_cast<std::size_t>(kHeaderSize));
  WadStart start;
  start.length = file.readAt(0, start.bytes.data(), start.bytes.size());
  return start;
}

WalkOutcome walkWadFile(const ReadOnlyFile& file, std::string_view displayName, WalkHandlers& handlers) {
  return walkWadFile(file, readWadStart(file), displayName, handlers);
}

WalkOutcome walkWadFile(const ReadOnlyFile& file, const WadStart& start, std::string_view displayName,
                        WalkHandlers& handlers) {
  if (file.length() == 0) return WalkOutcome::Missing;
  if (!handlers.announce(displayName, file.length())) return WalkOutcome::Stopped;
  return walkDirectory(file, start, handlers);
}

}  // namespace maplog
