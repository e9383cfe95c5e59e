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

// Text cut or padded to `width`, written at `at`. A byte at a time: the
// fields are a few bytes wide, less than a call to copy them would cost.
char* putField(char* at, std::string_view text, int width) {
  const auto w = static_cast<std::size_t>(width);
  for (std::size_t i = 0; i < w; ++i) at[i] = i < text.size() ? text[i] : ' ';
  return at + w;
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

char* putCountField(char* at, std::int64_t value) {
  return putField(at, value >= 1000 ? " +++" : NumberChars(value).text(), kCountFieldWidth);
}

char* putBossField(char* at, std::int64_t value) {
  return putField(at, value >= 100 ? " ++" : NumberChars(value).text(), kBossFieldWidth);
}

void appendCountField(std::string& out, std::int64_t value) {
  char field[kCountFieldWidth];
  out.append(field, putCountField(field, value));
}

void appendBossField(std::string& out, std::int64_t value) {
  char field[kBossFieldWidth];
  out.append(field, putBossField(field, value));
}

std::string field(std::string_view text, int width) { return fieldText(appendField, text, width); }

std::string numberField(std::int64_t value, int width) { return fieldText(appendNumberField, value, width); }

std::string countField(std::int64_t value) { return fieldText(appendCountField, value); }

std::string bossField(std::int64_t value) { return fieldText(appendBossField, value); }

}  // namespace maplog
