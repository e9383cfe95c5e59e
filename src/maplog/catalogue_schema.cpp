#include "maplog/catalogue_schema.h"

#include <array>
#include <stdexcept>
#include <vector>

#include "analysis/thing_table.h"

namespace maplog {
namespace {

// One row per run of maplog index, interrupted runs included.
// The CHECK constraints are written with OR, not IN: SQLite builds a
// temporary table for an IN list on every row it checks (a fifth of a first
// run's time when they were written with IN).
constexpr CatalogueColumn kRunsColumns[] = {
    {"id", "INTEGER PRIMARY KEY"}, {"started_ns", "INTEGER NOT NULL"},  // nanoseconds since 1970-01-01 UTC
    {"finished_ns", "INTEGER"},                                         // null while running or when interrupted
    {"new_files", "INTEGER"},      {"changed_files", "INTEGER"},       {"unchanged_files", "INTEGER"},
    {"removed_files", "INTEGER"},  {"failed_files", "INTEGER"},
};

// One row per file on disk that was read: a WAD file or an archive of WADs.
// What lets a later run leave it unopened: its size and modification time
// as they were when it was read, and whether every one of its WADs was stored.
constexpr CatalogueColumn kSourcesColumns[] = {
    {"id", "INTEGER PRIMARY KEY"},
    {"path", "TEXT NOT NULL"},               // bytes that are not UTF-8 shown as U+FFFD
    {"path_bytes", "BLOB NOT NULL UNIQUE"},  // the path's exact bytes
    {"kind", "TEXT NOT NULL CHECK (kind = 'wad' OR kind = 'archive')"},
    {"size", "INTEGER NOT NULL"},
    {"mtime_ns", "INTEGER NOT NULL"},
    {"run", "INTEGER NOT NULL REFERENCES runs (id)"},  // the run that last read it
    {"complete", "INTEGER NOT NULL CHECK (complete = 0 OR complete = 1)"},
};

// One row per WAD: a WAD file, or one WAD member of an archive.
constexpr CatalogueColumn kFilesColumns[] = {
    {"id", "INTEGER PRIMARY KEY"},
    {"source", "INTEGER NOT NULL REFERENCES sources (id) ON DELETE CASCADE"},
    {"path", "TEXT NOT NULL"},
    {"path_bytes", "BLOB NOT NULL"},
    {"member", "TEXT"},                 // null for a WAD file
    {"member_bytes", "BLOB NOT NULL"},  // empty for a WAD file
    {"size", "INTEGER"},                // the WAD's bytes (a member's unpacked size)
    {"mtime_ns", "INTEGER NOT NULL"},   // the file's (or its archive's) modification time
    {"md5", "TEXT"},
    {"sha1", "TEXT"},
    {"wad_type", "TEXT"},  // 'IWAD' or 'PWAD'
    {"lumps", "INTEGER"},
    {"notices", "TEXT NOT NULL"},     // a JSON array of the walk's notices
    {"error", "TEXT"},                // set when the WAD could not be read; then no levels
    {"indexed_at", "TEXT NOT NULL"},  // UTC, 'YYYY-MM-DDTHH:MM:SS.sssZ'
    {"run", "INTEGER NOT NULL REFERENCES runs (id)"},
};

constexpr CatalogueColumn kLevelsColumns[] = {
    {"id", "INTEGER PRIMARY KEY"},
    {"file", "INTEGER NOT NULL REFERENCES files (id) ON DELETE CASCADE"},
    {"position", "INTEGER NOT NULL"},  // 1 for the file's first level
    {"name", "TEXT"},                  // null for lumps before any level marker
    {"name_bytes", "BLOB"},
    {"format", "TEXT NOT NULL CHECK (format = 'doom' OR format = 'hexen' OR format = 'udmf')"},
    {"counted", "INTEGER NOT NULL CHECK (counted = 0 OR counted = 1)"},
    {"uncounted_reason", "TEXT"},
    // The figures below are null for a level that was not counted.
    {"exits", "INTEGER"},
    {"secret_exits", "INTEGER"},
    {"crushers", "INTEGER"},
    {"teleporters", "INTEGER"},
    // Boss things that count only in multiplayer games can make level ends,
    // so the ends are kept for both answers.
    {"ends", "INTEGER"},
    {"ends_multiplayer", "INTEGER"},
    {"secrets", "INTEGER"},
    {"damage_areas", "INTEGER"},
    {"reject_bytes", "INTEGER"},  // null too when the level has no REJECT lump
    // The same figures counted with Boom's and MBF21's additions (for a
    // Hexen-format or UDMF level, the figures above again).
    {"extended_exits", "INTEGER"},
    {"extended_secret_exits", "INTEGER"},
    {"extended_crushers", "INTEGER"},
    {"extended_teleporters", "INTEGER"},
    {"extended_ends", "INTEGER"},
    {"extended_ends_multiplayer", "INTEGER"},
    {"extended_secrets", "INTEGER"},
    {"extended_damage_areas", "INTEGER"},
};

// One row per counted level, skill group and multiplayer answer.
constexpr CatalogueColumn kGroupsFixedColumns[] = {
    {"level", "INTEGER NOT NULL REFERENCES levels (id) ON DELETE CASCADE"},
    {"skill_group", "TEXT NOT NULL CHECK (skill_group = 'easy' OR skill_group = 'medium' OR skill_group = 'hard')"},
    {"multiplayer", "INTEGER NOT NULL CHECK (multiplayer = 0 OR multiplayer = 1)"},  // multiplayer-only things counted
    {"monsters", "INTEGER NOT NULL"},
    {"health_percent", "INTEGER NOT NULL"},
    {"armor_percent", "INTEGER NOT NULL"},
    {"monster_total", "INTEGER"},    // null when time-based
    {"firepower_total", "INTEGER"},  // null unless ratio_kind is 'ratio'
    {"ratio", "REAL"},               // the report's four decimals; null unless ratio_kind is 'ratio'
    {"ratio_kind",
     "TEXT NOT NULL CHECK (ratio_kind = 'ratio' OR ratio_kind = 'time_based' OR ratio_kind = 'no_monsters')"},
};

constexpr std::size_t kGroupsColumnCount = std::size(kGroupsFixedColumns) + kThingColumns.size();

constexpr std::array<CatalogueColumn, kGroupsColumnCount> groupsColumnsTable() {
  std::array<CatalogueColumn, kGroupsColumnCount> columns{};
  std::size_t i = 0;
  for (const CatalogueColumn& c : kGroupsFixedColumns) columns[i++] = c;
  for (const ThingColumn& thing : kThingColumns) columns[i++] = {thing.name, "INTEGER NOT NULL"};
  return columns;
}

constexpr std::array<CatalogueColumn, kGroupsColumnCount> kGroupsColumns = groupsColumnsTable();

constexpr CatalogueTable kTables[] = {
    {"runs", kRunsColumns, "", ""},
    {"sources", kSourcesColumns, "", ""},
    {"files", kFilesColumns, ", UNIQUE (source, member_bytes)", ""},
    {"levels", kLevelsColumns, ", UNIQUE (file, position)", ""},
    {"groups", kGroupsColumns, ", UNIQUE (level, skill_group, multiplayer)", ""},
    // The groups counted by the extended rules whose counts differ from the
    // report's, in the same columns; the view extended_groups completes them.
    {"extended_groups_differing", kGroupsColumns, ", PRIMARY KEY (level, skill_group, multiplayer)", " WITHOUT ROWID"},
};

// Besides the keys above (which also serve the cascades from files to levels
// to groups): one index for each of the README's queries that needs one.
constexpr std::string_view kIndexes[] = {
    // the levels with most monsters in the hard group; partial, as each
    // index entry costs every insert, and the other groups are a scan away
    "CREATE INDEX groups_hard_by_monsters ON groups (monsters) WHERE skill_group = 'hard' AND multiplayer = 0",
    // the levels with a secret exit and no secret sector
    "CREATE INDEX levels_secret_exits ON levels (secrets) WHERE secret_exits > 0",
    // the WADs present more than once
    "CREATE INDEX files_by_md5 ON files (md5)",
    "CREATE INDEX files_by_sha1 ON files (sha1)",
};

// One row per counted level, group and multiplayer answer, with the main
// figures of the text output.
constexpr std::string_view kLevelStatsView =
    "CREATE VIEW level_stats AS SELECT"
    " f.id AS file_id, f.path, f.member, f.md5, l.id AS level_id, l.position, l.name AS level, l.format,"
    " g.skill_group, g.multiplayer, g.monsters, g.health_percent, g.armor_percent,"
    " g.monster_total, g.firepower_total, g.ratio, g.ratio_kind,"
    " g.\"YKE\" + g.\"RKE\" + g.\"BKE\" AS keys,"
    " l.exits, l.secret_exits, l.crushers, l.teleporters,"
    " CASE g.multiplayer WHEN 1 THEN l.ends_multiplayer ELSE l.ends END AS ends,"
    " l.secrets, l.damage_areas, l.reject_bytes"
    " FROM groups g JOIN levels l ON l.id = g.level JOIN files f ON f.id = l.file";

// Every group counted by the extended rules: the differing rows, and the
// report's own rows where the extended rules count the same (most levels:
// storing each group twice would double a first run's writing).
constexpr std::string_view kExtendedGroupsView =
    "CREATE VIEW extended_groups AS SELECT * FROM extended_groups_differing UNION ALL SELECT * FROM groups g"
    " WHERE NOT EXISTS (SELECT 1 FROM extended_groups_differing d WHERE d.level = g.level"
    " AND d.skill_group = g.skill_group AND d.multiplayer = g.multiplayer)";

const CatalogueTable& tableNamed(std::string_view name) {
  for (const CatalogueTable& table : kTables) {
    if (table.name == name) return table;
  }
  throw std::logic_error("no catalogue table " + std::string(name));
}

}  // namespace

std::span<const CatalogueTable> catalogueTables() { return kTables; }

std::span<const CatalogueColumn> groupsFixedColumns() { return kGroupsFixedColumns; }

std::string quotedName(std::string_view name) {
  std::string out = "\"";
  for (const char c : name) {
    if (c == '"') out.push_back('"');
    out.push_back(c);
  }
  out.push_back('"');
  return out;
}

std::string catalogueSchemaSql() {
  std::string sql;
  for (const CatalogueTable& table : kTables) {
    sql += "CREATE TABLE " + quotedName(table.name) + " (";
    for (std::size_t i = 0; i < table.columns.size(); ++i) {
      if (i > 0) sql += ", ";
      sql += quotedName(table.columns[i].name) + " " + std::string(table.columns[i].declaration);
    }
    sql += std::string(table.tail) + ")" + std::string(table.options) + ";\n";
  }
  for (const std::string_view index : kIndexes) sql += std::string(index) + ";\n";
  sql += std::string(kLevelStatsView) + ";\n";
  sql += std::string(kExtendedGroupsView) + ";\n";
  sql += "PRAGMA application_id = " + std::to_string(kCatalogueApplicationId) + ";\n";
  sql += "PRAGMA user_version = " + std::to_string(kCatalogueSchemaVersion) + ";\n";
  return sql;
}

std::string insertSql(std::string_view table) {
  const CatalogueTable& t = tableNamed(table);
  std::string names;
  std::string values;
  for (std::size_t i = 0; i < t.columns.size(); ++i) {
    if (i > 0) {
      names += ",";
      values += ",";
    }
    names += quotedName(t.columns[i].name);
    values += '?';
    values += std::to_string(i + 1);
  }
  return "INSERT INTO " + quotedName(t.name) + " (" + names + ") VALUES (" + values + ")";
}

std::string insertGroupRowsSql(std::span<const GroupRowKey> keys) {
  std::string names;
  for (const CatalogueColumn& column : kGroupsColumns) {
    if (!names.empty()) names += ",";
    names += quotedName(column.name);
  }
  std::string rows;
  int parameter = 0;
  for (const GroupRowKey& key : keys) {
    rows += rows.empty() ? "(" : ",(";
    for (std::size_t i = 0; i < kGroupsColumns.size(); ++i) {
      if (i > 0) rows += ",";
      const std::string_view name = kGroupsColumns[i].name;
      if (name == "skill_group") {
        rows += '\'';
        rows += key.skillGroup;
        rows += '\'';
      } else if (name == "multiplayer") {
        rows += key.multiplayer ? "1" : "0";
      } else {
        rows += '?';
        rows += std::to_string(++parameter);
      }
    }
    rows += ")";
  }
  return "INSERT OR FAIL INTO " + quotedName("groups") + " (" + names + ") VALUES " + rows;
}

}  // namespace maplog
