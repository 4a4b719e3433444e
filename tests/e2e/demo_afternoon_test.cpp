// zelko-cli against the real demo data service over a simulated afternoon: the service runs its
// clock at 600 simulated seconds per real second from 14:00, and the test hands zelko-cli the
// timer ticks of the seconds that have passed, so that the live and money refreshes come as
// often as they would for a user watching the afternoon. Along the way it follows the matches
// on RX, double-clicks the rows about to start or running, and at the end reads what the
// service stored in its SQLite file and shows on its status page. Every StrangeBet, BigBet and
// goal of the afternoon raises its alert once, and the heavy money bursts of the service raise
// a spike alert within one money refresh.

#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include "e2e/demo_run.h"
#include "support/child_process.h"

namespace zelko::e2e {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using namespace std::chrono_literals;
using test::ChildProcess;
using test::Finished;

constexpr int kStart = 14 * 60;  // simulated minutes
constexpr int kEnd = 18 * 60;    // the afternoon is over
constexpr auto kStep = 500ms;    // real time between two looks at the board: 5 minutes
constexpr int kRevisit = 3;      // looks between two reloads, and two analyses of a match

// RX columns the test reads (the board's own column table names them the same way).
constexpr int kId = 0;
constexpr int kMy = 1;
constexpr int kStatus = 73;
constexpr int kBookVerdict = 97;
constexpr int kMoneyVerdict = 98;
constexpr std::array<int, 3> kMoney1X2 = {29, 32, 35};  // the money on W1, X and W2
// SBX and LiveStatGrid columns.
constexpr int kSbxMy = 0;
constexpr int kSbxBet = 5;
constexpr int kStatEvent = 7;

// The 13 selections: the hidden RX column of each one's "REFERENCE>>MONEY>>ODDS>>" text and
// the label of a StrangeBet on it.
constexpr std::array<std::pair<int, const char*>, 13> kSelectionTexts{{{9, "WIN1"},
                                                                       {10, "DRAW"},
                                                                       {11, "WIN2"},
                                                                       {13, "O0.5"},
                                                                       {14, "U0.5"},
                                                                       {16, "O1.5"},
                                                                       {17, "U1.5"},
                                                                       {19, "O2.5"},
                                                                       {20, "U2.5"},
                                                                       {22, "O3.5"},
                                                                       {23, "U3.5"},
                                                                       {25, "O4.5"},
                                                                       {26, "U4.5"}}};

// The selections as the history names them, in the boards' order.
constexpr std::array<const char*, 13> kSelectionNames{"W1",   "X",    "W2",   "O0.5", "U0.5",
                                                      "O1.5", "U1.5", "O2.5", "U2.5", "O3.5",
                                                      "U3.5", "O4.5", "U4.5"};

std::string Text(const json& grid, int row, int column) {
  return grid["cells"][static_cast<std::size_t>(row)][static_cast<std::size_t>(column)]["text"]
      .get<std::string>();
}

// The selections of an RX row that an analysis must list as StrangeBets: money of at least
// 1000 and clearly above its market's regular money (the rounding edge is left out).
std::vector<std::string> ExpectedStrangeBets(const json& rx, int row) {
  std::vector<std::string> bets;
  for (const auto& [column, label] : kSelectionTexts) {
    const std::string text = Text(rx, row, column);
    const std::size_t first = text.find(">>");
    if (first == std::string::npos) continue;
    const double reference = std::strtod(text.c_str(), nullptr);
    const double money = std::strtod(text.c_str() + first + 2, nullptr);
    if (reference > 0 && money >= 1000 && money * 100 / reference > 100.5) bets.push_back(label);
  }
  return bets;
}

// What the service stored, read straight from its SQLite file.
struct StoredSignals {
  std::map<std::string, int> byPath;                    // "/bf/bffa.php" -> count
  std::map<std::string, std::vector<std::string>> ids;  // path -> its "my" or "id" values
  std::set<std::string> logins;
  long long total = 0;
};

StoredSignals ReadStore(const fs::path& file) {
  StoredSignals stored;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    ADD_FAILURE() << "cannot open " << file << ": " << (db ? sqlite3_errmsg(db) : "?");
    sqlite3_close(db);
    return stored;
  }
  const char* sql =
      "SELECT s.path, s.login, v.key, v.value FROM signals s "
      "LEFT JOIN signal_values v ON v.signal_id = s.id "
      "AND v.position = (SELECT MIN(position) FROM signal_values WHERE signal_id = s.id) "
      "ORDER BY s.id";
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK) {
    ADD_FAILURE() << "cannot read the signals: " << sqlite3_errmsg(db);
    sqlite3_close(db);
    return stored;
  }
  const auto column = [&](int i) {
    const unsigned char* text = sqlite3_column_text(statement, i);
    return text ? std::string(reinterpret_cast<const char*>(text)) : std::string();
  };
  while (sqlite3_step(statement) == SQLITE_ROW) {
    const std::string path = column(0);
    ++stored.byPath[path];
    ++stored.total;
    stored.logins.insert(column(1));
    // Every signal opens with the match it is about: "my" of an analysis, "id" of the others.
    stored.ids[path].push_back(column(3));
  }
  sqlite3_finalize(statement);
  sqlite3_close(db);
  return stored;
}

