#include "history/sqlite_db.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace zelko::history {

SqliteDb::SqliteDb(const std::filesystem::path& file, std::string owner, Options options)
    : owner_(std::move(owner)) {
  if (options.create) {
    // Made here first, so that it is owner-only from its first byte; SQLite gives its WAL
    // companions the same permissions.
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
      throw HistoryError(SQLITE_CANTOPEN,
                         owner_ + "cannot open " + file.string() + ": " + std::strerror(errno));
    }
    ::close(fd);
  }
  sqlite3* db = nullptr;
  const int rc = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
  db_.reset(db);  // closed even when the open failed
  if (rc != SQLITE_OK) Fail(rc, "open");
  sqlite3_extended_result_codes(db, 1);
  // Several connections, of this process and others, share the file.
  sqlite3_busy_timeout(db, 5000);
  if (options.check) {
    sqlite3_stmt* check = nullptr;
    int code = sqlite3_prepare_v2(db, "PRAGMA quick_check(1)", -1, &check, nullptr);
    std::string verdict;
    if (code == SQLITE_OK) {
      code = sqlite3_step(check);
      if (code == SQLITE_ROW) {
        const auto* text = sqlite3_column_text(check, 0);
        verdict = text != nullptr ? reinterpret_cast<const char*>(text) : "";
        code = SQLITE_OK;
      } else {
        code = sqlite3_extended_errcode(db);
      }
    }
    sqlite3_finalize(check);
    if (code != SQLITE_OK) Fail(code, "check");
    if (verdict != "ok") throw HistoryError(SQLITE_CORRUPT, owner_ + "check: " + verdict);
  }
  if (options.wal) Exec("PRAGMA journal_mode=WAL");
  // In WAL mode NORMAL loses no committed transaction when the process dies, only when the
  // machine does, and spares a sync at every commit.
  Exec("PRAGMA synchronous=NORMAL");
}

void SqliteDb::Fail(int code, std::string_view what) const {
  const std::string message = db_ != nullptr ? sqlite3_errmsg(db_.get()) : sqlite3_errstr(code);
  throw HistoryError(code, owner_ + message + " (" + std::string(what.substr(0, 60)) + ")");
}

void SqliteDb::Exec(const char* sql) {
  char* error = nullptr;
  const int rc = sqlite3_exec(db_.get(), sql, nullptr, nullptr, &error);
  if (rc != SQLITE_OK) {
    const std::string message = error != nullptr ? error : sqlite3_errstr(rc);
    sqlite3_free(error);
    throw HistoryError(sqlite3_extended_errcode(db_.get()), owner_ + message);
  }
}

}  // namespace zelko::history
