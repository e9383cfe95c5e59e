#include "report/batch_listing.h"

namespace maplog {
namespace {

constexpr std::uint8_t kTab = 9;
constexpr std::uint8_t kLineFeed = 10;
constexpr std::uint8_t kCarriageReturn = 13;
constexpr std::uint8_t kBlank = 32;

// Upper case for ASCII letters only: the listing is DOS bytes, and the
// header word must not depend on the locale the program runs in.
bool equalsUpper(std::string_view token, std::string_view upperWord) {
  if (token.size() != upperWord.size()) return false;
  for (std::size_t i = 0; i < token.size(); ++i) {
    char c = token[i];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c != upperWord[i]) return false;
  }
  return true;
}

}  // namespace

std::optional<ListingName> ListingScanner::feed(std::uint8_t c) {
  // The carriage return that ends "Directory of FOLDER" (second blank seen)
  // makes the gathered word the folder. It is checked before the WAD ending,
  // so a folder named like X.WAD is a folder, and the byte is then handled as
  // any other below.
  if (blanks_ == 2 && c == kCarriageReturn) {
    prefix_ = token_;
    prefix_ += '\\';
    prefixTooLong_ = token_.size() > longestWord_;
    token_.clear();
    blanks_ = 0;
    inHeader_ = false;
  }

  // A word is a WAD name as soon as any byte follows its ".WAD"; that byte
  // is spent on ending the name and is not looked at again.
  if (token_.ends_with(".WAD")) {
    ListingName name{prefix_ + token_, token_, prefixTooLong_ || token_.size() > longestWord_};
    token_.clear();
    return name;
  }

  if (token_.size() <= longestWord_) {
    token_ += static_cast<char>(c);
  } else {
    // A word already too long keeps its first bytes and its last four, all
    // that is needed to tell whether it ends in ".WAD".
    token_.erase(token_.size() - 4, 1);
    token_ += static_cast<char>(c);
  }
  if (equalsUpper(token_, "DIRECTORY")) inHeader_ = true;

  // Within a header line only blanks part words, and they are counted to
  // find the folder after "Directory of".
  if (inHeader_) {
    if (c == kBlank) {
      ++blanks_;
      token_.clear();
    }
  } else if (c == kTab || c == kCarriageReturn || c == kLineFeed || c == kBlank) {
    token_.clear();
  }
  return std::nullopt;
}

void ListingScanner::feedChunk(std::string_view bytes, std::vector<ListingName>& names) {
  for (char c : bytes) {
    if (auto name = feed(static_cast<std::uint8_t>(c))) names.push_back(std::move(*name));
  }
}

std::vector<ListingName> scanListing(std::string_view bytes) {
  ListingScanner scanner;
  std::vector<ListingName> names;
  scanner.feedChunk(bytes, names);
  return names;
}

}  // namespace maplog
