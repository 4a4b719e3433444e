// Empty texts in the market history's file: a match with no league or teams, an event with no
// figures. They are stored as '' (never NULL, which the columns refuse) and read back as "";
// a NULL that another writer left in such a column reads back as "" too.

#include <sqlite3.h>

#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "history/history_store.h"
#include "history/snapshot_codec.h"
#include "history_fixture.h"
#include "support/temp_dir.h"

namespace zelko::history {
namespace {

using test::TempDir;
using testing::SampleFigures;

constexpr std::int64_t kNoon = 1'797'163'200;

// A raw connection of the test's own, beside the store's.
class RawDb {
 public:
  explicit RawDb(const std::filesystem::path& file) {
    EXPECT_EQ(sqlite3_open(file.c_str(), &db_), SQLITE_OK);
  }
  ~RawDb() { sqlite3_close(db_); }
  RawDb(const RawDb&) = delete;
  RawDb& operator=(const RawDb&) = delete;

  void Exec(const char* sql) {
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db_, sql, nullptr, nullptr, &error), SQLITE_OK)
        << (error != nullptr ? error : "") << " in " << sql;
    sqlite3_free(error);
  }
  std::int64_t Scalar(const char* sql) {
    sqlite3_stmt* stmt = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db_, sql, -1, &stmt, nullptr), SQLITE_OK) << sqlite3_errmsg(db_);
    std::int64_t value = -1;
    if (sqlite3_step(stmt) == SQLITE_ROW) value = sqlite3_column_int64(stmt, 0);
    sqlite3_finalize(stmt);
    return value;
  }
  sqlite3* get() const { return db_; }

 private:
  sqlite3* db_ = nullptr;
};

// Every text of the identity but the ID and the date is empty; the ID is empty too in the
// second case, which FindMatch must still find when asked with an empty view that has no data.
struct EmptyCase {
  const char* name;
  MatchIdentity identity;
};

const std::vector<EmptyCase> kEmptyCases{
    {"no league, teams, my or kick-off", {"401", "", "13.12.2026", "", "", "", ""}},
    {"no ID either", {"", "", "13.12.2026", "", "", "", ""}},
};

TEST(HistoryEmptyTexts, AreStoredEmptyNotNullAndReadBackEmpty) {
  for (const EmptyCase& c : kEmptyCases) {
    SCOPED_TRACE(c.name);
    TempDir temp("zelko-history");
    const auto file = temp.path() / "market.sqlite";
    {
      OpenedStore opened = HistoryStore::Open(file, kNoon);
      ASSERT_TRUE(opened.store) << opened.notice;
      HistoryStore& store = *opened.store;
      store.Begin();
      const std::int64_t key = store.MatchKey(c.identity);
      store.AddSnapshot(key, kNoon, 0, EncodeFigures(SampleFigures(2), SnapshotFigures{}));
      // An empty view with no data behind it: SQLite takes a null pointer for NULL.
      store.AddEvent(key, kNoon + 10, EventKind::Goal, std::string_view{});
      store.Commit();
    }

    OpenedStore opened = HistoryStore::Open(file, kNoon);
    ASSERT_TRUE(opened.store) << opened.notice;
    HistoryStore& store = *opened.store;
    const auto key = store.FindMatch(c.identity.id.empty() ? std::string_view{}
                                                           : std::string_view(c.identity.id));
    ASSERT_TRUE(key);
    EXPECT_EQ(store.Identity(*key), c.identity);
    ASSERT_EQ(store.Snapshots(*key).size(), 1U);
    const auto events = store.Events(*key);
    ASSERT_EQ(events.size(), 1U);
    EXPECT_EQ(events[0].kind, EventKind::Goal);
    EXPECT_EQ(events[0].figures, "");
    int visited = 0;
    store.ForEachSnapshotSince(kNoon, [&](std::int64_t match, const MatchIdentity& identity,
                                          std::int64_t time, const SnapshotFigures& figures) {
      ++visited;
      EXPECT_EQ(match, *key);
      EXPECT_EQ(identity, c.identity);
      EXPECT_EQ(time, kNoon);
      EXPECT_EQ(figures, SampleFigures(2));
    });
    EXPECT_EQ(visited, 1);

    RawDb raw(file);
    EXPECT_EQ(raw.Scalar("SELECT COUNT(*) FROM matches WHERE my='' AND league='' AND home=''"
                         " AND away='' AND kickoff='' AND typeof(league)='text'"),
              1);
    EXPECT_EQ(raw.Scalar("SELECT COUNT(*) FROM events WHERE figures='' AND typeof(figures)='text'"),
              1);
  }
}

