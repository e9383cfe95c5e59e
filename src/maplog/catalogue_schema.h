// The catalogue's schema as data: its tables, their columns, the indexes that
// the README's queries use, and the level_stats view. The store creates it
// from these rows and writes its rows in the same column order.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace maplog {

// Kept in PRAGMA user_version. A catalogue of another version is refused,
// never rewritten.
inline constexpr std::int64_t kCatalogueSchemaVersion = 1;
// Kept in PRAGMA application_id ("MLOG"): a SQLite file that another program
// made is not taken for a catalogue.
inline constexpr std::int64_t kCatalogueApplicationId = 0x4D4C4F47;

struct CatalogueColumn {
  std::string_view name;         // written double-quoted in every statement
  std::string_view declaration;  // type and constraints
};

// The tables in the order they are created (each refers only to those before).
struct CatalogueTable {
  std::string_view name;
  std::span<const CatalogueColumn> columns;  // the columns every row is written with
  std::string_view tail;                     // table constraints after the columns, with a leading comma
  std::string_view options;                  // after the closing parenthesis
};

// runs, sources, files, levels, groups, extended_groups; the groups tables' columns end with the 59
// counts, named as the JSON names them, so they are listed by groupsColumns().
std::span<const CatalogueTable> catalogueTables();

// The fixed columns of groups, before the 59 counts.
std::span<const CatalogueColumn> groupsFixedColumns();

// An identifier as SQL text: double-quoted, so "4SH", "1" and "DEATHMATCH"
// are column names like any other.
std::string quotedName(std::string_view name);

// Every statement that creates the schema in an empty database, the version
// pragmas last.
std::string catalogueSchemaSql();

// `INSERT INTO "table" ("a","b",...) VALUES (?1,?2,...)` for every column of
// the table, in the order of its rows.
std::string insertSql(std::string_view table);

// The key of one row of a several-row insert into groups, written into the
// statement's text rather than bound.
struct GroupRowKey {
  std::string_view skillGroup;  // 'easy', 'medium' or 'hard'
  bool multiplayer = false;
};

// `INSERT OR FAIL INTO "groups" (...) VALUES (?1,'easy',0,?2,...),(...)`: one
// row for each key, in order, each with the key's skill group and answer in
// the text and its other columns as parameters, numbered on from row to row
// in the table's column order. OR FAIL: a failing row stops the statement
// without undoing the rows before it (the caller's transaction undoes the
// WAD), so SQLite keeps no statement journal for it.
std::string insertGroupRowsSql(std::span<const GroupRowKey> keys);

}  // namespace maplog
