/*
 * Exercises the SQLite history store through its public calls and through ScalarOf's separate raw
 * connection: opening makes an owner-only folder and file stamped with the schema version, and the
 * data folder is resolved from an option or the environment. Writes follow one order throughout,
 * Begin, then MatchKey, AddSnapshot or AddEvent, then Commit or Rollback. Each snapshot's blob is
 * a difference from the figures of the snapshot named as its base, so the tests check that
 * sequence numbers, bases and order survive batching, rollback, reopening and pruning. Many checks
 * reopen the file after the first store has left its scope or been reset.
 */
#include "history/history_store.h"

#include <sys/stat.h>

#include <cstdlib>
#include <optional>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "history/data_dir.h"
#include "history/snapshot_codec.h"
#include "history_fixture.h"
#include "support/temp_dir.h"

namespace zelko::history {
namespace {

using test::TempDir;
using testing::SampleFigures;
using testing::ScalarOf;

// Serves both as the store's opening time and as the origin of every snapshot and event time
// below, in seconds; 86400 is one day.
constexpr std::int64_t kNoon = 1'797'163'200;  // a Sunday noon, UTC

// Only the id and the date vary, so two calls with the same arguments give equal identities, which
// the repeated MatchKey and the Identity comparison rely on.
MatchIdentity Match(const std::string& id, const std::string& date = "13.12.2026") {
  return {id, "my" + id, date, "Англия. Премьер-лига", "Arsenal", "Chelsea", "18:30"};
}

TEST(HistoryStore, MakesAnOwnerOnlyFileInAnOwnerOnlyFolder) {
  TempDir temp{"zelko-history"};
  const auto dir = temp.path() / "data" / "zelko";
  std::string error;
  ASSERT_TRUE(EnsurePrivateDir(dir, error)) << error;
  // The store takes the current time as well as the file.
  OpenedStore opened = HistoryStore::Open(dir / kStoreFileName, kNoon);
  ASSERT_TRUE(opened.store) << opened.notice;
  EXPECT_TRUE(opened.notice.empty());
  struct stat info {};
  ASSERT_EQ(::stat(dir.c_str(), &info), 0);
  // Masking with 0777 drops the file-type bits of st_mode and keeps only the permission bits.
  EXPECT_EQ(info.st_mode & 0777, 0700U);
  ASSERT_EQ(::stat((dir / kStoreFileName).c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600U);
  // Closes the store's connection before ScalarOf opens one of its own on the same file.
  opened.store.reset();
  EXPECT_EQ(ScalarOf(dir / kStoreFileName, "PRAGMA user_version"), HistoryStore::kSchemaVersion);
}

// Puts the environment variables back as they were.
class SavedEnvironment {
 public:
  // An unset variable is kept as nullopt, so that the destructor unsets it again instead of
  // setting it to an empty value.
  SavedEnvironment() {
    for (const char* name : kNames) {
      const char* value = std::getenv(name);
      saved_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
    }
  }
  // Runs when the test's scope ends, including when a failed ASSERT returns early.
  ~SavedEnvironment() {
    for (const auto& [name, value] : saved_) {
      if (value) {
        ::setenv(name, value->c_str(), 1);
      } else {
        ::unsetenv(name);
      }
    }
  }
  // Copies are deleted so that the saved values are put back by one object only.
  SavedEnvironment(const SavedEnvironment&) = delete;
  SavedEnvironment& operator=(const SavedEnvironment&) = delete;

 private:
  // The three variables that the folder test changes.
  static constexpr const char* kNames[] = {"ZELKO_DATA_DIR", "XDG_DATA_HOME", "HOME"};
  std::vector<std::pair<const char*, std::optional<std::string>>> saved_;
};

// The order shown is an explicit option, then ZELKO_DATA_DIR as given, then XDG_DATA_HOME with
// "zelko" appended, then HOME with ".local/share/zelko"; a relative XDG_DATA_HOME is passed over
// for HOME exactly as an unset one is.
TEST(HistoryStore, ResolvesTheDataFolderInOrder) {
  const SavedEnvironment saved;
  ::setenv("ZELKO_DATA_DIR", "/env/dir", 1);
  ::setenv("XDG_DATA_HOME", "/xdg", 1);
  ::setenv("HOME", "/home/user", 1);
  EXPECT_EQ(ResolveDataDir(std::string("/option")), "/option");
  EXPECT_EQ(ResolveDataDir(std::nullopt), "/env/dir");
  ::unsetenv("ZELKO_DATA_DIR");
  EXPECT_EQ(ResolveDataDir(std::nullopt), "/xdg/zelko");
  ::setenv("XDG_DATA_HOME", "relative", 1);
  EXPECT_EQ(ResolveDataDir(std::nullopt), "/home/user/.local/share/zelko");
  ::unsetenv("XDG_DATA_HOME");
  EXPECT_EQ(ResolveDataDir(std::nullopt), "/home/user/.local/share/zelko");
}

// A refresh stores its snapshots many rows a statement: across whole batches, a part batch, a
// read inside the transaction and a second transaction, every snapshot keeps its figures, its
// order and its sequence number, which the next one names as its base.
TEST(HistoryStore, SnapshotsStoredManyAStatementKeepTheirOrderAndTheirBases) {
  TempDir temp{"zelko-history"};
  const auto file = temp.path() / kStoreFileName;
  // With 150 = 2 × 64 + 22, a many-row statement here holds 64 snapshots.
  constexpr int kFirst = 150;  // two statements of many rows and 22 single ones
  constexpr int kSecond = 70;
  std::vector<std::int64_t> seqs;
  {
    OpenedStore opened = HistoryStore::Open(file, kNoon);
    ASSERT_TRUE(opened.store);
    HistoryStore& store = *opened.store;
    std::int64_t key = 0;
    // Snapshot i encodes SampleFigures(i + 1) as a difference from SampleFigures(i), or from empty
    // figures when i is 0, and names the previous sequence number as its base; for i = 3 the blob
    // holds the change from SampleFigures(3) to SampleFigures(4).
    const auto add = [&](int i) {
      const std::int64_t base = seqs.empty() ? 0 : seqs.back();
      seqs.push_back(store.AddSnapshot(
          key, kNoon + i, base,
          EncodeFigures(SampleFigures(i + 1), i == 0 ? SnapshotFigures{} : SampleFigures(i))));
    };
    store.Begin();
    key = store.MatchKey(Match("5"));
    for (int i = 0; i < kFirst; ++i) add(i);
    // The transaction reads what it has stored so far.
    ASSERT_EQ(store.Snapshots(key).size(), static_cast<std::size_t>(kFirst));
    store.Commit();
    store.Begin();
    for (int i = kFirst; i < kFirst + kSecond; ++i) add(i);
    store.Commit();
  }
  // AddSnapshot hands back a number even while its row is still waiting for a statement, and these
  // numbers run on by one across both transactions.
  for (std::size_t i = 1; i < seqs.size(); ++i) EXPECT_EQ(seqs[i], seqs[i - 1] + 1) << i;
  EXPECT_EQ(ScalarOf(file, "SELECT COUNT(*) FROM snapshots"), kFirst + kSecond);
  EXPECT_EQ(ScalarOf(file, "SELECT MAX(seq) FROM snapshots"), seqs.back());
  // The first store has left its scope, so this read goes through a fresh open of the file.
  OpenedStore opened = HistoryStore::Open(file, kNoon);
  ASSERT_TRUE(opened.store);
  const auto key = opened.store->FindMatch("5");
  ASSERT_TRUE(key);
  const auto snapshots = opened.store->Snapshots(*key);
  ASSERT_EQ(snapshots.size(), static_cast<std::size_t>(kFirst + kSecond));
  for (int i = 0; i < kFirst + kSecond; ++i) {
    // Each snapshot comes back in time order with its full figures, which needs every difference
    // in the chain applied in turn.
    EXPECT_EQ(snapshots[static_cast<std::size_t>(i)].time, kNoon + i) << i;
    EXPECT_EQ(snapshots[static_cast<std::size_t>(i)].figures, SampleFigures(i + 1)) << i;
  }
}

// Snapshots waiting for their statement go with a rolled-back transaction: none of them is
// stored, and the next transaction numbers on from what the file holds.
TEST(HistoryStore, ARolledBackTransactionStoresNoneOfItsSnapshots) {
  TempDir temp{"zelko-history"};
  const auto file = temp.path() / kStoreFileName;
  OpenedStore opened = HistoryStore::Open(file, kNoon);
  ASSERT_TRUE(opened.store);
  HistoryStore& store = *opened.store;
  store.Begin();
  const std::int64_t key = store.MatchKey(Match("6"));
  const std::int64_t first =
      store.AddSnapshot(key, kNoon, 0, EncodeFigures(SampleFigures(1), SnapshotFigures{}));
  store.Commit();
  store.Begin();
  // Some of these 100 snapshots are still waiting for their statement when the rollback comes.
  for (int i = 0; i < 100; ++i) {
    store.AddSnapshot(key, kNoon + 1 + i, 0, EncodeFigures(SampleFigures(2), SnapshotFigures{}));
  }
  store.Rollback();
  store.Begin();
  const std::int64_t next =
      store.AddSnapshot(key, kNoon + 500, first, EncodeFigures(SampleFigures(3), SampleFigures(1)));
  store.Commit();
  // The numbers handed out in the rolled-back transaction are used again, so the next snapshot
  // follows the last committed one.
  EXPECT_EQ(next, first + 1);
  const auto snapshots = store.Snapshots(key);
  ASSERT_EQ(snapshots.size(), 2U);
  EXPECT_EQ(snapshots[1].figures, SampleFigures(3));
}

// MatchKey returns the same key for an identity it has already stored, so the matches table ends
// with one row; the event's time falls between the two snapshots.
TEST(HistoryStore, KeepsAMatchOnceAndItsSnapshotsAndEventsInTimeOrder) {
  TempDir temp{"zelko-history"};
  const auto file = temp.path() / kStoreFileName;
  {
    OpenedStore opened = HistoryStore::Open(file, kNoon);
    ASSERT_TRUE(opened.store);
    HistoryStore& store = *opened.store;
    store.Begin();
    const std::int64_t key = store.MatchKey(Match("77"));
    EXPECT_EQ(store.MatchKey(Match("77")), key);
    const std::int64_t first =
        store.AddSnapshot(key, kNoon, 0, EncodeFigures(SampleFigures(1), SnapshotFigures{}));
    store.AddSnapshot(key, kNoon + 300, first, EncodeFigures(SampleFigures(2), SampleFigures(1)));
    store.AddEvent(key, kNoon + 200, EventKind::Goal, R"({"side":"home"})");
    store.Commit();
  }
  OpenedStore opened = HistoryStore::Open(file, kNoon);
  ASSERT_TRUE(opened.store);
  const auto key = opened.store->FindMatch("77");
  ASSERT_TRUE(key);
  EXPECT_EQ(opened.store->Identity(*key), Match("77"));
  const auto snapshots = opened.store->Snapshots(*key);
  ASSERT_EQ(snapshots.size(), 2U);
  EXPECT_EQ(snapshots[0].time, kNoon);
  EXPECT_EQ(snapshots[0].figures, SampleFigures(1));
  EXPECT_EQ(snapshots[1].figures, SampleFigures(2));
  const auto events = opened.store->Events(*key);
  ASSERT_EQ(events.size(), 1U);
  EXPECT_EQ(events[0].kind, EventKind::Goal);
  // The event's figures come back as the exact text that was stored.
  EXPECT_EQ(events[0].figures, R"({"side":"home"})");
  EXPECT_EQ(ScalarOf(file, "SELECT COUNT(*) FROM matches"), 1);
  EXPECT_FALSE(opened.store->FindMatch("78"));
}

TEST(HistoryStore, PrunesTheMatchesOfDaysPastTheKeptOnes) {
  TempDir temp{"zelko-history"};
  const auto file = temp.path() / kStoreFileName;
  OpenedStore opened = HistoryStore::Open(file, kNoon);
  ASSERT_TRUE(opened.store);
  HistoryStore& store = *opened.store;
  store.Begin();
  const auto old = store.MatchKey(Match("1", "01.11.2026"));
  const auto spanning = store.MatchKey(Match("2", "12.12.2026"));
  const auto recent = store.MatchKey(Match("3"));
  const std::string blob = EncodeFigures(SampleFigures(1), SnapshotFigures{});
  // The old match has only a snapshot and an event from 40 days back.
  store.AddSnapshot(old, kNoon - 40 * 86400, 0, blob);
  store.AddEvent(old, kNoon - 40 * 86400, EventKind::BigBet, "{}");
  // The spanning match has one snapshot before the cutoff, at 31 days, and one after it, at 29
  // days.
  const auto first = store.AddSnapshot(spanning, kNoon - 31 * 86400, 0, blob);
  store.AddSnapshot(spanning, kNoon - 29 * 86400, first,
                    EncodeFigures(SampleFigures(2), SampleFigures(1)));
  store.AddSnapshot(recent, kNoon, 0, blob);
  store.Commit();

  // The cutoff is 30 days before noon; only the old match has nothing on or after it, and Prune
  // returns 1 here, the one match removed.
  EXPECT_EQ(store.Prune(kNoon - 30 * 86400), 1);
  EXPECT_FALSE(store.FindMatch("1"));
  // A match with a snapshot inside the kept days keeps all of it, so its chain stays whole.
  ASSERT_TRUE(store.FindMatch("2"));
  const auto kept = store.Snapshots(*store.FindMatch("2"));
  ASSERT_EQ(kept.size(), 2U);
  EXPECT_EQ(kept[1].figures, SampleFigures(2));
  EXPECT_TRUE(store.FindMatch("3"));
  // The only event belonged to the pruned match and went with it.
  EXPECT_EQ(ScalarOf(file, "SELECT COUNT(*) FROM events"), 0);
  // A match entered after a prune gets a key of its own again.
  store.Begin();
  EXPECT_NE(store.MatchKey(Match("1", "01.11.2026")), old);
  store.Commit();
}

// A key made in a rolled-back transaction must not be handed out again: the later MatchKey gives a
// key that FindMatch returns after the commit, with the snapshot attached to it.
TEST(HistoryStore, ForgetsAMatchKeyOfATransactionRolledBack) {
  TempDir temp{"zelko-history"};
  OpenedStore opened = HistoryStore::Open(temp.path() / kStoreFileName, kNoon);
  ASSERT_TRUE(opened.store);
  HistoryStore& store = *opened.store;
  store.Begin();
  store.MatchKey(Match("5"));
  store.Rollback();
  store.Begin();
  const auto key = store.MatchKey(Match("5"));
  store.AddSnapshot(key, kNoon, 0, EncodeFigures(SampleFigures(1), SnapshotFigures{}));
  store.Commit();
  ASSERT_TRUE(store.FindMatch("5"));
  EXPECT_EQ(*store.FindMatch("5"), key);
  EXPECT_EQ(store.Snapshots(key).size(), 1U);
}

}  // namespace
}  // namespace zelko::history
