#include "report/report_fields.h"

#include "console/number_text.h"

namespace maplog {

std::string field(std::string_view text, int width) {
  const auto w = static_cast<std::size_t>(width);
  std::string out(w, ' ');
  text.copy(out.data(), w);
  return out;
}

std::string numberField(std::int64_t value, int width) { return field(numberText(value), width); }

std::string countField(std::int64_t value) { return value >= 1000 ? " +++" : numberField(value, 4); }

std::string bossField(std::int64_t value) { return value >= 100 ? " ++" : numberField(value, 3); }

}  // namespace maplog
