// The WAL copied back into the store's file off the committing thread: by the checkpointer
// alone over plain SQLite connections, then through the store, with a process killed as it
// writes.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "history/checkpointer.h"
#include "history/data_dir.h"
#include "history/history_store.h"
#include "history/snapshot_codec.h"
#include "history_fixture.h"
#include "support/temp_dir.h"

namespace zelko::history {
namespace {

using test::TempDir;
using testing::SampleFigures;

constexpr std::int64_t kNoon = 1'797'163'200;  // 2026-12-13 12:00:00 UTC

std::filesystem::path Wal(const std::filesystem::path& file) {
  std::filesystem::path wal = file;
  wal += "-wal";
  return wal;
}

std::uintmax_t WalSize(const std::filesystem::path& file) {
  std::error_code missing;
  const auto size = std::filesystem::file_size(Wal(file), missing);
  return missing ? 0 : size;
}

// A plain connection in WAL mode with SQLite's own checkpoints off: its WAL only grows.
class RawWriter {
 public:
  explicit RawWriter(const std::filesystem::path& file) {
    EXPECT_EQ(sqlite3_open(file.c_str(), &db_), SQLITE_OK);
    Exec("PRAGMA journal_mode=WAL");
    Exec("CREATE TABLE IF NOT EXISTS blobs(n INTEGER PRIMARY KEY, bytes BLOB)");
    sqlite3_wal_autocheckpoint(db_, 0);
  }
  ~RawWriter() { sqlite3_close(db_); }
  RawWriter(const RawWriter&) = delete;
  RawWriter& operator=(const RawWriter&) = delete;
  sqlite3* db() const { return db_; }
  void Exec(const std::string& sql) {
    ASSERT_EQ(sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK)
        << sqlite3_errmsg(db_) << " in " << sql;
  }
  // One commit of `pages` pages' worth of new rows.
  void Commit(int pages) {
    Exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
         std::to_string(pages) + ") INSERT INTO blobs(bytes) SELECT randomblob(4000) FROM n");
  }
  // What its own passive checkpoint finds: frames in the WAL, frames already copied.
  std::pair<int, int> Checkpoint() {
    int log = -1;
    int copied = -1;
    EXPECT_EQ(sqlite3_wal_checkpoint_v2(db_, "main", SQLITE_CHECKPOINT_PASSIVE, &log, &copied),
              SQLITE_OK);
    return {log, copied};
  }
  int Rows() {
    sqlite3_stmt* count = nullptr;
    int rows = -1;
    if (sqlite3_prepare_v2(db_, "SELECT COUNT(*) FROM blobs", -1, &count, nullptr) == SQLITE_OK &&
        sqlite3_step(count) == SQLITE_ROW) {
      rows = sqlite3_column_int(count, 0);
    }
    sqlite3_finalize(count);
    return rows;
  }

