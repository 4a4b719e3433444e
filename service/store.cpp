/*
 * Keeps the service's signals and sessions in one SQLite file, with every public call serialised
 * on one mutex, and small helpers that prepare, bind, read and step statements and turn any SQLite
 * failure into std::runtime_error. The constructor creates the three tables when missing and gives
 * older session tables the last_used column and its index, so every later query can rely on them.
 * AddSignal writes a signal and its key/value rows in one transaction, and LatestSignals reads
 * them back newest first with the values in their stored order. Sessions are aged by the caller's
 * clock: AddSession prunes ended and surplus ones, and SessionLogin checks and refreshes one.
 */
#include "store.h"

#include <sqlite3.h>

#include <memory>
#include <stdexcept>

namespace zelko_service {
namespace {

// Lets a unique_ptr finalize a statement on every exit path, including an exception thrown halfway
// through a query.
struct StatementDeleter {
  void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementDeleter>;

// The -1 length makes SQLite read the SQL up to its terminating NUL; a compile error throws with
// the connection's message, so callers never receive a null statement.
Statement Prepare(sqlite3* db, const char* sql) {
  sqlite3_stmt* raw = nullptr;
  if (sqlite3_prepare_v2(db, sql, -1, &raw, nullptr) != SQLITE_OK) {
    throw std::runtime_error(std::string("sqlite: ") + sqlite3_errmsg(db));
  }
  return Statement(raw);
}

// Binds by byte length rather than up to a NUL, and SQLITE_TRANSIENT makes SQLite copy the bytes,
// so the string may go away before the step.
void Bind(sqlite3_stmt* s, int index, const std::string& text) {
  sqlite3_bind_text(s, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

// A NULL column comes back as an empty string, the same as stored empty text.
std::string Column(sqlite3_stmt* s, int index) {
  const unsigned char* text = sqlite3_column_text(s, index);
  if (text == nullptr) return {};
  return std::string(reinterpret_cast<const char*>(text),
                     static_cast<std::size_t>(sqlite3_column_bytes(s, index)));
}

// Only for statements that return no rows: any result other than SQLITE_DONE, a returned row
// included, throws.
void Step(sqlite3* db, sqlite3_stmt* s) {
  if (sqlite3_step(s) != SQLITE_DONE) {
    throw std::runtime_error(std::string("sqlite: ") + sqlite3_errmsg(db));
  }
}

}  // namespace

// SQLite can hand back a handle even when opening fails, so it is closed before throwing; a null
// handle means none could be allocated.
Store::Store(const std::string& path, long long maxSessions) : maxSessions_(maxSessions) {
  if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
      SQLITE_OK) {
    std::string message = db_ ? sqlite3_errmsg(db_) : "out of memory";
    sqlite3_close(db_);
    throw std::runtime_error("cannot open " + path + ": " + message);
  }
  // Waits up to 2000 ms for a lock held by another connection before a statement fails as busy.
  sqlite3_busy_timeout(db_, 2000);
  Execute(
      "CREATE TABLE IF NOT EXISTS signals ("
      " id INTEGER PRIMARY KEY AUTOINCREMENT,"
      " received TEXT NOT NULL DEFAULT (datetime('now')),"
      " clock TEXT NOT NULL, login TEXT NOT NULL, path TEXT NOT NULL);"
      "CREATE TABLE IF NOT EXISTS signal_values ("
      " signal_id INTEGER NOT NULL REFERENCES signals(id), position INTEGER NOT NULL,"
      " key TEXT NOT NULL, value TEXT NOT NULL, PRIMARY KEY (signal_id, position));"
      "CREATE TABLE IF NOT EXISTS sessions ("
      " token TEXT PRIMARY KEY, login TEXT NOT NULL,"
      " created TEXT NOT NULL DEFAULT (datetime('now')));");
  // Files written before sessions ended have no last use: theirs count as long ended.
  bool aged = false;
  {
    auto columns = Prepare(db_, "PRAGMA table_info(sessions)");
    while (sqlite3_step(columns.get()) == SQLITE_ROW)
      aged = aged || Column(columns.get(), 1) == "last_used";
  }
  // The added column defaults to 0, so rows of an older file look last used in 1970 and fall to
  // the next AddSession's prune.
  if (!aged) Execute("ALTER TABLE sessions ADD COLUMN last_used INTEGER NOT NULL DEFAULT 0");
  // Serves both the range delete of ended sessions and the last_used ordering of the surplus
  // delete.
  Execute("CREATE INDEX IF NOT EXISTS sessions_by_use ON sessions (last_used)");
}

Store::~Store() {
  sqlite3_close(db_);
}

// Runs one or more semicolon-separated statements that return nothing; SQLite allocates the error
// text, which is freed before throwing.
void Store::Execute(const char* sql) {
  char* error = nullptr;
  if (sqlite3_exec(db_, sql, nullptr, nullptr, &error) != SQLITE_OK) {
    std::string message = error ? error : "unknown error";
    sqlite3_free(error);
    throw std::runtime_error("sqlite: " + message);
  }
}

// The signal and all its values commit together or not at all: any throw inside rolls back and
// rethrows.
long long Store::AddSignal(const Signal& signal) {
  std::lock_guard lock(mutex_);
  Execute("BEGIN");
  try {
    auto insert = Prepare(db_, "INSERT INTO signals (clock, login, path) VALUES (?, ?, ?)");
    Bind(insert.get(), 1, signal.clock);
    Bind(insert.get(), 2, signal.login);
    Bind(insert.get(), 3, signal.path);
    Step(db_, insert.get());
    // The last inserted rowid is per connection; the held lock keeps another thread's insert from
    // landing in between.
    const long long id = sqlite3_last_insert_rowid(db_);
    auto value = Prepare(
        db_, "INSERT INTO signal_values (signal_id, position, key, value) VALUES (?, ?, ?, ?)");
    // position records request order so LatestSignals can restore it; resetting before each rebind
    // lets one prepared statement serve every pair.
    int position = 0;
    for (const auto& [key, text] : signal.values) {
      sqlite3_reset(value.get());
      sqlite3_bind_int64(value.get(), 1, id);
      sqlite3_bind_int(value.get(), 2, position++);
      Bind(value.get(), 3, key);
      Bind(value.get(), 4, text);
      Step(db_, value.get());
    }
    Execute("COMMIT");
    return id;
  } catch (...) {
    Execute("ROLLBACK");
    throw;
  }
}

// Two passes: first up to limit signal rows, newest id first, then each signal's values by
// position through one reused statement; in SQLite a negative limit means no limit.
std::vector<Signal> Store::LatestSignals(int limit) const {
  std::lock_guard lock(mutex_);
  std::vector<Signal> signals;
  auto select = Prepare(db_,
                        "SELECT id, received, clock, login, path FROM signals"
                        " ORDER BY id DESC LIMIT ?");
  sqlite3_bind_int(select.get(), 1, limit);
  while (sqlite3_step(select.get()) == SQLITE_ROW) {
    Signal s;
    s.id = sqlite3_column_int64(select.get(), 0);
    s.received = Column(select.get(), 1);
    s.clock = Column(select.get(), 2);
    s.login = Column(select.get(), 3);
    s.path = Column(select.get(), 4);
    signals.push_back(std::move(s));
  }
  auto values = Prepare(db_,
                        "SELECT key, value FROM signal_values WHERE signal_id = ?"
                        " ORDER BY position");
  for (Signal& s : signals) {
    sqlite3_reset(values.get());
    sqlite3_bind_int64(values.get(), 1, s.id);
    while (sqlite3_step(values.get()) == SQLITE_ROW) {
      s.values.emplace_back(Column(values.get(), 0), Column(values.get(), 1));
    }
  }
  return signals;
}

long long Store::SignalCount() const {
  std::lock_guard lock(mutex_);
  auto count = Prepare(db_, "SELECT count(*) FROM signals");
  // count(*) always returns a row, so the 0 applies only when the step fails.
  return sqlite3_step(count.get()) == SQLITE_ROW ? sqlite3_column_int64(count.get(), 0) : 0;
}

// Order matters: ended sessions go first, then the new one is written with last_used = now, then
// the cap trims; INSERT OR REPLACE gives a reused token the new login and time.
void Store::AddSession(const std::string& token, const std::string& login, std::int64_t now,
                       std::int64_t lifetime) {
  std::lock_guard lock(mutex_);
  // Ended means last used before now - lifetime: with now 10000 and lifetime 3600, rows last used
  // before 6400 are removed.
  auto ended = Prepare(db_, "DELETE FROM sessions WHERE last_used < ?");
  sqlite3_bind_int64(ended.get(), 1, now - lifetime);
  Step(db_, ended.get());
  auto insert =
      Prepare(db_, "INSERT OR REPLACE INTO sessions (token, login, last_used) VALUES (?, ?, ?)");
  Bind(insert.get(), 1, token);
  Bind(insert.get(), 2, login);
  sqlite3_bind_int64(insert.get(), 3, now);
  Step(db_, insert.get());
  // LIMIT -1 OFFSET n picks every row after the n most recently used, ties going to the larger
  // rowid, so at most maxSessions_ remain.
  auto surplus = Prepare(db_,
                         "DELETE FROM sessions WHERE token IN (SELECT token FROM sessions"
                         " ORDER BY last_used DESC, rowid DESC LIMIT -1 OFFSET ?)");
  sqlite3_bind_int64(surplus.get(), 1, maxSessions_);
  Step(db_, surplus.get());
}

// Uses the prune's boundary, so a session last used exactly now - lifetime still counts; a hit
// refreshes last_used, while a miss returns empty and changes nothing.
std::string Store::SessionLogin(const std::string& token, std::int64_t now, std::int64_t lifetime) {
  std::lock_guard lock(mutex_);
  auto select = Prepare(db_, "SELECT login FROM sessions WHERE token = ? AND last_used >= ?");
  Bind(select.get(), 1, token);
  sqlite3_bind_int64(select.get(), 2, now - lifetime);
  if (sqlite3_step(select.get()) != SQLITE_ROW) return {};
  std::string login = Column(select.get(), 0);
  auto use = Prepare(db_, "UPDATE sessions SET last_used = ? WHERE token = ?");
  sqlite3_bind_int64(use.get(), 1, now);
  Bind(use.get(), 2, token);
  Step(db_, use.get());
  return login;
}

long long Store::SessionCount() const {
  std::lock_guard lock(mutex_);
  auto count = Prepare(db_, "SELECT count(*) FROM sessions");
  return sqlite3_step(count.get()) == SQLITE_ROW ? sqlite3_column_int64(count.get(), 0) : 0;
}

}  // namespace zelko_service