class DemoAfternoon : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("zelko-afternoon-" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "cwd");
    // A zelko-cli that died must fail the test, not end it through a write to its pipe.
    std::signal(SIGPIPE, SIG_IGN);
  }
  void TearDown() override {
    if (!HasFailure()) fs::remove_all(dir_);
  }

  // Reads zelko-cli's lines until the dump of `grid`; events on the way are kept.
  json ReadDump(ChildProcess& cli, const std::string& grid) {
    while (true) {
      const std::string line = cli.ReadLine(20s).value_or("");
      if (line.empty()) {
        ADD_FAILURE() << "no dump of " << grid << " from zelko-cli";
        return json();
      }
      json parsed = json::parse(line, nullptr, false);
      if (parsed.is_discarded()) {
        ADD_FAILURE() << "not JSON: " << line.substr(0, 200);
        continue;
      }
      if (parsed.value("grid", "") == grid) return parsed;
      if (parsed.value("event", "") == "alert") {
        alerts_.emplace_back(lookMinute_, std::move(parsed));
      } else if (parsed.contains("event")) {
        events_.push_back(std::move(parsed));
      }
    }
  }

  fs::path dir_;
  std::vector<json> events_;
  // The alert lines, each with the simulated minute of the look that read it.
  std::vector<std::pair<int, json>> alerts_;
  int lookMinute_ = kStart;
  json bursts_;
};

// The alerts the afternoon is watched with: the signals, every goal, and money of at least
// 500 within 5 minutes and 5 % of its market (again a minute later, so that no burst hides
// behind an earlier one's cooldown); nothing else.
std::string AfternoonAlerts() {
  return json{{"kinds",
               {{"strangebet", {{"enabled", true}}},
                {"bigbet", {{"enabled", true}}},
                {"goal", {{"enabled", true}, {"scope", "all"}}},
                {"kickoff", {{"enabled", false}}},
                {"fulltime", {{"enabled", false}}},
                {"spike",
                 {{"enabled", true},
                  {"amount", 500},
                  {"window_minutes", 5},
                  {"percent", 5},
                  {"cooldown_minutes", 1}}},
                {"move", {{"enabled", false}}},
                {"verdict", {{"enabled", false}}}}},
              {"rules", json::array()}}
      .dump(1);
}

