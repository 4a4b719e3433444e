#pragma once

#include <sqlite3.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

namespace zelko::history {

// A failure of SQLite (its result code kept), which the caller turns into the history, or the
// record, being off.
class HistoryError : public std::runtime_error {
 public:
  HistoryError(int code, const std::string& what) : std::runtime_error(what), code_(code) {}
  int code() const { return code_; }

 private:
  int code_;
};

// One connection to the market history's file, closed when it goes. The history and the
// signal record each keep their own; each failure raises HistoryError, its message opened by
// the owner's name so that the user is told whose tables failed.
class SqliteDb {
 public:
  struct Options {
    // Makes the file, owner-only from its first byte, when it is missing.
    bool create = false;
    // Reads every page first: a damaged file is found at the start, not in the middle of a
    // day (HistoryError with SQLITE_CORRUPT when the check finds fault).
    bool check = false;
    // Puts the file in WAL mode, so that a reader never waits for a writer and a process
    // killed in a write leaves every committed transaction.
    bool wal = false;
  };

  // `owner` opens every failure's message ("signal record: "); empty for none.
  SqliteDb(const std::filesystem::path& file, std::string owner, Options options);
  SqliteDb(const SqliteDb&) = delete;
  SqliteDb& operator=(const SqliteDb&) = delete;

  sqlite3* Handle() const { return db_.get(); }
  void Exec(const char* sql);
  [[noreturn]] void Fail(int code, std::string_view what) const;

  std::int64_t LastInsertRowid() const { return sqlite3_last_insert_rowid(db_.get()); }
  int Changes() const { return sqlite3_changes(db_.get()); }
  bool InTransaction() const { return sqlite3_get_autocommit(db_.get()) == 0; }

 private:
  struct Close {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
  };
  std::string owner_;
  std::unique_ptr<sqlite3, Close> db_;
};

// A prepared statement of a connection, reset after each use. Texts and blobs are bound as
// they are, an empty one as empty: an empty view may have no data, which SQLite would take for
// NULL. A NULL read as text or blob is empty.
class SqliteStatement {
 public:
  SqliteStatement(const SqliteDb& db, const char* sql) : db_(db) {
    const int rc =
        sqlite3_prepare_v3(db.Handle(), sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt_, nullptr);
    if (rc != SQLITE_OK) db.Fail(rc, sql);
  }
  ~SqliteStatement() { sqlite3_finalize(stmt_); }
  SqliteStatement(const SqliteStatement&) = delete;
  SqliteStatement& operator=(const SqliteStatement&) = delete;

  SqliteStatement& Bind(int index, int value) {
    Check(sqlite3_bind_int(stmt_, index, value));
    return *this;
  }
  SqliteStatement& Bind(int index, std::int64_t value) {
    Check(sqlite3_bind_int64(stmt_, index, value));
    return *this;
  }
  SqliteStatement& Bind(int index, double value) {
    Check(sqlite3_bind_double(stmt_, index, value));
    return *this;
  }
  SqliteStatement& Bind(int index, std::string_view text) {
    Check(sqlite3_bind_text(stmt_, index, Bytes(text), Size(text), SQLITE_TRANSIENT));
    return *this;
  }
  SqliteStatement& BindBlob(int index, std::string_view bytes) {
    Check(sqlite3_bind_blob(stmt_, index, Bytes(bytes), Size(bytes), SQLITE_TRANSIENT));
    return *this;
  }
  // The bytes stay where they are until the statement is reset.
  SqliteStatement& BindStaticBlob(int index, std::string_view bytes) {
    Check(sqlite3_bind_blob(stmt_, index, Bytes(bytes), Size(bytes), SQLITE_STATIC));
    return *this;
  }

  // True while a row is there.
  bool Step() {
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    const int code = sqlite3_extended_errcode(db_.Handle());
    Reset();
    db_.Fail(code, "step");
  }
  void Run() {
    while (Step()) {
    }
    Reset();
  }
  void Reset() {
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
  }

  // A column of the row, as long as the row is there.
  std::int64_t Int(int column) const { return sqlite3_column_int64(stmt_, column); }
  double Real(int column) const { return sqlite3_column_double(stmt_, column); }
  std::string_view Text(int column) const {
    const auto* text = sqlite3_column_text(stmt_, column);
    if (text == nullptr) return "";
    return {reinterpret_cast<const char*>(text),
            static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column))};
  }
  std::string_view Blob(int column) const {
    const void* blob = sqlite3_column_blob(stmt_, column);
    if (blob == nullptr) return "";
    return {static_cast<const char*>(blob),
            static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column))};
  }

 private:
  static const char* Bytes(std::string_view bytes) { return bytes.empty() ? "" : bytes.data(); }
  static int Size(std::string_view bytes) { return static_cast<int>(bytes.size()); }
  void Check(int rc) {
    if (rc != SQLITE_OK) db_.Fail(rc, "bind");
  }

  const SqliteDb& db_;
  sqlite3_stmt* stmt_ = nullptr;
};

}  // namespace zelko::history
