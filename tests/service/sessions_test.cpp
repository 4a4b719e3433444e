// Sessions end: a login's session lasts a set time after its last use, and logins cannot grow
// the sessions table without bound.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <string>

#include "service_fixture.h"

namespace zelko_service {
namespace {

using testing::RunningService;
using testing::SmallDay;

constexpr std::int64_t kHour = 60 * 60;

// The session cookie of a fresh login, as a request sends it back.
httplib::Headers LogIn(const RunningService& running) {
  auto client = running.Client();
  auto result = client.Get("/login/zelko.php?login=demo&pass=demo");
  if (!result) return {};
  const std::string cookie = result->get_header_value("Set-Cookie");
  return {{"Cookie", cookie.substr(0, cookie.find(';'))}};
}

// The login the service stored with an analysis sent with these headers.
std::string LoginOfSignal(RunningService& running, const httplib::Headers& headers) {
  auto client = running.Client();
  auto result = client.Get("/bf/bffa.php?id=1", headers);
  if (!result || result->status != 200) return "<request failed>";
  const auto latest = running.Service().Signals().LatestSignals(1);
  return latest.empty() ? "<nothing stored>" : latest.front().login;
}

TEST(ServiceSessions, EndAfterTheirLifetimeUnusedAndArePrunedAtLogin) {
  std::atomic<std::int64_t> now = 1'700'000'000;
  ServiceOptions options = SmallDay();
  options.sessionLifetime = std::chrono::hours(12);
  options.now = [&now] { return now.load(); };
  RunningService running(options);

  const httplib::Headers first = LogIn(running);
  ASSERT_FALSE(first.empty());
  for (int i = 0; i < 49; ++i) LogIn(running);
  EXPECT_EQ(running.Service().Signals().SessionCount(), 50);

  // Used within its lifetime, a session lives on from that use.
  now += 11 * kHour;
  EXPECT_EQ(LoginOfSignal(running, first), "demo");
  now += 11 * kHour;
  EXPECT_EQ(LoginOfSignal(running, first), "demo");

  // The other 49 were last used 22 hours ago: the next login removes them.
  const httplib::Headers second = LogIn(running);
  EXPECT_EQ(running.Service().Signals().SessionCount(), 2);

  // Unused for longer than its lifetime, a session is over even before it is removed.
  now += 12 * kHour + 1;
  EXPECT_EQ(LoginOfSignal(running, first), "");
  EXPECT_EQ(LoginOfSignal(running, second), "");
  LogIn(running);
  EXPECT_EQ(running.Service().Signals().SessionCount(), 1);
}

TEST(ServiceSessions, TheTableKeepsOnlyTheMostRecentlyUsed) {
  Store store(":memory:", 100);
  for (int i = 0; i < 250; ++i) {
    store.AddSession("token" + std::to_string(i), "demo", 1000 + i, 12 * kHour);
  }
  EXPECT_EQ(store.SessionCount(), 100);
  EXPECT_EQ(store.SessionLogin("token249", 1250, 12 * kHour), "demo");
  EXPECT_EQ(store.SessionLogin("token150", 1250, 12 * kHour), "demo");
  EXPECT_EQ(store.SessionLogin("token149", 1250, 12 * kHour), "");
}

TEST(ServiceSessions, AFileFromBeforeSessionsEndedIsTakenOver) {
  const std::string path = ::testing::TempDir() + "/zelko-sessions-before.sqlite";
  std::remove(path.c_str());
  {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db,
                           "CREATE TABLE sessions (token TEXT PRIMARY KEY, login TEXT NOT NULL,"
                           " created TEXT NOT NULL DEFAULT (datetime('now')));"
                           "INSERT INTO sessions (token, login) VALUES ('old', 'demo');",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
  }
  Store store(path);
  EXPECT_EQ(store.SessionLogin("old", 1'700'000'000, 12 * kHour), "");
  store.AddSession("new", "demo", 1'700'000'000, 12 * kHour);
  EXPECT_EQ(store.SessionCount(), 1);
  std::remove(path.c_str());
}

}  // namespace
}  // namespace zelko_service
