// The store's faults, each caused for real: files that are not databases or are damaged, a
// folder that turns read-only, a full disk, a process killed in a write, two processes at once.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "grid/columns.h"
#include "history/data_dir.h"
#include "history/history_store.h"
#include "history/market_history.h"
#include "history/snapshot_codec.h"
#include "history_fixture.h"
#include "support/temp_dir.h"

namespace zelko::history {
namespace {

using test::TempDir;
using testing::FillBoard;
using testing::SampleFigures;
using testing::SmallDisk;

constexpr std::int64_t kNoon = 1'797'163'200;  // 2026-12-13 12:00:00 UTC

// Reads the whole file as raw bytes, so a moved-aside file can be compared byte for byte with what
// was written.
std::string ReadAll(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Only direct entries of dir are scanned, and only names that begin with the moved-aside prefix
// count, so an empty result means nothing was moved.
std::vector<std::filesystem::path> MovedAside(const std::filesystem::path& dir) {
  std::vector<std::filesystem::path> found;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    if (entry.path().filename().string().starts_with("market.sqlite.damaged-")) {
      found.push_back(entry.path());
    }
  }
  return found;
}

std::string QuickCheck(const std::filesystem::path& file) {
  sqlite3* db = nullptr;
  sqlite3_open(file.c_str(), &db);
  sqlite3_stmt* stmt = nullptr;
  std::string verdict = "no answer";
  if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &stmt, nullptr) == SQLITE_OK &&
      sqlite3_step(stmt) == SQLITE_ROW) {
    verdict = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
  }
  sqlite3_finalize(stmt);
  sqlite3_close(db);
  return verdict;
}

// A store of `count` committed snapshots of one match, each the difference from the one before.
void WriteChain(HistoryStore& store, const std::string& id, int count) {
  // seq carries the value AddSnapshot returned for the previous snapshot into the next call,
  // linking each snapshot to the one before; the first gets 0.
  std::int64_t seq = 0;
  for (int i = 0; i < count; ++i) {
    // One transaction per snapshot, so each of the count snapshots is committed on its own before
    // the next begins.
    store.Begin();
    const auto key = store.MatchKey({id, "", "13.12.2026", "", "", "", ""});
    // Round i encodes SampleFigures(i + 1) against the figures of the round before: round 0
    // against empty figures, round 1 encodes SampleFigures(2) against SampleFigures(1). Timestamps
    // step by one second from kNoon.
    seq = store.AddSnapshot(
        key, kNoon + i, seq,
        EncodeFigures(SampleFigures(i + 1), i == 0 ? SnapshotFigures{} : SampleFigures(i)));
    store.Commit();
  }
}

TEST(StoreFaults, AFileThatIsNotADatabaseIsMovedAsideAndANewStoreStarted) {
  TempDir temp{"zelko-history"};
  const auto file = temp.path() / kStoreFileName;
  // Five thousand 'x' bytes are not an SQLite header, and they are read back after the move to
  // show the file was moved unchanged.
  const std::string text(5000, 'x');
  std::ofstream(file) << text;
  OpenedStore opened = HistoryStore::Open(file, kNoon);
  ASSERT_TRUE(opened.store) << opened.notice;
  EXPECT_NE(opened.notice.find("was damaged; it was moved to"), std::string::npos) << opened.notice;
  const auto aside = MovedAside(temp.path());
  ASSERT_EQ(aside.size(), 1U);
  // The suffix of the moved name is built from the time passed to Open, as year, month, day, then
  // hour, minute, second.
  EXPECT_EQ(aside[0].filename(), "market.sqlite.damaged-20261213-120000");
  EXPECT_EQ(ReadAll(aside[0]), text);
  // The new store must take writes and give them back right after the move.
  WriteChain(*opened.store, "1", 2);
  EXPECT_EQ(opened.store->Snapshots(*opened.store->FindMatch("1")).size(), 2U);
}