TEST_F(DemoAfternoon, MatchesRunTheirCourseAndTheSignalsReachTheService) {
  const fs::path db = dir_ / "demo.sqlite";
  DemoService demo(db.string(), 12, kStart, dir_);
  ASSERT_TRUE(demo.Listening()) << "the demo service did not start: " << demo.Banner();
  const Steady::time_point started = demo.Started();

  CommandPipe commands(dir_ / "commands");
  const fs::path rules = dir_ / "alerts.json";
  {
    std::ofstream out(rules);
    out << AfternoonAlerts();
  }
  ChildProcess cli(ZELKO_CLI_PATH,
                   {"--service", demo.Host(), "--script", (dir_ / "commands").string(), "--alerts",
                    rules.string()},
                   (dir_ / "cwd").string(), {{"ZELKO_SERVICE", ""}});
  ASSERT_TRUE(commands.Connect(10s)) << "zelko-cli did not open its script";

  commands.Send("type loginedit demo\ntype passedit demo\nclick LOGIN\ndump form\ndump RX\n");
  {
    const std::string line = cli.ReadLine(20s).value_or("");
    const json form = json::parse(line, nullptr, false);
    ASSERT_TRUE(form.contains("form")) << "no form after the login: " << line.substr(0, 300);
    ASSERT_EQ(form["form"]["tabs"]["Page"]["active"], 1) << "the board did not open";
  }

  // Every status an ID showed on RX, in order, each change once.
  std::map<std::string, std::vector<std::string>> course;
  // The last status under which a match was analysed: a running match is analysed once.
  std::map<std::string, std::string> analysedAs;
  std::set<std::string> analysedMy;
  // (MY, selection) of the StrangeBets the analysed figures call for.
  std::set<std::pair<std::string, std::string>> expected;
  int analyses = 0;
  int bigBets = 0;  // analyses whose verdicts call for a BigBet
  int simMinute = kStart;
  int looks = 0;
  std::map<std::string, std::string> idOfMy;
  std::vector<int> lookMinutes;  // the simulated minute of each look after the first

  const auto look = [&](const json& rx) {
    ++looks;
    for (int row = 0; row < rx["rows"].get<int>(); ++row) {
      idOfMy[Text(rx, row, kMy)] = Text(rx, row, kId);
      std::vector<std::string>& seen = course[Text(rx, row, kId)];
      const std::string status = Text(rx, row, kStatus);
      if (seen.empty() || seen.back() != status) seen.push_back(status);
    }
  };
  look(ReadDump(cli, "RX"));

  while (simMinute < kEnd) {
    const DemoService::Look now = demo.LookAt(kStep * looks);
    simMinute = now.minute;
    lookMinute_ = simMinute;
    lookMinutes.push_back(simMinute);
    // The seconds of the monitor's own clock that have gone by since the last look.
    const long long ticks = now.ticks;
    // The money refresh shows the new figures, but the analysis reads the selection texts of
    // the last full load: now and then the bettor presses "Refresh".
    const bool reload = looks % kRevisit == 0;
    commands.Send("tick Timer1 " + std::to_string(ticks) + "\ntick Timer2 " +
                  std::to_string(ticks) + (reload ? "\nclick ar" : "") + "\ndump RX\n");
    const json rx = ReadDump(cli, "RX");
    ASSERT_TRUE(rx.contains("cells"));
    look(rx);

    // Double-click, as a bettor would: every running match once, every match of the day now
    // and then (each in its own turn, one in three looks), and at once any match whose money
    // has just run past its market's regular money.
    std::string clicks;
    std::vector<int> clicked;
    for (int row = 0; row < rx["rows"].get<int>(); ++row) {
      const std::string status = Text(rx, row, kStatus);
      const std::string id = Text(rx, row, kId);
      const std::string my = Text(rx, row, kMy);
      if (status != "SOON" && status != "LIVE") continue;
      const std::vector<std::string> strange = ExpectedStrangeBets(rx, row);
      const bool fresh = std::any_of(strange.begin(), strange.end(), [&](const std::string& bet) {
        return !expected.count({my, bet});
      });
      const bool due = status == "LIVE" ? analysedAs[id] != "LIVE"
                                        : std::stoll(id) % kRevisit == looks % kRevisit;
      if (!fresh && !due) continue;
      for (const std::string& bet : strange) expected.emplace(my, bet);
      analysedAs[id] = status;
      analysedMy.insert(my);
      clicks += "dblclick RX 0 " + std::to_string(row) + "\n";
      clicked.push_back(row);
      ++analyses;
    }
    if (!clicks.empty()) {
      commands.Send(clicks + "dump RX\n");
      const json analysed = ReadDump(cli, "RX");
      ASSERT_TRUE(analysed.contains("cells"));
      // Both verdicts of a match before kick-off agree, on 1X2 money above 1000: a BigBet.
      for (const int row : clicked) {
        const std::string verdict = Text(analysed, row, kBookVerdict);
        if (Text(analysed, row, kStatus) != "SOON" || verdict.empty() ||
            verdict != Text(analysed, row, kMoneyVerdict)) {
          continue;
        }
        long long money1x2 = 0;
        for (const int column : kMoney1X2)
          money1x2 += std::atoll(Text(analysed, row, column).c_str());
        if (money1x2 > 1000) ++bigBets;
      }
    }
  }

  commands.Send("dump SBX\ndump LiveStatGrid\n");
  const json sbx = ReadDump(cli, "SBX");
  const json stat = ReadDump(cli, "LiveStatGrid");
  commands.Close();
  const Finished cliDone = cli.Collect(20s);
  EXPECT_EQ(cliDone.exitCode, 0) << cliDone.err;
  for (const json& line : events_) ADD_FAILURE() << "unexpected event: " << line.dump();

  // Matches that kicked off this afternoon went the whole way on RX.
  int fullCourses = 0;
  int wentLive = 0;
  for (const auto& [id, seen] : course) {
    const auto soon = std::find(seen.begin(), seen.end(), "SOON");
    const auto live = std::find(soon, seen.end(), "LIVE");
    const auto finish = std::find(live, seen.end(), "FINISH");
    if (soon != seen.end() && live != seen.end()) ++wentLive;
    if (finish != seen.end()) ++fullCourses;
    // No status comes back once a match is over.
    if (std::find(seen.begin(), seen.end(), "FINISH") != seen.end()) {
      EXPECT_EQ(seen.back(), "FINISH") << "match " << id;
    }
  }
  EXPECT_GE(fullCourses, 10) << "matches seen going SOON, LIVE, FINISH";
  EXPECT_GE(wentLive, fullCourses);

  // Goals reached the live statistics grid.
  int goals = 0;
  for (int row = 0; row < stat["rows"].get<int>(); ++row) {
    const std::string event = Text(stat, row, kStatEvent);
    if (event.size() > 5 && event.compare(event.size() - 5, 5, " Goal") == 0) ++goals;
  }
  EXPECT_GE(goals, 10) << "goal lines in LiveStatGrid";

  // The analyses raised StrangeBets, each one listed once per match and selection.
  const int strangeBets = sbx["rows"].get<int>();
  EXPECT_GE(strangeBets, 5) << "StrangeBets in SBX after " << analyses << " analyses";
  std::set<std::pair<std::string, std::string>> listed;
  for (int row = 0; row < strangeBets; ++row) {
    EXPECT_TRUE(listed.emplace(Text(sbx, row, kSbxMy), Text(sbx, row, kSbxBet)).second)
        << "listed twice: " << Text(sbx, row, kSbxMy) << " " << Text(sbx, row, kSbxBet);
    EXPECT_TRUE(analysedMy.count(Text(sbx, row, kSbxMy))) << "StrangeBet of an unanalysed match";
  }
  for (const auto& [my, bet] : expected) {
    EXPECT_TRUE(listed.count({my, bet})) << "no StrangeBet " << bet << " for " << my;
  }
  EXPECT_GE(expected.size(), 5u) << "analysed figures calling for a StrangeBet";

  // The status page counts what was received, then the service stops and its file is read.
  std::string page;
  {
    httplib::Client client("127.0.0.1", demo.Port());
    client.set_connection_timeout(5);
    client.set_read_timeout(10);
    const auto reply = client.Get("/");
    ASSERT_TRUE(reply) << "no status page";
    EXPECT_EQ(reply->status, 200);
    page = reply->body;
    const auto bursts = client.Get("/demo/bursts");
    ASSERT_TRUE(bursts) << "no bursts";
    bursts_ = json::parse(bursts->body, nullptr, false);
    ASSERT_TRUE(bursts_.contains("bursts")) << bursts->body.substr(0, 200);
  }
  demo.Process().Terminate();
  const Finished serviceDone = demo.Process().Collect(10s);
  EXPECT_EQ(serviceDone.exitCode, 0) << serviceDone.err;

  StoredSignals stored = ReadStore(db);
  EXPECT_EQ(stored.byPath["/bf/bffa.php"], analyses) << "one stored analysis a double click";
  EXPECT_EQ(stored.byPath["/bf/sb.php"], strangeBets) << "one stored StrangeBet an SBX row";
  EXPECT_GE(bigBets, 1) << "analyses whose verdicts agree";
  EXPECT_GE(stored.byPath["/bf/bb.php"], bigBets) << "BigBets stored";
  for (const std::string& my : stored.ids["/bf/bffa.php"]) EXPECT_TRUE(analysedMy.count(my)) << my;
  std::set<std::string> sbxMy;
  for (const auto& entry : listed) sbxMy.insert(entry.first);
  for (const std::string& my : stored.ids["/bf/sb.php"]) EXPECT_TRUE(sbxMy.count(my)) << my;
  std::set<std::string> rxIds;
  for (const auto& entry : course) rxIds.insert(entry.first);
  for (const std::string& id : stored.ids["/bf/bb.php"]) {
    EXPECT_TRUE(rxIds.count(id)) << "BigBet of a match RX never had: " << id;
  }
  EXPECT_NE(page.find("Latest signals (" + std::to_string(stored.total) + " received)"),
            std::string::npos)
      << "the status page does not count the " << stored.total << " signals";

  // The alerts: one for every StrangeBet listed, BigBet sent and goal shown, and no more.
  std::multiset<std::pair<std::string, std::string>> strangeAlerts;
  std::multiset<std::string> bigBetAlerts;
  std::multiset<std::string> goalAlerts;
  std::map<std::pair<std::string, std::string>, std::vector<int>> spikeAlerts;
  for (const auto& [minute, alert] : alerts_) {
    for (const char* key : {"rule", "kind", "match", "selection", "text"}) {
      ASSERT_TRUE(alert.contains(key) && alert[key].is_string()) << alert.dump();
    }
    const std::string kind = alert["kind"];
    const std::string match = alert["match"];
    if (kind == "strangebet") {
      strangeAlerts.emplace(match, alert["selection"]);
    } else if (kind == "bigbet") {
      bigBetAlerts.insert(match);
    } else if (kind == "goal") {
      goalAlerts.insert(alert["text"].get<std::string>());
    } else if (kind == "spike") {
      spikeAlerts[{match, alert["selection"]}].push_back(minute);
    } else {
      ADD_FAILURE() << "an alert of a kind switched off: " << alert.dump();
    }
  }
  std::multiset<std::pair<std::string, std::string>> strangeListed;
  for (const auto& [my, bet] : listed) {
    const std::string label = bet == "WIN1"   ? "W1"
                              : bet == "DRAW" ? "X"
                              : bet == "WIN2" ? "W2"
                                              : bet;
    strangeListed.emplace(idOfMy[my], label);
  }
  EXPECT_EQ(strangeAlerts, strangeListed) << "one StrangeBet alert a StrangeBet listed";
  // A BigBet sent again for the same verdict is no new alert: compared as sets, each alert
  // on its own (match, selection).
  const std::set<std::string> bigBetsStored(stored.ids["/bf/bb.php"].begin(),
                                            stored.ids["/bf/bb.php"].end());
  EXPECT_EQ(std::set<std::string>(bigBetAlerts.begin(), bigBetAlerts.end()), bigBetsStored)
      << "a BigBet alert for every match a BigBet was sent for";
  std::set<std::pair<std::string, std::string>> bigBetKeys;
  for (const auto& [minute, alert] : alerts_) {
    if (alert["kind"] != "bigbet") continue;
    EXPECT_TRUE(bigBetKeys.emplace(alert["match"], alert["selection"]).second)
        << "a BigBet alert twice: " << alert.dump();
  }
  std::multiset<std::string> goalLines;
  for (int row = 0; row < stat["rows"].get<int>(); ++row) {
    const std::string event = Text(stat, row, kStatEvent);
    if (event.size() <= 5 || event.compare(event.size() - 5, 5, " Goal") != 0) continue;
    // "Home - Away: goal Scorer, 23' 0:1"
    goalLines.insert(Text(stat, row, 3) + " - " + Text(stat, row, 4) + ": goal " +
                     event.substr(0, event.size() - 5) + ", " + Text(stat, row, 6) + "' " +
                     Text(stat, row, 5));
  }
  EXPECT_EQ(goalAlerts, goalLines) << "one goal alert a goal";

  // Each heavy burst that reached the feed while the board was watched raised a spike alert
  // on its selection at the first or second look after it: within one money refresh.
  int heavyChecked = 0;
  for (const json& burst : bursts_["bursts"]) {
    if (burst["kind"] != "heavy") continue;
    const int minute = burst["minute"];
    const auto first = std::lower_bound(lookMinutes.begin(), lookMinutes.end(), minute);
    if (minute <= kStart + 5 || first == lookMinutes.end() || first + 1 == lookMinutes.end()) {
      continue;
    }
    if (!course.count(burst["id"])) continue;
    ++heavyChecked;
    const auto& at = spikeAlerts[{burst["id"], burst["selection"]}];
    EXPECT_TRUE(
        std::any_of(at.begin(), at.end(), [&](int m) { return m == *first || m == first[1]; }))
        << "no spike alert for the heavy burst " << burst.dump() << " at the looks of minutes "
        << *first << " and " << first[1];
  }
  EXPECT_GE(heavyChecked, 1) << "heavy bursts while the board was watched";

  const double realSeconds = std::chrono::duration<double>(Steady::now() - started).count();
  std::printf(
      "afternoon 14:00-18:00 in %.1f s: %zu matches on RX, %d went live, %d SOON->LIVE->FINISH, "
      "%d goal lines, %d analyses, %d StrangeBets, %d BigBets; stored: %d analyses, %d "
      "StrangeBets, "
      "%d BigBets (%lld signals); %zu alerts, %d heavy bursts each with its spike alert\n",
      realSeconds, course.size(), wentLive, fullCourses, goals, analyses, strangeBets, bigBets,
      stored.byPath["/bf/bffa.php"], stored.byPath["/bf/sb.php"], stored.byPath["/bf/bb.php"],
      stored.total, alerts_.size(), heavyChecked);
}

