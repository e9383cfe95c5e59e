#include "report/report_fields.h"

#include "console/number_text.h"

namespace maplog {
namespace {

// One field as a text of its own, for the callers that want one.
template <typename... Args>
std::string fieldText(void (*append)(std::string&, Args...), Args... args) {
  std::string out;
  append(out, args...);
  return out;
}

}  // namespace

void appendField(std::string& out, std::string_view text, int width) {
  // Byte by byte: fields are a few characters long, and the callers have
  // reserved their text, so this beats two appends of a few bytes each.
  const auto w = static_cast<std::size_t>(width);
  for (std::size_t i = 0; i < w; ++i) out.push_back(i < text.size() ? text[i] : ' ');
}

void appendNumberField(std::string& out, std::int64_t value, int width) {
  appendField(out, NumberChars(value).text(), width);
}

void appendCountField(std::string& out, std::int64_t value) {
  if (value >= 1000) {
    out += " +++";
  } else {
    appendNumberField(out, value, 4);
  }
}

void appendBossField(std::string& out, std::int64_t value) {
  if (value >= 100) {
    out += " ++";
  } else {
    appendNumberField(out, value, 3);
  }
}

std::string field(std::string_view text, int width) { return fieldText(appendField, text, width); }

std::string numberField(std::int64_t value, int width) { return fieldText(appendNumberField, value, width); }

std::string countField(std::int64_t value) { return fieldText(appendCountField, value); }

std::string bossField(std::int64_t value) { return fieldText(appendBossField, value); }

}  // namespace maplog