TEST(StoreFaults, ADamagedDatabaseIsMovedAsideAndANewStoreStarted) {
  TempDir temp{"zelko-history"};
  const auto file = temp.path() / kStoreFileName;
  {
    OpenedStore opened = HistoryStore::Open(file, kNoon);
    ASSERT_TRUE(opened.store);
    // Four hundred snapshots grow the file past eight 4096-byte pages, as the next assertion
    // checks, so the garbage written from page 3 lands inside the file instead of extending it.
    WriteChain(*opened.store, "1", 400);
  }
  ASSERT_GT(std::filesystem::file_size(file), 8 * 4096U);
  {
    // Garbage over pages in the middle of the file: the header stays a database's.
    std::fstream out(file, std::ios::in | std::ios::out | std::ios::binary);
    // Writing starts at page 3, past the file header, and covers four pages with one fixed byte,
    // so the file still opens as a database and the damage shows only on reading.
    out.seekp(3 * 4096);
    const std::string garbage(4 * 4096, '\x5a');
    out.write(garbage.data(), static_cast<std::streamsize>(garbage.size()));
  }
  // Opening 61 seconds later makes the suffix end in 120101 instead of 120000, which shows the
  // name follows the time given to Open.
  OpenedStore opened = HistoryStore::Open(file, kNoon + 61);
  ASSERT_TRUE(opened.store) << opened.notice;
  EXPECT_NE(opened.notice.find("damaged"), std::string::npos) << opened.notice;
  ASSERT_EQ(MovedAside(temp.path()).size(), 1U);
  EXPECT_EQ(MovedAside(temp.path())[0].filename(), "market.sqlite.damaged-20261213-120101");
  // The new store starts empty: nothing of the damaged file's match is carried over.
  EXPECT_FALSE(opened.store->FindMatch("1"));
}

// Collects every text the history hands to its notice callback, so tests can count notices.
struct Notices {
  std::vector<std::string> seen;
  // The callback captures this, so the Notices object must outlive any history holding the
  // callback.
  MarketHistory::Notice Sink() {
    return [this](const std::string& text) { seen.push_back(text); };
  }
};

TEST(StoreFaults, AFolderThatCannotBeMadeTurnsTheHistoryOffWithOneNotice) {
  TempDir temp{"zelko-history"};
  // A plain file stands where the path expects a folder, so no folder can be created beneath it.
  std::ofstream(temp.path() / "plain-file") << "x";
  Notices notices;
  auto history = MarketHistory::Start({true, (temp.path() / "plain-file" / "zelko").string(), 30},
                                      kNoon, notices.Sink());
  EXPECT_FALSE(history->Active());
  ASSERT_EQ(notices.seen.size(), 1U);
  EXPECT_NE(notices.seen[0].find("Market history is off"), std::string::npos);
  GridTable rx("RX", RxColumns());
  GridTable live("LiveGrid", LiveGridColumns());
  FillBoard(rx, 3, 1);
  // Recording after the history is off must not raise a second notice.
  history->RecordBoard(rx, live, kNoon);
  EXPECT_EQ(notices.seen.size(), 1U);
  // The movement of the session goes on in memory.
  EXPECT_TRUE(history->Movement().Has("1000"));
}

// Records rounds of a changing board until the history turns off; gives the rounds recorded.
int RecordUntilOff(MarketHistory& history, int limit) {
  GridTable rx("RX", RxColumns());
  GridTable live("LiveGrid", LiveGridColumns());
  int round = 1;
  // The loop stops at limit or as soon as Active() turns false after a recording; round ends one
  // past the last round tried, so round - 1 counts every round tried, including the one during
  // which the history turned off.
  for (; round <= limit && history.Active(); ++round) {
    FillBoard(rx, 50, round);
    // Each round fills 50 rows from its own round number and is stamped 300 seconds after the one
    // before, so every round has new data to write.
    history.RecordBoard(rx, live, kNoon + 300 * round);
  }
  return round - 1;
}

