// The text that one of the builders makes, for tests: the builders append to
// the caller's text or write into room it has made, so that a whole section
// is built in one string; a test wants each piece on its own.
#pragma once

#include <string>
#include <vector>

namespace maplog::test {

// What an append builder adds to an empty text: builtText([&](std::string& out) { appendX(out, ...); }).
template <typename Append>
std::string builtText(Append append) {
  std::string out;
  append(out);
  return out;
}

// What a put builder writes into `width` characters of room, up to where it
// says the next field goes.
template <typename Put>
std::string putText(int width, Put put) {
  std::string out(static_cast<std::size_t>(width), '\0');
  const char* end = put(out.data());
  out.resize(static_cast<std::size_t>(end - out.data()));
  return out;
}

// A block of lines each ended by '\n', as its lines without line ends.
inline std::vector<std::string> linesOf(const std::string& block) {
  std::vector<std::string> lines;
  for (std::size_t start = 0; start < block.size();) {
    const std::size_t end = block.find('\n', start);
    if (end == std::string::npos) {
      lines.emplace_back(block, start);
      break;
    }
    lines.emplace_back(block, start, end - start);
    start = end + 1;
  }
  return lines;
}

}  // namespace maplog::test
