/*
 * The answer tests fold the whole text with upperCase and compare for equality, so "yes" passes
 * isYes but "yes " does not.
 */
#include "console/answers.h"

namespace maplog {

std::string upperCase(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

bool isYes(std::string_view answer) {
  const std::string a = upperCase(answer);
  return a == "Y" || a == "YES";
}

bool isNo(std::string_view answer) {
  const std::string a = upperCase(answer);
  return a == "N" || a == "NO";
}

bool isQuit(std::string_view answer) { return upperCase(answer) == "QUIT"; }

bool isSame(std::string_view answer) { return upperCase(answer) == "SAME"; }

std::string upperExtension(std::string_view name) {
  // For a shorter name the subtraction below would wrap around and substr would throw.
  if (name.size() < 4) return {};
  return upperCase(name.substr(name.size() - 4));
}

std::string displayNameOf(std::string_view path) {
  const std::size_t slash = path.find_last_of("\\/");
  // A path that ends in a separator gives an empty name.
  return upperCase(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

}  // namespace maplog
