/*
 * Maps the chosen output format to a new writer, which the caller owns.
 */
#include "maplog/record_writer.h"

#include "maplog/csv_writer.h"
#include "maplog/html_page.h"
#include "maplog/json_writer.h"
#include "maplog/text_writer.h"

namespace maplog {

std::unique_ptr<RecordWriter> makeRecordWriter(const OutputOptions& options) {
  switch (options.format) {
    case OutputFormat::Text: return std::make_unique<TextWriter>(options);
    case OutputFormat::Json: return std::make_unique<JsonWriter>(options);
    case OutputFormat::Csv: return std::make_unique<CsvWriter>(options);
    case OutputFormat::Html: return makeHtmlWriter(options);
  }
  // Reached only by a value outside the four enumerators; runMaplog uses the result without a null
  // check.
  return nullptr;
}

}  // namespace maplog
