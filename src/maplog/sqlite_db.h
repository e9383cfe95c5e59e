// The thin layer over SQLite's C API that the catalogue is written through:
// one connection, prepared statements, and every failure as an exception that
// carries SQLite's own reason. Nothing here knows the catalogue's tables.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace maplog {

class SqliteError : public std::runtime_error {
 public:
  SqliteError(int code, const std::string& what) : std::runtime_error(what), code_(code) {}
  int code() const { return code_; }  // SQLite's primary result code (SQLITE_FULL, SQLITE_BUSY, ...)
  bool notADatabase() const;          // the file is something else than a SQLite database
  bool busy() const;                  // another connection held the database longer than the busy timeout

 private:
  int code_;
};

class Statement {
 public:
  Statement(sqlite3* db, std::string_view sql);
  Statement(Statement&& other) noexcept;
  Statement& operator=(Statement&& other) = delete;
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  ~Statement();

  // Parameters are numbered from 1, as in SQL's ?1.
  Statement& bind(int index, std::int64_t value);
  Statement& bind(int index, const std::optional<std::int64_t>& value);
  Statement& bindReal(int index, const std::optional<double>& value);
  Statement& bindText(int index, std::string_view text);  // text already valid UTF-8
  Statement& bindText(int index, const std::string& text) { return bindText(index, std::string_view(text)); }
  Statement& bindText(int index, const std::optional<std::string>& text);
  // Text that lasts as long as the program (a name from a constexpr table):
  // SQLite keeps the pointer and makes no copy of its own for each row.
  Statement& bindStaticText(int index, std::string_view text);
  Statement& bindBlob(int index, std::string_view bytes);
  Statement& bindNull(int index);

  // True while there is a row to read; false once the statement is done.
  bool step();
  // Runs a statement that returns no rows, then makes it ready to run again.
  void run();
  // Ready to run again. The parameters keep their values: every caller binds
  // all of them before each run.
  void reset();

  // Columns are numbered from 0.
  int columnCount() const;
  bool isNull(int column) const;
  std::int64_t integer(int column) const;
  std::string text(int column) const;  // a text or a blob's bytes
  std::optional<std::string> optionalText(int column) const;

 private:
  sqlite3* db_;
  sqlite3_stmt* stmt_ = nullptr;
};

// A connection, to be used by one thread at a time.
class Database {
 public:
  // Opens (creating when missing) a database file. The path's bytes are taken
  // as they are.
  explicit Database(const std::string& path);
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;
  ~Database();

  void exec(std::string_view sql);  // one or more statements without parameters
  Statement prepare(std::string_view sql) { return Statement(db_, sql); }
  std::int64_t integerOf(std::string_view sql);  // the first column of the first row
  std::int64_t changes() const;                  // rows changed by the last statement
  std::int64_t lastInsertRowid() const;
  void setBusyTimeout(int milliseconds);

  // Called on the committing thread after each commit into the write-ahead
  // log, with the frames the log then holds, instead of SQLite's own
  // checkpoint once it holds 1,000 (the caller decides when to checkpoint).
  // The context must outlive the connection, or the hook be replaced (none:
  // no hook, and no checkpoint but the one as the connection closes).
  using WalCommitHook = void (*)(void* context, int frames);
  void onWalCommit(WalCommitHook hook, void* context);

  // A checkpoint that waits for nothing: it copies into the database what the
  // log holds that no reader still needs. False when it could not run (the
  // log busy with another checkpoint, a full disk): nothing is lost then,
  // the frames stay in the log.
  bool checkpointPassively();

 private:
  sqlite3* db_ = nullptr;
  WalCommitHook walHook_ = nullptr;
  void* walContext_ = nullptr;
};

}  // namespace maplog
