/*
 * Wraps one SQLite connection and its prepared statements so that a failure to open, prepare, bind
 * or step is thrown as SqliteError. Database owns the connection; a Statement owns its compiled
 * statement and borrows the connection for error texts. Statements must therefore be gone before
 * their Database, as sqlite3_close refuses a connection that still has some. A statement is bound,
 * stepped while its rows are read, and reset before it is bound again.
 */
#include "maplog/sqlite_db.h"

#include <sqlite3.h>

#include <limits>

namespace maplog {
namespace {

[[noreturn]] void fail(sqlite3* db, int code) {
  // The low byte of an extended code is its primary code: 517 (SQLITE_BUSY_SNAPSHOT, 0x205) gives
  // 5, SQLITE_BUSY, so busy() can compare for equality.
  const int primary = code & 0xff;
  std::string what = db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(code);
  throw SqliteError(primary, what);
}

void check(sqlite3* db, int code) {
  if (code != SQLITE_OK) fail(db, code);
}

// SQLite takes these lengths as int. A larger size would turn negative in the cast, and SQLite
// reads a negative text length as "up to the first NUL".
int lengthOf(std::string_view bytes) {
  if (bytes.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
    throw SqliteError(SQLITE_TOOBIG, "string or blob too big");
  }
  return static_cast<int>(bytes.size());
}

}  // namespace

bool SqliteError::notADatabase() const { return code_ == SQLITE_NOTADB; }

bool SqliteError::busy() const { return code_ == SQLITE_BUSY; }

// Compiles only the first statement in the text, as no tail pointer is taken. When this throws,
// the destructor does not run, but SQLite has then left no statement to finalize.
Statement::Statement(sqlite3* db, std::string_view sql) : db_(db) {
  check(db_, sqlite3_prepare_v2(db_, sql.data(), lengthOf(sql), &stmt_, nullptr));
}

// The source is left with null, which sqlite3_finalize ignores, so the statement is finalized
// once.
Statement::Statement(Statement&& other) noexcept : db_(other.db_), stmt_(other.stmt_) { other.stmt_ = nullptr; }

Statement::~Statement() { sqlite3_finalize(stmt_); }

Statement& Statement::bind(int index, std::int64_t value) {
  check(db_, sqlite3_bind_int64(stmt_, index, value));
  return *this;
}

Statement& Statement::bind(int index, const std::optional<std::int64_t>& value) {
  return value ? bind(index, *value) : bindNull(index);
}

Statement& Statement::bindReal(int index, const std::optional<double>& value) {
  if (!value) return bindNull(index);
  check(db_, sqlite3_bind_double(stmt_, index, *value));
  return *this;
}

Statement& Statement::bindText(int index, std::string_view text) {
  // SQLITE_TRANSIENT makes SQLite copy the bytes before it returns, so the caller may free or
  // reuse its buffer at once.
  check(db_, sqlite3_bind_text(stmt_, index, text.data(), lengthOf(text), SQLITE_TRANSIENT));
  return *this;
}

Statement& Statement::bindStaticText(int index, std::string_view text) {
  check(db_, sqlite3_bind_text(stmt_, index, text.data(), lengthOf(text), SQLITE_STATIC));
  return *this;
}

Statement& Statement::bindText(int index, const std::optional<std::string>& text) {
  return text ? bindText(index, std::string_view(*text)) : bindNull(index);
}

Statement& Statement::bindBlob(int index, std::string_view bytes) {
  // A zero-length blob stays a blob (not NULL): its pointer must not be null.
  static const char kEmpty = 0;
  check(db_,
        sqlite3_bind_blob(stmt_, index, bytes.empty() ? &kEmpty : bytes.data(), lengthOf(bytes), SQLITE_TRANSIENT));
  return *this;
}

Statement& Statement::bindNull(int index) {
  check(db_, sqlite3_bind_null(stmt_, index));
  return *this;
}

bool Statement::step() {
  const int code = sqlite3_step(stmt_);
  if (code == SQLITE_ROW) return true;
  if (code == SQLITE_DONE) return false;
  // The statement's error is the connection's; reset keeps it readable.
  sqlite3_reset(stmt_);
  fail(db_, code);
}

void Statement::run() {
  while (step()) {
  }
  // Without this the next bind would fail with SQLITE_MISUSE, since a statement that has been
  // stepped takes no new values until it is reset.
  reset();
}

// The result is ignored because it only repeats the error of the last step, which step() has
// already thrown.
void Statement::reset() { sqlite3_reset(stmt_); }

int Statement::columnCount() const { return sqlite3_column_count(stmt_); }

bool Statement::isNull(int column) const { return sqlite3_column_type(stmt_, column) == SQLITE_NULL; }

std::int64_t Statement::integer(int column) const { return sqlite3_column_int64(stmt_, column); }

// Copies by length, so NUL bytes inside a value survive, and the copy outlasts the next step. NULL
// and a zero-length value both give an empty string; optionalText tells them apart.
std::string Statement::text(int column) const {
  const void* bytes = sqlite3_column_blob(stmt_, column);
  const int n = sqlite3_column_bytes(stmt_, column);
  return bytes == nullptr ? std::string() : std::string(static_cast<const char*>(bytes), static_cast<std::size_t>(n));
}

std::optional<std::string> Statement::optionalText(int column) const {
  if (isNull(column)) return std::nullopt;
  return text(column);
}

Database::Database(const std::string& path) {
  // SQLite counts its memory under a lock of its own at every allocation
  // (a row's values are allocations); nothing here reads the counts. The
  // setting is taken only before SQLite starts, once a process.
  static const int kNoMemoryStatus = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
  static_cast<void>(kNoMemoryStatus);
  // One thread at a time uses a connection, so SQLite need not lock one on
  // every call (a bind included).
  const int code =
      sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
  if (code != SQLITE_OK) {
    // The message belongs to the connection, so it is copied before the close frees it. The close
    // is needed here because a constructor that throws gets no destructor call.
    const std::string what = db_ != nullptr ? sqlite3_errmsg(db_) : sqlite3_errstr(code);
    sqlite3_close(db_);
    db_ = nullptr;
    throw SqliteError(code & 0xff, what);
  }
  sqlite3_extended_result_codes(db_, 0);
}

Database::~Database() { sqlite3_close(db_); }

void Database::exec(std::string_view sql) {
  // sqlite3_exec needs a terminating NUL, which a string_view does not promise. It stops at the
  // first failing statement; earlier ones keep their effect unless a transaction encloses them.
  const std::string text(sql);
  check(db_, sqlite3_exec(db_, text.c_str(), nullptr, nullptr, nullptr));
}

// Gives 0 when there is no row and also when the value is NULL.
std::int64_t Database::integerOf(std::string_view sql) {
  Statement statement(db_, sql);
  return statement.step() ? statement.integer(0) : 0;
}

std::int64_t Database::changes() const { return sqlite3_changes64(db_); }

std::int64_t Database::lastInsertRowid() const { return sqlite3_last_insert_rowid(db_); }

void Database::setBusyTimeout(int milliseconds) { check(db_, sqlite3_busy_timeout(db_, milliseconds)); }

// The captureless lambda serves as a C callback and finds the hook through this, so the object
// must stay at one address while registered.
void Database::onWalCommit(WalCommitHook hook, void* context) {
  walHook_ = hook;
  walContext_ = context;
  if (hook == nullptr) {
    sqlite3_wal_hook(db_, nullptr, nullptr);
    return;
  }
  sqlite3_wal_hook(
      db_,
      [](void* self, sqlite3*, const char*, int frames) {
        const auto* database = static_cast<const Database*>(self);
        database->walHook_(database->walContext_, frames);
        return SQLITE_OK;  // the commit is done whatever the hook did
      },
      this);
}

// A null name means every attached database. Failure is returned, not thrown, so a caller can
// simply try again later.
bool Database::checkpointPassively() {
  return sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr) == SQLITE_OK;
}

}  // namespace maplog
