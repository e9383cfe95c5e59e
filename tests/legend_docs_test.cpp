// The documents against the tables the programs are made from: the column
// tables of the legend file and of the manual pages against the thing table
// (every column named with exactly the thing types it counts, none missing,
// none extra, none twice), and maplog's manual page against the catalogue's
// tables (every column of every table, in the order of the schema).
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <span>
#include <string>
#include <vector>

#include "analysis/thing_table.h"
#include "maplog/catalogue_schema.h"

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

// The column names of each ".SS The table NAME" subsection of a manual page:
// the rows "name  what it is" of its no-fill block.
std::map<std::string, std::vector<std::string>> documentedTables(const std::string& path) {
  std::ifstream in(path);
  EXPECT_TRUE(in) << path;
  static const std::regex heading(R"(^\.SS The table ([a-z_]+)$)");
  static const std::regex row(R"(^([a-z][a-z_0-9]*)  +\S.*$)");
  std::map<std::string, std::vector<std::string>> tables;
  std::vector<std::string>* current = nullptr;
  std::string line;
  while (std::getline(in, line)) {
    std::smatch m;
    if (std::regex_match(line, m, heading)) {
      current = &tables[m[1]];
    } else if (line.starts_with(".SS") || line.starts_with(".SH")) {
      current = nullptr;
    } else if (current != nullptr && std::regex_match(line, m, row)) {
      current->push_back(m[1]);
    }
  }
  return tables;
}

TEST(CatalogueDocs, ManualPageNamesEveryColumnOfEveryTable) {
  const std::string path = std::string(MAPLOG_SOURCE_DIR) + "/doc/man/maplog.6";
  std::map<std::string, std::vector<std::string>> expected;
  for (const CatalogueTable& table : catalogueTables()) {
    std::vector<std::string>& names = expected[std::string(table.name)];
    // A table of groups ends with the 59 counts, which the page gives as one row.
    std::span<const CatalogueColumn> columns = table.columns;
    if (columns.size() >= kThingColumns.size() && columns.back().name == kThingColumns.back().name) {
      columns = columns.first(columns.size() - kThingColumns.size());
    }
    for (const CatalogueColumn& column : columns) names.emplace_back(column.name);
  }
  EXPECT_EQ(documentedTables(path), expected);
}

}  // namespace
}  // namespace maplog::test
