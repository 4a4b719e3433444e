#include "history/sqlite_db.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "support/temp_dir.h"

namespace zelko::history {
namespace {

using test::TempDir;

// The connection and statement themselves, on a scratch table: each way of handing over an
// empty text or blob stores an empty value of its type, and a NULL reads as empty.
TEST(SqliteStatement, BindsEveryEmptyTextAsEmptyAndReadsNullAsEmpty) {
  TempDir temp("zelko-history");
  const auto file = temp.path() / "scratch.sqlite";
  SqliteDb db(file, "scratch: ", SqliteDb::Options{.create = true, .check = true, .wal = true});
  db.Exec("CREATE TABLE t(n INTEGER PRIMARY KEY, text, blob)");
  const std::string emptyString;
  const char emptyArray[1] = {};
  struct Case {
    const char* name;
    std::string_view bytes;
  };
  const std::vector<Case> cases{
      {"a default view", std::string_view{}},
      {"a view of an empty string", std::string_view(emptyString)},
      {"a view of no bytes of an array", std::string_view(emptyArray, 0)},
      {"a text", "Arsenal"},
  };
  SqliteStatement insert(db, "INSERT INTO t(n, text, blob) VALUES(?,?,?)");
  for (std::size_t i = 0; i < cases.size(); ++i) {
    insert.Bind(1, static_cast<std::int64_t>(i))
        .Bind(2, cases[i].bytes)
        .BindBlob(3, cases[i].bytes)
        .Run();
  }
  SqliteStatement read(db, "SELECT typeof(text), text, typeof(blob), blob FROM t ORDER BY n");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(read.Step());
    EXPECT_EQ(read.Text(0), "text");
    EXPECT_EQ(read.Text(1), c.bytes);
    EXPECT_EQ(read.Text(2), "blob");
    EXPECT_EQ(read.Blob(3), c.bytes);
  }
  EXPECT_FALSE(read.Step());
  read.Reset();

  SqliteStatement null(db, "SELECT NULL, NULL, NULL, NULL");
  ASSERT_TRUE(null.Step());
  EXPECT_EQ(null.Text(0), "");
  EXPECT_NE(null.Text(0).data(), nullptr);  // safe for anything that wants a C string
  EXPECT_EQ(null.Blob(1), "");
  EXPECT_EQ(null.Int(2), 0);
  EXPECT_DOUBLE_EQ(null.Real(3), 0.0);
  null.Reset();

  SqliteStatement figures(db, "SELECT ?1 + 1, ?2 * 2, ?3");
  figures.Bind(1, 41).Bind(2, 1.25).Bind(3, std::int64_t{1} << 40);
  ASSERT_TRUE(figures.Step());
  EXPECT_EQ(figures.Int(0), 42);
  EXPECT_DOUBLE_EQ(figures.Real(1), 2.5);
  EXPECT_EQ(figures.Int(2), std::int64_t{1} << 40);
  figures.Reset();

  // A failure names its owner and keeps SQLite's code.
  try {
    SqliteStatement broken(db, "SELECT * FROM missing");
    ADD_FAILURE() << "prepared a statement on a missing table";
  } catch (const HistoryError& error) {
    EXPECT_EQ(error.code() & 0xFF, SQLITE_ERROR);
    EXPECT_EQ(std::string_view(error.what()).substr(0, 9), "scratch: ");
  }
}

// A file that is missing is not made unless asked: the open fails with the owner's error, and
// the connection SQLite gave for the failed open is closed (the sanitizer builds see a leak).
TEST(SqliteDb, AMissingFileIsNotMadeUnlessAsked) {
  TempDir temp("zelko-history");
  const auto file = temp.path() / "missing.sqlite";
  try {
    SqliteDb db(file, "signal record: ", SqliteDb::Options{});
    ADD_FAILURE() << "opened a missing file";
  } catch (const HistoryError& error) {
    EXPECT_EQ(error.code() & 0xFF, SQLITE_CANTOPEN);
    EXPECT_EQ(std::string_view(error.what()).substr(0, 15), "signal record: ");
  }
  EXPECT_FALSE(std::filesystem::exists(file));
}

}  // namespace
}  // namespace zelko::history
