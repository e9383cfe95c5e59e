#include "report/report_fields.h"

#include "console/number_text.h"

namespace maplog {
namespace {

// Text cut or padded to `width`, written at `at`. A byte at a time: the
// fields are a few bytes wide, less than a call to copy them would cost.
char* putField(char* at, std::string_view text, int width) {
  const auto w = static_cast<std::size_t>(width);
  for (std::size_t i = 0; i < w; ++i) at[i] = i < text.size() ? text[i] : ' ';
  return at + w;
}

// Room for a field of `width` at the end of `out`.
char* fieldRoom(std::string& out, int width) {
  const std::size_t at = out.size();
  out.resize(at + static_cast<std::size_t>(width));
  return out.data() + at;
}

}  // namespace

void appendField(std::string& out, std::string_view text, int width) { putField(fieldRoom(out, width), text, width); }

void appendNumberField(std::string& out, std::int64_t value, int width) {
  appendField(out, NumberChars(value).text(), width);
}

char* putCountField(char* at, std::int64_t value) {
  return putField(at, value >= 1000 ? " +++" : NumberChars(value).text(), kCountFieldWidth);
}

char* putBossField(char* at, std::int64_t value) {
  return putField(at, value >= 100 ? " ++" : NumberChars(value).text(), kBossFieldWidth);
}

std::string field(std::string_view text, int width) {
  std::string out;
  appendField(out, text, width);
  return out;
}

std::string numberField(std::int64_t value, int width) { return field(NumberChars(value).text(), width); }

}  // namespace maplog