 private:
  sqlite3* db_ = nullptr;
};

TEST(Checkpointer, CopiesTheWalBackOnItsOwnThreadAndTheWalStartsOver) {
  TempDir temp("zelko-checkpoint");
  const auto file = temp.path() / "raw.sqlite";
  RawWriter writer(file);
  Checkpointer checkpointer(file, 40);
  ASSERT_TRUE(checkpointer.Active());
  checkpointer.Watch(writer.db());
  for (int i = 0; i < 60; ++i) {
    writer.Commit(10);
    checkpointer.Settle();
  }
  EXPECT_GE(checkpointer.Runs(), 10);
  // Copied back each time the WAL reached 40 pages, it never held much more; without the
  // checkpoints it would hold all 600 pages of rows (3 MB).
  EXPECT_LT(WalSize(file), 60U * 4200U);
  EXPECT_EQ(writer.Rows(), 600);
}

TEST(Checkpointer, BelowItsThresholdNoCheckpointRuns) {
  TempDir temp("zelko-checkpoint");
  const auto file = temp.path() / "raw.sqlite";
  RawWriter writer(file);
  Checkpointer checkpointer(file, 1000);
  checkpointer.Watch(writer.db());
  for (int i = 0; i < 5; ++i) writer.Commit(10);
  checkpointer.Settle();
  EXPECT_EQ(checkpointer.Runs(), 0);
  const auto [log, copied] = writer.Checkpoint();
  EXPECT_GE(log, 50);  // nothing was copied before the writer's own checkpoint
}

TEST(Checkpointer, StoppedWhileACheckpointRunsItFinishesItAndJoins) {
  // The stop comes at different moments of a long checkpoint (a WAL of 8 MB): before the
  // thread wakes, while it copies, after. Whichever, the stop waits for the copy asked for,
  // and the thread is gone when it returns.
  for (const int delayMs : {0, 1, 3, 10}) {
    TempDir temp("zelko-checkpoint");
    const auto file = temp.path() / "raw.sqlite";
    RawWriter writer(file);
    writer.Commit(2000);
    {
      Checkpointer checkpointer(file, 1);
      ASSERT_TRUE(checkpointer.Active());
      checkpointer.Committed(2000);
      std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
      checkpointer.Stop();
      EXPECT_EQ(checkpointer.Runs(), 1) << delayMs;
      checkpointer.Committed(2000);  // asks nothing of a stopped thread
      checkpointer.Settle();         // nor waits for one
      EXPECT_EQ(checkpointer.Runs(), 1) << delayMs;
    }
    const auto [log, copied] = writer.Checkpoint();
    EXPECT_GT(log, 2000) << delayMs;
    EXPECT_EQ(copied, log) << delayMs;  // every frame had been copied already
    EXPECT_EQ(writer.Rows(), 2000);
  }
}

TEST(Checkpointer, AWriterThatOutlivesItCommitsWithoutIt) {
  TempDir temp("zelko-checkpoint");
  const auto file = temp.path() / "raw.sqlite";
  RawWriter writer(file);
  {
    Checkpointer checkpointer(file, 5);
    checkpointer.Watch(writer.db());
    writer.Commit(10);
  }
  // Its commit hook is gone with it: these commits reach nothing freed.
  for (int i = 0; i < 3; ++i) writer.Commit(10);
  EXPECT_EQ(writer.Rows(), 40);
}

TEST(Checkpointer, WithoutAFileToConnectToItIsInactive) {
  TempDir temp("zelko-checkpoint");
  Checkpointer checkpointer(temp.path() / "no-such-folder" / "raw.sqlite", 1);
  EXPECT_FALSE(checkpointer.Active());
  checkpointer.Committed(100);
  checkpointer.Settle();
  EXPECT_EQ(checkpointer.Runs(), 0);
}

// A refresh of `matches` matches, each a whole snapshot whose figures tell its round and
// match apart.
void WriteRefresh(HistoryStore& store, int round, int matches) {
  store.Begin();
  for (int m = 0; m < matches; ++m) {
    const auto key = store.MatchKey({std::to_string(m), "", "13.12.2026", "", "", "", ""});
    store.AddSnapshot(key, kNoon + round, 0,
                      EncodeFigures(SampleFigures(round * matches + m), SnapshotFigures{}));
  }
  store.Commit();
}

// Every match holds exactly the rounds 0 to `rounds` - 1, each whole.
void ExpectRounds(HistoryStore& store, int rounds, int matches) {
  for (int m = 0; m < matches; ++m) {
    const auto key = store.FindMatch(std::to_string(m));
    ASSERT_TRUE(key) << m;
    const auto snapshots = store.Snapshots(*key);
    ASSERT_EQ(snapshots.size(), static_cast<std::size_t>(rounds)) << m;
    for (int r = 0; r < rounds; ++r) {
      const auto& snapshot = snapshots[static_cast<std::size_t>(r)];
      ASSERT_EQ(snapshot.time, kNoon + r) << m;
      ASSERT_EQ(snapshot.figures, SampleFigures(r * matches + m)) << m << " " << r;
    }
  }
}

TEST(StoreCheckpoint, TheWalStaysBoundedAndEverySnapshotIsReadBackAfterReopening) {
  TempDir temp("zelko-checkpoint");
  const auto file = temp.path() / kStoreFileName;
  constexpr int kMatches = 200;
  constexpr int kRounds = 80;
  std::uintmax_t largest = 0;
  {
    OpenedStore opened = HistoryStore::Open(file, kNoon);
    ASSERT_TRUE(opened.store);
    opened.store->SetCheckpointPages(50);
    for (int r = 0; r < kRounds; ++r) {
      WriteRefresh(*opened.store, r, kMatches);
      opened.store->SettleCheckpoint();
      largest = std::max(largest, WalSize(file));
    }
  }
  // The rounds write about 2700 pages to the WAL (11 MB when nothing copies them back); it
  // never held more than its threshold and a round (about 35 pages).
  EXPECT_LT(largest, 150U * 4200U);
  EXPECT_FALSE(std::filesystem::exists(Wal(file)));  // the close copied the rest and removed it
  OpenedStore reopened = HistoryStore::Open(file, kNoon);
  ASSERT_TRUE(reopened.store) << reopened.notice;
  ExpectRounds(*reopened.store, kRounds, kMatches);
}

TEST(StoreCheckpoint, ClosingRightAfterACommitThatWakesTheCheckpointIsClean) {
  TempDir temp("zelko-checkpoint");
  const auto file = temp.path() / kStoreFileName;
  constexpr int kMatches = 300;
  constexpr int kRounds = 12;
  for (int r = 0; r < kRounds; ++r) {
    OpenedStore opened = HistoryStore::Open(file, kNoon);
    ASSERT_TRUE(opened.store) << opened.notice;
    opened.store->SetCheckpointPages(1);
    WriteRefresh(*opened.store, r, kMatches);
    opened.store.reset();  // while the checkpoint the commit asked for is under way, or before
    EXPECT_FALSE(std::filesystem::exists(Wal(file))) << r;
  }
  OpenedStore reopened = HistoryStore::Open(file, kNoon);
  ASSERT_TRUE(reopened.store) << reopened.notice;
  EXPECT_TRUE(reopened.notice.empty()) << reopened.notice;
  ExpectRounds(*reopened.store, kRounds, kMatches);
}

TEST(StoreCheckpoint, AProcessKilledWhileWritingAndCheckpointingLeavesEveryCommittedRefresh) {
  TempDir temp("zelko-checkpoint");
  const auto file = temp.path() / kStoreFileName;
  constexpr int kMatches = 60;
  constexpr int kBeforeKill = 40;
  { ASSERT_TRUE(HistoryStore::Open(file, kNoon).store); }
  int committed[2];
  ASSERT_EQ(::pipe(committed), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(committed[0]);
    try {
      OpenedStore opened = HistoryStore::Open(file, kNoon);
      if (!opened.store) ::_exit(3);
      // A checkpoint after nearly every commit: the kill lands in one as often as not.
      opened.store->SetCheckpointPages(2);
      for (int r = 0; r < 5000; ++r) {
        WriteRefresh(*opened.store, r, kMatches);
        const int done = r + 1;
        if (::write(committed[1], &done, sizeof done) != sizeof done) ::_exit(4);
      }
      ::pause();
    } catch (...) {
      ::_exit(5);
    }
    ::_exit(0);
  }
  ::close(committed[1]);
  int reported = 0;
  while (reported < kBeforeKill) {
    int done = 0;
    ASSERT_EQ(::read(committed[0], &done, sizeof done), static_cast<ssize_t>(sizeof done));
    reported = done;
  }
  ASSERT_EQ(::kill(child, SIGKILL), 0);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status)) << status;
  // What the child committed before it was killed, as far as it got to say.
  for (int done = 0; ::read(committed[0], &done, sizeof done) == sizeof done;) reported = done;
  ::close(committed[0]);

  OpenedStore opened = HistoryStore::Open(file, kNoon);
  ASSERT_TRUE(opened.store) << opened.notice;
  EXPECT_TRUE(opened.notice.empty()) << opened.notice;
  // Every refresh it reported is there, and at most the one it was killed before reporting.
  const auto first = opened.store->Snapshots(*opened.store->FindMatch("0"));
  const int rounds = static_cast<int>(first.size());
  EXPECT_GE(rounds, reported);
  EXPECT_LE(rounds, reported + 1);
  ExpectRounds(*opened.store, rounds, kMatches);
}

}  // namespace
}  // namespace zelko::history
