#include "history/checkpointer.h"

#include <system_error>

namespace zelko::history {

Checkpointer::Checkpointer(const std::filesystem::path& file, int pages) : pages_(pages) {
  // The connection is used by this object's thread alone, and closed only after it is joined.
  if (sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) !=
      SQLITE_OK) {
    sqlite3_close_v2(db_);
    db_ = nullptr;
    return;
  }
  sqlite3_busy_timeout(db_, 5000);
  // A connection meets the WAL at its first read; a checkpoint on one that has read nothing
  // would find no WAL to copy.
  if (sqlite3_exec(db_, "PRAGMA synchronous=NORMAL; PRAGMA schema_version", nullptr, nullptr,
                   nullptr) != SQLITE_OK) {
    sqlite3_close_v2(db_);
    db_ = nullptr;
    return;
  }
  try {
    thread_ = std::thread([this] { Run(); });
  } catch (const std::system_error&) {
    sqlite3_close_v2(db_);
    db_ = nullptr;
  }
}

Checkpointer::~Checkpointer() {
  Stop();
  sqlite3_close_v2(db_);
}

void Checkpointer::Watch(sqlite3* writer) {
  if (!Active()) return;
  writer_ = writer;
  sqlite3_wal_autocheckpoint(writer, 0);
  sqlite3_wal_hook(writer, &Checkpointer::OnCommit, this);
}

int Checkpointer::OnCommit(void* self, sqlite3* /*db*/, const char* /*name*/, int pages) {
  static_cast<Checkpointer*>(self)->Committed(pages);
  return SQLITE_OK;
}

void Checkpointer::Committed(int pages) {
  if (pages < pages_) return;
  {
    std::lock_guard lock(mutex_);
    if (stopping_ || !Active()) return;
    due_ = true;
  }
  wake_.notify_one();
}

void Checkpointer::Settle() {
  std::unique_lock lock(mutex_);
  settled_.wait(lock, [this] { return (!due_ && !running_) || finished_ || !Active(); });
}

void Checkpointer::Stop() {
  if (writer_ != nullptr) {
    // The writer's commits would otherwise reach an object that is going; SQLite's own
    // checkpoint at its close copies what is left.
    sqlite3_wal_hook(writer_, nullptr, nullptr);
    writer_ = nullptr;
  }
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_one();
  if (thread_.joinable()) thread_.join();
}

int Checkpointer::Runs() const {
  std::lock_guard lock(mutex_);
  return runs_;
}

void Checkpointer::Run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return due_ || stopping_; });
    if (!due_) break;  // stopping, nothing asked for
    due_ = false;
    running_ = true;
    lock.unlock();
    // A failure (another process's checkpoint holding the lock, a reader still on old pages)
    // leaves the pages for the next one.
    sqlite3_wal_checkpoint_v2(db_, "main", SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    lock.lock();
    running_ = false;
    ++runs_;
    settled_.notify_all();
  }
  finished_ = true;
  settled_.notify_all();
}

}  // namespace zelko::history