TEST(StoreFaults, AReadOnlyFolderTurnsTheHistoryOffWithOneNotice) {
  TempDir temp{"zelko-history"};
  // 4 << 20 gives a 4194304-byte tmpfs, ample for the two rounds written before it turns
  // read-only.
  SmallDisk disk(temp.path() / "disk", 4 << 20);
  // Mounting needs privileges the test process may lack; without them the test is skipped, not
  // failed.
  if (!disk.Mounted()) GTEST_SKIP() << "this test may not mount a tmpfs";
  {
    Notices notices;
    auto history =
        MarketHistory::Start({true, (temp.path() / "disk").string(), 30}, kNoon, notices.Sink());
    ASSERT_TRUE(history->Active());
    // The inner block writes two rounds and ends that history before the file system is remounted,
    // so the later Start meets an existing store on a read-only disk.
    ASSERT_EQ(RecordUntilOff(*history, 2), 2);
  }
  // Read-only even for root: the file system itself.
  ASSERT_TRUE(disk.MakeReadOnly());
  Notices notices;
  auto history =
      MarketHistory::Start({true, (temp.path() / "disk").string(), 30}, kNoon, notices.Sink());
  // Start already finds the disk read-only; the three rounds after it must add no notice.
  EXPECT_FALSE(history->Active());
  GridTable rx("RX", RxColumns());
  GridTable live("LiveGrid", LiveGridColumns());
  for (int round = 1; round <= 3; ++round) {
    FillBoard(rx, 50, round);
    history->RecordBoard(rx, live, kNoon + 300 * round);
  }
  ASSERT_EQ(notices.seen.size(), 1U);
  EXPECT_NE(notices.seen[0].find("Market history is off"), std::string::npos) << notices.seen[0];
  // The notice must name the cause as well as saying the history is off.
  EXPECT_NE(notices.seen[0].find("Read-only"), std::string::npos) << notices.seen[0];
}

TEST(StoreFaults, AFullDiskTurnsTheHistoryOffWithOneNotice) {
  TempDir temp{"zelko-history"};
  // 160 << 10 gives 163840 bytes: room for some rounds of 50 rows, but far fewer than 1000.
  SmallDisk disk(temp.path() / "disk", 160 << 10);
  if (!disk.Mounted()) GTEST_SKIP() << "this test may not mount a tmpfs";
  Notices notices;
  auto history =
      MarketHistory::Start({true, (temp.path() / "disk").string(), 30}, kNoon, notices.Sink());
  ASSERT_TRUE(history->Active());
  const int rounds = RecordUntilOff(*history, 1000);
  EXPECT_LT(rounds, 1000);
  // Since the count includes the round that failed, more than one means at least one round was
  // written before the disk filled.
  EXPECT_GT(rounds, 1);
  ASSERT_EQ(notices.seen.size(), 1U);
  EXPECT_NE(notices.seen[0].find("full"), std::string::npos) << notices.seen[0];
}

TEST(StoreFaults, AStoreAtItsPageLimitTurnsTheHistoryOffWithOneNotice) {
  // The same as a full disk, where no tmpfs may be mounted: SQLite's own bound on the file.
  TempDir temp{"zelko-history"};
  OpenedStore opened = HistoryStore::Open(temp.path() / kStoreFileName, kNoon);
  ASSERT_TRUE(opened.store);
  // Caps the database at 30 pages, so a write past the cap fails with SQLite's full error as on a
  // full disk.
  opened.store->SetMaxPageCount(30);
  Notices notices;
  // Builds the history around the already opened store, without Start and its folder handling.
  MarketHistory history(std::move(opened.store), notices.Sink());
  const int rounds = RecordUntilOff(history, 1000);
  EXPECT_LT(rounds, 1000);
  ASSERT_EQ(notices.seen.size(), 1U);
  EXPECT_NE(notices.seen[0].find("full"), std::string::npos) << notices.seen[0];
}

