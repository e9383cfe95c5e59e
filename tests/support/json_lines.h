// maplog's JSON Lines parsed back, one object a line; a line that is not
// valid JSON fails the test that reads it.
#pragma once

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace maplog::test {

inline std::vector<nlohmann::json> parseJsonLines(const std::string& text) {
  std::vector<nlohmann::json> records;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) {
      ADD_FAILURE() << "the last line has no line end: " << text.substr(start);
      end = text.size();
    }
    const std::string line = text.substr(start, end - start);
    try {
      records.push_back(nlohmann::json::parse(line));
    } catch (const nlohmann::json::exception& e) {
      ADD_FAILURE() << "not JSON (" << e.what() << "): " << line;
    }
    start = end + 1;
  }
  return records;
}

// The records of one kind ("file", "level", "error"), in order.
inline std::vector<nlohmann::json> recordsOfKind(const std::vector<nlohmann::json>& records, const std::string& kind) {
  std::vector<nlohmann::json> out;
  for (const nlohmann::json& r : records) {
    if (r.value("kind", "") == kind) out.push_back(r);
  }
  return out;
}

}  // namespace maplog::test
