// The directory-listing scan over arbitrary bytes: fed whole, in chunks of
// lengths chosen by the first input byte, and byte by byte, it must give the
// same names, and every name must be one the listing really spells.
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_support.h"
#include "report/batch_listing.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace maplog;
  using namespace maplog::fuzz;
  if (size == 0) return 0;
  const std::string_view listing(reinterpret_cast<const char*>(data + 1), size - 1);
  const std::vector<ListingName> whole = scanListing(listing);

  // Chunk lengths from a small generator seeded by the first byte, so one
  // input always splits the same way and libFuzzer can steer the splits.
  std::uint32_t seed = data[0] * 2654435761U + 1;
  ListingScanner chunkedScanner;
  std::vector<ListingName> chunked;
  for (std::size_t at = 0; at < listing.size();) {
    seed = seed * 1103515245U + 12345U;
    const std::size_t length = 1 + (seed >> 16) % 97;
    chunkedScanner.feedChunk(listing.substr(at, length), chunked);
    at += length;
  }
  if (chunked != whole) fail("chunked feeding differs from whole feeding");

  ListingScanner byteScanner;
  std::vector<ListingName> bytewise;
  for (char c : listing) {
    if (auto name = byteScanner.feed(static_cast<std::uint8_t>(c))) bytewise.push_back(std::move(*name));
  }
  if (bytewise != whole) fail("byte-by-byte feeding differs from whole feeding");

  // Each name takes at least its five bytes (".WAD" and the byte that ends
  // it) of the listing, and names never share bytes.
  std::size_t spent = 0;
  for (const ListingName& name : whole) {
    if (!name.displayName.ends_with(".WAD")) fail("a name without .WAD", name.displayName);
    if (name.displayName.find(' ') != std::string::npos) fail("a blank inside a name", name.displayName);
    if (!name.tooLong && listing.find(name.displayName) == std::string_view::npos) {
      fail("a name the listing does not spell");
    }
    if (!name.path.ends_with(name.displayName)) fail("a path that does not end in its name", name.path);
    const std::size_t prefix = name.path.size() - name.displayName.size();
    if (prefix > 0 && name.path[prefix - 1] != '\\') fail("a folder without its backslash", name.path);
    spent += name.displayName.size() + 1;
  }
  if (spent > listing.size()) fail("names spend more bytes than the listing holds");

  // A short longest word, chosen by the first byte: cutting words must not
  // change which words are names, only what is kept of the long ones.
  const std::size_t longest = 16 + data[0] % 48;
  ListingScanner unbounded(std::numeric_limits<std::size_t>::max());
  std::vector<ListingName> full;
  unbounded.feedChunk(listing, full);
  ListingScanner capped(longest);
  std::vector<ListingName> cut;
  capped.feedChunk(listing, cut);
  ListingScanner cappedBytewise(longest);
  std::vector<ListingName> cutBytewise;
  for (char c : listing) {
    if (auto name = cappedBytewise.feed(static_cast<std::uint8_t>(c))) cutBytewise.push_back(std::move(*name));
  }
  if (cutBytewise != cut) fail("byte-by-byte feeding differs when words are cut");
  if (cut.size() != full.size()) fail("cutting words changed how many names there are");
  for (std::size_t i = 0; i < cut.size(); ++i) {
    const std::string& word = full[i].displayName;
    if (full[i].tooLong) fail("a name too long for an unbounded scan");
    if (cut[i].displayName.size() > longest + 1) fail("a word kept longer than the bound", cut[i].displayName);
    if (word.size() > longest) {
      if (!cut[i].tooLong) fail("a word longer than the bound not marked", word);
      if (cut[i].displayName != word.substr(0, longest - 3) + word.substr(word.size() - 4)) fail("a badly cut word");
    } else if (cut[i].tooLong) {
      // Only a folder too long can make a short word too long.
      if (full[i].path.size() - word.size() <= longest + 1) fail("a short word under a short folder marked", word);
    } else if (cut[i] != full[i]) {
      fail("a name that fits differs from the unbounded scan", word);
    }
  }
  return 0;
}