TEST(StoreFaults, AProcessKilledInAWriteLeavesEveryCommittedSnapshot) {
  TempDir temp{"zelko-history"};
  const auto file = temp.path() / kStoreFileName;
  constexpr int kCommitted = 40;
  // The pipe lets the child tell the parent it is inside an open transaction, so the kill lands in
  // the middle of the write and not before it.
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(ready[0]);
    OpenedStore opened = HistoryStore::Open(file, kNoon);
    // Distinct exit codes tell the failures apart; _exit skips the exit handlers and test teardown
    // the child inherited from the parent.
    if (!opened.store) ::_exit(3);
    WriteChain(*opened.store, "1", kCommitted);
    opened.store->Begin();
    const auto key = opened.store->MatchKey({"2", "", "13.12.2026", "", "", "", ""});
    // Match "2" and all 5000 snapshots exist only in one uncommitted transaction; after the 2501st
    // the child signals and waits.
    for (int i = 0; i < 5000; ++i) {
      opened.store->AddSnapshot(key, kNoon, 0, EncodeFigures(SampleFigures(i), SnapshotFigures{}));
      if (i == 2500) {
        const char mark = 'w';
        if (::write(ready[1], &mark, 1) != 1) ::_exit(4);
        ::pause();  // killed here, in the middle of the transaction
      }
    }
    ::_exit(0);
  }
  ::close(ready[1]);
  char mark = 0;
  // Blocks until the child has written its mark.
  ASSERT_EQ(::read(ready[0], &mark, 1), 1);
  ::close(ready[0]);
  // SIGKILL cannot be caught, so the store gets no chance to roll back or close.
  ASSERT_EQ(::kill(child, SIGKILL), 0);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status));

  OpenedStore opened = HistoryStore::Open(file, kNoon);
  ASSERT_TRUE(opened.store) << opened.notice;
  // An empty notice shows the file left by the kill is opened normally and not treated as damaged.
  EXPECT_TRUE(opened.notice.empty()) << opened.notice;
  const auto snapshots = opened.store->Snapshots(*opened.store->FindMatch("1"));
  ASSERT_EQ(snapshots.size(), static_cast<std::size_t>(kCommitted));
  for (int i = 0; i < kCommitted; ++i) {
    // Each snapshot reads back as full figures: snapshot i holds SampleFigures(i + 1), as
    // WriteChain wrote them.
    EXPECT_EQ(snapshots[static_cast<std::size_t>(i)].figures, SampleFigures(i + 1)) << i;
  }
  // Match "2" was made only inside the killed transaction, so it must be gone.
  EXPECT_FALSE(opened.store->FindMatch("2"));
  // The store is closed before the check, so the raw check opens the file with no other connection
  // held.
  opened.store.reset();
  EXPECT_EQ(QuickCheck(file), "ok");
}

TEST(StoreFaults, TwoProcessesOnOneStoreKeepEveryWriteOfBoth) {
  TempDir temp{"zelko-history"};
  const auto file = temp.path() / kStoreFileName;
  { ASSERT_TRUE(HistoryStore::Open(file, kNoon).store); }
  constexpr int kEach = 150;
  std::vector<pid_t> children;
  for (const char* id : {"A", "B"}) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // An exception in a child becomes exit code 5 rather than unwinding through the test code
      // the child inherited.
      try {
        OpenedStore opened = HistoryStore::Open(file, kNoon);
        if (!opened.store) ::_exit(3);
        // Both children run their chains at the same time, each committing 150 transactions on the
        // shared file.
        WriteChain(*opened.store, id, kEach);
        ::_exit(0);
      } catch (...) {
        ::_exit(5);
      }
    }
    children.push_back(child);
  }
  for (const pid_t child : children) {
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
  }
  EXPECT_EQ(QuickCheck(file), "ok");
  OpenedStore opened = HistoryStore::Open(file, kNoon);
  ASSERT_TRUE(opened.store);
  for (const char* id : {"A", "B"}) {
    const auto snapshots = opened.store->Snapshots(*opened.store->FindMatch(id));
    ASSERT_EQ(snapshots.size(), static_cast<std::size_t>(kEach)) << id;
    // The last snapshot of each match equals SampleFigures(kEach), so each chain was kept to its
    // end.
    EXPECT_EQ(snapshots.back().figures, SampleFigures(kEach)) << id;
  }
}

}  // namespace
}  // namespace zelko::history