// The store's tables as an older writer may have made them, without the NOT NULL constraints,
// and a match whose texts it left NULL.
constexpr const char* kTablesWithoutConstraints =
    "CREATE TABLE matches(key INTEGER PRIMARY KEY, id TEXT, my TEXT, date TEXT, league TEXT,"
    " home TEXT, away TEXT, kickoff TEXT, UNIQUE(id, date));"
    "CREATE TABLE snapshots(seq INTEGER PRIMARY KEY, match INTEGER, time INTEGER, base INTEGER,"
    " figures BLOB);"
    "CREATE INDEX snapshots_first ON snapshots(match) WHERE base=0;"
    "CREATE TABLE events(seq INTEGER PRIMARY KEY, match INTEGER, time INTEGER, kind TEXT,"
    " figures TEXT);"
    "CREATE INDEX events_by_match ON events(match);"
    "PRAGMA user_version=1;"
    "INSERT INTO matches VALUES(1, '402', NULL, '13.12.2026', NULL, NULL, NULL, NULL);"
    "INSERT INTO events VALUES(1, 1, 1797163210, 'goal', NULL);";

TEST(HistoryEmptyTexts, ANullLeftInATextColumnReadsBackEmpty) {
  TempDir temp("zelko-history");
  const auto file = temp.path() / "market.sqlite";
  {
    RawDb raw(file);
    raw.Exec(kTablesWithoutConstraints);
    const std::string figures = EncodeFigures(SampleFigures(3), SnapshotFigures{});
    sqlite3_stmt* stmt = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(raw.get(), "INSERT INTO snapshots VALUES(1, 1, ?, 0, ?)", -1,
                                 &stmt, nullptr),
              SQLITE_OK);
    sqlite3_bind_int64(stmt, 1, kNoon);
    sqlite3_bind_blob(stmt, 2, figures.data(), static_cast<int>(figures.size()), SQLITE_STATIC);
    EXPECT_EQ(sqlite3_step(stmt), SQLITE_DONE);
    sqlite3_finalize(stmt);
    EXPECT_EQ(raw.Scalar("SELECT COUNT(*) FROM matches WHERE league IS NULL AND home IS NULL"), 1);
  }

  OpenedStore opened = HistoryStore::Open(file, kNoon);
  ASSERT_TRUE(opened.store) << opened.notice;
  HistoryStore& store = *opened.store;
  const MatchIdentity expected{"402", "", "13.12.2026", "", "", "", ""};
  const auto key = store.FindMatch("402");
  ASSERT_TRUE(key);
  EXPECT_EQ(store.Identity(*key), expected);
  const auto events = store.Events(*key);
  ASSERT_EQ(events.size(), 1U);
  EXPECT_EQ(events[0].figures, "");
  int visited = 0;
  store.ForEachSnapshotSince(kNoon, [&](std::int64_t, const MatchIdentity& identity, std::int64_t,
                                        const SnapshotFigures& figures) {
    ++visited;
    EXPECT_EQ(identity, expected);
    EXPECT_EQ(figures, SampleFigures(3));
  });
  EXPECT_EQ(visited, 1);
}

}  // namespace
}  // namespace zelko::history
