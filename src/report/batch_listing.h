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

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace maplog {

struct ListingName {
  std::string path;         // folder of the last header line, then the name
  std::string displayName;  // the name as the listing spells it

  bool operator==(const ListingName&) const = default;
};

class ListingScanner {
 public:
  // Feeds the next byte of the listing; returns a WAD name when this byte
  // completes one.
  std::optional<ListingName> feed(std::uint8_t c);

  // Feeds a run of bytes, appending each name it completes to `names`.
  void feedChunk(std::string_view bytes, std::vector<ListingName>& names);

 private:
  std::string token_;   // bytes gathered since the last separator
  std::string prefix_;  // folder of the last header line, with a backslash
  bool inHeader_ = false;
  int blanks_ = 0;      // blanks seen since the header word
};

// All names of a whole listing held in memory, in listing order. A WAD name
// that ends the listing, with no byte after it, is not among them.
std::vector<ListingName> scanListing(std::string_view bytes);

}  // namespace maplog
