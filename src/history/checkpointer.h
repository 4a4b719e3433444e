#pragma once

#include <sqlite3.h>

#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <thread>

namespace zelko::history {

// Copies a WAL database's committed pages back into its file on a thread of its own, so that a
// commit never waits for it. SQLite's automatic checkpoint runs inside the commit that takes
// the WAL past its threshold: two syncs of the disk (4 to 20 ms each on a slow one) in the
// middle of a refresh the window is waiting for.
//
// The thread has its own connection to the file and runs PASSIVE checkpoints: they copy what
// no reader still needs and never wait for, nor hold up, a reader or a writer. Once a
// checkpoint has copied the whole WAL, the next write starts the WAL over from its beginning,
// so the WAL stays about the threshold's size.
class Checkpointer {
 public:
  static constexpr int kDefaultPages = 1000;  // SQLite's own automatic threshold

  // Connects to `file` (a database already in WAL mode) and starts the thread. Active() is
  // false when the connection cannot be made; nothing then runs.
  Checkpointer(const std::filesystem::path& file, int pages = kDefaultPages);
  // Stops the thread (see Stop) and takes itself off the writer it watches.
  ~Checkpointer();
  Checkpointer(const Checkpointer&) = delete;
  Checkpointer& operator=(const Checkpointer&) = delete;

  bool Active() const { return db_ != nullptr; }

  // Turns `writer`'s automatic checkpoint off and hears of its commits instead. Only one writer;
  // it must stay open as long as this watches it.
  void Watch(sqlite3* writer);
  // The threshold, set on the writer's thread.
  void SetPages(int pages) { pages_ = pages; }
  // A commit left `pages` pages in the WAL: wakes the thread when they reach the threshold.
  void Committed(int pages);
  // Waits until every checkpoint asked for so far has run.
  void Settle();
  // Lets a checkpoint that runs finish, runs the one still asked for, and joins the thread.
  // Committed() after it asks for nothing. Safe to call twice.
  void Stop();
  // How many checkpoints have run.
  int Runs() const;

 private:
  static int OnCommit(void* self, sqlite3* db, const char* name, int pages);
  void Run();

  int pages_;  // read and written on the writer's thread only
  sqlite3* db_ = nullptr;
  sqlite3* writer_ = nullptr;
  mutable std::mutex mutex_;
  std::condition_variable wake_;     // the thread waits here for a checkpoint to run
  std::condition_variable settled_;  // Settle() waits here for it to have run
  bool due_ = false;
  bool running_ = false;
  bool stopping_ = false;
  bool finished_ = false;  // the thread has ended
  int runs_ = 0;
  std::thread thread_;
};

}  // namespace zelko::history
