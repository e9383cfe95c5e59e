#include "report/report_fields.h"

#include "console/number_text.h"

namespace maplog {

std::string field(std::string_view text, int width) {
  const std::size_t w = static_cast<std::size_t>(width);
  std::string out(text.substr(0, w));
  out.resize(w, ' ');
  return out;
}

std::string numberField(std::int64_t value, int width) { return field(numberText(value), width); }

std::string countField(std::int64_t value) { return value >= 1000 ? " +++" : numberField(value, 4); }

std::string bossField(std::int64_t value) { return value >= 100 ? " ++" : numberField(value, 3); }

}  // namespace maplog
