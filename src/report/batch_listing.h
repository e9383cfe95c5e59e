// The WAD names in a DOS "DIR /W" listing, for the batch mode. The listing is
// read one byte at a time by a small state machine, so a listing of any size
// can be fed in chunks straight from the file; nothing but the word being
// gathered and the folder of the last header line is kept.
//
// The byte rules are kept exactly, odd corners included, so that a given
// listing always yields the same names: a name is only a WAD name when it
// ends in upper case ".WAD" and some byte follows it; the byte right after a
// WAD name is dropped unseen; a header line ("Directory of FOLDER") sets the
// folder only when it has exactly two blanks and ends in a carriage return,
// and a header line that does not (a blank in FOLDER, a line feed alone)
// leaves the scanner separating words by blanks only, for the rest of the
// listing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/path_limit.h"

namespace maplog {

// The longest word the scan keeps whole: a longer word (or header folder)
// is longer than any path this system can open, so it can name no file.
inline constexpr std::size_t kLongestListedWord = kPathBytesLimit;

struct ListingName {
  std::string path;         // folder of the last header line, then the name
  std::string displayName;  // the name as the listing spells it
  // The word or its folder was longer than the scanner's longest word: only
  // its first bytes and its ending ".WAD" are kept, and it names no file.
  bool tooLong = false;

  bool operator==(const ListingName&) const = default;
};

class ListingScanner {
 public:
  // Words longer than `longestWord` bytes are kept cut (see ListingName), so
  // memory stays bounded for any listing. The bound is at least 16 bytes, so
  // that the header word is always seen whole.
  explicit ListingScanner(std::size_t longestWord = kLongestListedWord)
      : longestWord_(longestWord < 16 ? 16 : longestWord) {}

  // Feeds the next byte of the listing; returns a WAD name when this byte
  // completes one.
  std::optional<ListingName> feed(std::uint8_t c);

  // Feeds a run of bytes, appending each name it completes to `names`.
  void feedChunk(std::string_view bytes, std::vector<ListingName>& names);

 private:
  std::string token_;   // bytes gathered since the last separator
  std::string prefix_;  // folder of the last header line, with a backslash
  bool prefixTooLong_ = false;
  std::size_t longestWord_;
  bool inHeader_ = false;
  int blanks_ = 0;      // blanks seen since the header word
};

// All names of a whole listing held in memory, in listing order. A WAD name
// that ends the listing, with no byte after it, is not among them.
std::vector<ListingName> scanListing(std::string_view bytes);

}  // namespace maplog
