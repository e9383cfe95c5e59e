// The column tables of the legend file and of the manual pages against the
// thing table the programs count with: every column named with exactly the
// thing types it counts, none missing, none extra, none twice.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "analysis/thing_table.h"

namespace maplog::test {
namespace {

std::string typesText(const ThingColumn& column) {
  std::string text = std::to_string(column.types[0]);
  if (column.types[1] != 0) text += ", " + std::to_string(column.types[1]);
  return text;
}

// The rows "  NAME  TYPES  what it is" of a document, in order. In a manual
// page the rows stand in a no-fill block; a roff escape in the description
// does not matter here.
std::vector<std::pair<std::string, std::string>> columnRows(const std::string& path) {
  std::ifstream in(path);
  EXPECT_TRUE(in) << path;
  static const std::regex row(R"(^  ([0-9A-Z]+) +([0-9]+(?:, [0-9]+)?) +[a-zA-Z].*$)");
  std::vector<std::pair<std::string, std::string>> rows;
  std::string line;
  while (std::getline(in, line)) {
    std::smatch m;
    if (std::regex_match(line, m, row)) rows.emplace_back(m[1], m[2]);
  }
  return rows;
}

class LegendColumns : public ::testing::TestWithParam<const char*> {};

TEST_P(LegendColumns, NameEveryCountedColumnWithItsThingTypes) {
  const std::string path = std::string(MAPLOG_SOURCE_DIR) + "/" + GetParam();
  std::vector<std::pair<std::string, std::string>> expected;
  for (const ThingColumn& column : kThingColumns) {
    // The four coop starts share one row ("1: to 4:"), which names no single column.
    if (column.section == Section::Starts && column.column != Column::Deathmatch) continue;
    expected.emplace_back(std::string(column.name), typesText(column));
  }
  EXPECT_EQ(columnRows(path), expected) << path;
}

INSTANTIATE_TEST_SUITE_P(Documents, LegendColumns,
                         ::testing::Values("doc/legend.txt", "doc/man/maplogr.6", "doc/man/mapscop.6"));

}  // namespace
}  // namespace maplog::test