// The market history of the afternoon, recorded by zelko-cli in a data folder of the test's own
// and read back with `history` and `movers`: every goal LiveStatGrid listed is in its match's
// history at the minute and with the score the live feed gave, each match's opening odds are
// the odds the board first showed, and `movers` names a selection that a burst of the service
// (GET /demo/bursts) gave its money.
TEST_F(DemoAfternoon, TheHistoryHoldsTheGoalsTheOpeningsAndTheBursts) {
  const fs::path data = dir_ / "history";
  DemoService demo((dir_ / "demo.sqlite").string(), 7, kStart, dir_);
  ASSERT_TRUE(demo.Listening()) << "the demo service did not start: " << demo.Banner();

  CommandPipe commands(dir_ / "commands");
  ChildProcess cli(ZELKO_CLI_PATH,
                   {"--service", demo.Host(), "--data-dir", data.string(), "--script",
                    (dir_ / "commands").string()},
                   (dir_ / "cwd").string(), {{"ZELKO_SERVICE", ""}, {"ZELKO_DATA_DIR", ""}});
  ASSERT_TRUE(commands.Connect(10s)) << "zelko-cli did not open its script";
  commands.Send("type loginedit demo\ntype passedit demo\nclick LOGIN\ndump RX\n");
  const json first = ReadDump(cli, "RX");
  ASSERT_TRUE(first.contains("cells"));
  const int firstRows = first["rows"].get<int>();
  ASSERT_GE(firstRows, 50);

  // The afternoon, a look every five simulated minutes: the timers' seconds handed over.
  int looks = 0;
  std::set<std::string> live;  // matches seen LIVE on RX
  int lastLookMinute = kStart;
  for (int simMinute = kStart; simMinute < kEnd;) {
    ++looks;
    const DemoService::Look now = demo.LookAt(kStep * looks);
    simMinute = now.minute;
    lastLookMinute = simMinute;
    const long long ticks = now.ticks;
    commands.Send("tick Timer1 " + std::to_string(ticks) + "\ntick Timer2 " +
                  std::to_string(ticks) + "\ndump RX\n");
    const json rx = ReadDump(cli, "RX");
    ASSERT_TRUE(rx.contains("cells"));
    for (int row = 0; row < rx["rows"].get<int>(); ++row) {
      if (Text(rx, row, kStatus) == "LIVE") live.insert(Text(rx, row, kId));
    }
  }
  commands.Send("dump LiveStatGrid\n");
  const json stat = ReadDump(cli, "LiveStatGrid");
  commands.Close();
  const Finished cliDone = cli.Collect(20s);
  ASSERT_EQ(cliDone.exitCode, 0) << cliDone.err;

  json bursts;
  {
    httplib::Client client("127.0.0.1", demo.Port());
    client.set_connection_timeout(5);
    client.set_read_timeout(10);
    const auto reply = client.Get("/demo/bursts?since=14:00");
    ASSERT_TRUE(reply && reply->status == 200) << "no bursts from the service";
    bursts = json::parse(reply->body);
  }
  demo.Process().Terminate();
  demo.Process().Collect(10s);

  const auto run = [&](std::vector<std::string> args) {
    args.insert(args.begin(), {"--data-dir", data.string()});
    ChildProcess command(ZELKO_CLI_PATH, args, (dir_ / "cwd").string(), {{"ZELKO_DATA_DIR", ""}});
    const Finished done = command.Collect(20s);
    EXPECT_EQ(done.exitCode, 0) << done.err;
    std::vector<json> lines;
    std::size_t start = 0;
    while (start < done.out.size()) {
      const std::size_t end = done.out.find('\n', start);
      const std::string line = done.out.substr(start, end - start);
      start = end == std::string::npos ? done.out.size() : end + 1;
      if (line.empty()) continue;
      json parsed = json::parse(line, nullptr, false);
      EXPECT_FALSE(parsed.is_discarded()) << "not JSON: " << line;
      if (!parsed.is_discarded()) lines.push_back(std::move(parsed));
    }
    return lines;
  };

  // Goals: each match's goal lines of LiveStatGrid (minute and score, as the live feed gave
  // them) are its history's goal events, in the same order.
  std::map<std::string, std::vector<std::pair<std::string, std::string>>> listedGoals;
  for (int row = stat["rows"].get<int>() - 1; row >= 0; --row) {  // newest on top
    const std::string event = Text(stat, row, kStatEvent);
    if (event.size() <= 5 || event.compare(event.size() - 5, 5, " Goal") != 0) continue;
    listedGoals[Text(stat, row, 0)].emplace_back(Text(stat, row, 6), Text(stat, row, 5));
  }
  EXPECT_GE(listedGoals.size(), 5u) << "matches with goals this afternoon";
  int goalsChecked = 0;
  for (const auto& [id, goals] : listedGoals) {
    std::vector<std::pair<std::string, std::string>> stored;
    for (const json& line : run({"history", id, "--json"})) {
      if (line.value("event", "") != "goal") continue;
      stored.emplace_back(line["minute"].get<std::string>(), line["score"].get<std::string>());
    }
    EXPECT_EQ(stored, goals) << "the goals of match " << id;
    goalsChecked += static_cast<int>(goals.size());
  }
  EXPECT_GE(goalsChecked, 10);

  // Openings: the first snapshot of each match of the first board holds the odds it showed.
  int openings = 0;
  for (int row = 0; row < firstRows; row += 4) {
    const std::string id = Text(first, row, kId);
    const std::vector<json> lines = run({"history", id, "--json"});
    const auto snapshot = std::find_if(lines.begin(), lines.end(),
                                       [](const json& line) { return line.contains("odds"); });
    ASSERT_NE(snapshot, lines.end()) << "no snapshot of match " << id;
    for (std::size_t i = 0; i < kSelectionTexts.size(); ++i) {
      const std::string shown = Text(first, row, 27 + 3 * static_cast<int>(i));
      const json& stored = (*snapshot)["odds"][kSelectionNames[i]];
      if (shown.empty()) {
        EXPECT_TRUE(stored.is_null()) << id << " " << kSelectionNames[i];
        continue;
      }
      ASSERT_TRUE(stored.is_number()) << id << " " << kSelectionNames[i] << " shown " << shown;
      EXPECT_NEAR(stored.get<double>(), std::strtod(shown.c_str(), nullptr), 1e-9)
          << id << " " << kSelectionNames[i];
      ++openings;
    }
  }
  EXPECT_GE(openings, 100);

  // Movers: the selection with the most money added this afternoon took a burst of its own,
  // and what it was added holds that burst.
  const std::vector<json> movers = run({"movers", "--window", "600", "--top", "5", "--json"});
  ASSERT_FALSE(movers.empty());
  // Every burst after the first minute counts as the top mover's (one of the first minute may
  // be in the opening figures already); the money that must be in what it was added is that of
  // the bursts before the last money refresh, at most five minutes before the last look. A
  // loaded machine makes that look late, and a burst of the last minutes may be read or not.
  std::map<std::pair<std::string, std::string>, long long> burstMoney;
  for (const json& burst : bursts["bursts"]) {
    const int minute = burst["minute"].get<int>();
    if (minute <= kStart) continue;
    long long& money =
        burstMoney[{burst["id"].get<std::string>(), burst["selection"].get<std::string>()}];
    if (minute < lastLookMinute - 6) money += burst["amount"].get<long long>();
  }
  ASSERT_FALSE(burstMoney.empty()) << "no bursts this afternoon";
  const json& top = movers.front();
  const auto burst =
      burstMoney.find({top["match"].get<std::string>(), top["selection"].get<std::string>()});
  ASSERT_NE(burst, burstMoney.end()) << "the top mover had no burst: " << top.dump();
  EXPECT_GE(top["added"].get<long long>(), burst->second) << top.dump();
  for (const json& mover : movers) {
    std::printf("mover %s\n", mover.dump().c_str());
  }
  std::printf("history: %zu matches with goals (%d goals), %d opening odds, %zu bursts\n",
              listedGoals.size(), goalsChecked, openings, burstMoney.size());
}

}  // namespace
}  // namespace zelko::e2e
