// The signal record against the real demo data service over a simulated afternoon and evening:
// zelko-cli follows the boards at 600 simulated seconds per real second, double-clicks the
// matches before and during play so that StrangeBets are listed and posted, and keeps its
// record in a data folder of the test's own. At the end every StrangeBet the service stored is
// in the record, graded by the final score the service's feed gave, and the hit rate
// `zelko-cli record` prints is the one counted from the service's file.

#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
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

constexpr int kStart = 14 * 60;
constexpr int kEnd = 21 * 60;
constexpr auto kStep = 500ms;  // five simulated minutes between two looks

// RX columns read here.
constexpr int kId = 0;
constexpr int kMy = 1;
constexpr int kScore = 72;
constexpr int kStatus = 73;

std::string Text(const json& grid, int row, int column) {
  return grid["cells"][static_cast<std::size_t>(row)][static_cast<std::size_t>(column)]["text"]
      .get<std::string>();
}

// A StrangeBet as the service stored it: the match's MY, the label and the odds.
struct StoredBet {
  std::string my;
  std::string bet;
  std::string odds;
};

std::vector<StoredBet> ReadStrangeBets(const fs::path& file) {
  std::vector<StoredBet> bets;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    ADD_FAILURE() << "cannot open " << file;
    sqlite3_close(db);
    return bets;
  }
  const char* sql =
      "SELECT s.id, v.key, v.value FROM signals s JOIN signal_values v ON v.signal_id = s.id"
      " WHERE s.path = '/bf/sb.php' ORDER BY s.id, v.position";
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK) {
    ADD_FAILURE() << "cannot read the signals: " << sqlite3_errmsg(db);
    sqlite3_close(db);
    return bets;
  }
  long long current = -1;
  while (sqlite3_step(statement) == SQLITE_ROW) {
    const long long id = sqlite3_column_int64(statement, 0);
    if (id != current) {
      bets.emplace_back();
      current = id;
    }
    const std::string key = reinterpret_cast<const char*>(sqlite3_column_text(statement, 1));
    const std::string value = reinterpret_cast<const char*>(sqlite3_column_text(statement, 2));
    if (key == "id") bets.back().my = value;
    if (key == "bet") bets.back().bet = value;
    if (key == "kf") bets.back().odds = value;
  }
  sqlite3_finalize(statement);
  sqlite3_close(db);
  return bets;
}

// Whether the StrangeBet label wins at home:away, worked out here on its own.
bool Wins(const std::string& bet, int home, int away) {
  if (bet == "WIN1") return home > away;
  if (bet == "DRAW") return home == away;
  if (bet == "WIN2") return home < away;
  const double line = std::stod(bet.substr(1));
  return bet[0] == 'O' ? home + away > line : home + away < line;
}

std::string RecordSelection(const std::string& bet) {
  if (bet == "WIN1") return "W1";
  if (bet == "DRAW") return "X";
  if (bet == "WIN2") return "W2";
  return bet;
}

std::vector<json> JsonLines(const std::string& text) {
  std::vector<json> lines;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty()) lines.push_back(json::parse(line));
  }
  return lines;
}

TEST(RecordAfternoon, EveryStrangeBetIsGradedByTheServicesFinalScore) {
  const fs::path dir = fs::temp_directory_path() / ("zelko-record-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "cwd");
  fs::create_directories(dir / "data");
  std::signal(SIGPIPE, SIG_IGN);

  const fs::path db = dir / "demo.sqlite";
  DemoService demo(db.string(), 26, kStart, dir);
  ASSERT_TRUE(demo.Listening()) << "the demo service did not start: " << demo.Banner();

  CommandPipe commands(dir / "commands");
  ChildProcess cli(ZELKO_CLI_PATH,
                   {"--service", demo.Host(), "--data-dir", (dir / "data").string(), "--script",
                    (dir / "commands").string()},
                   (dir / "cwd").string(), {{"ZELKO_SERVICE", ""}});
  ASSERT_TRUE(commands.Connect(10s)) << "zelko-cli did not open its script";
  commands.Send("type loginedit demo\ntype passedit demo\nclick LOGIN\n");

  std::map<std::string, std::string> idOfMy;
  std::map<std::string, std::string> finalScore;  // ID -> "2:1 (1:0)" as the feed gave it
  const auto readRx = [&]() -> json {
    while (true) {
      const std::string line = cli.ReadLine(20s).value_or("");
      if (line.empty()) return json();
      json parsed = json::parse(line, nullptr, false);
      if (!parsed.is_discarded() && parsed.value("grid", "") == "RX") return parsed;
    }
  };
  int looks = 0;
  int simMinute = kStart;
  while (simMinute < kEnd) {
    const DemoService::Look now = demo.LookAt(kStep * looks);
    simMinute = now.minute;
    const long long ticks = now.ticks;
    commands.Send("tick Timer1 " + std::to_string(ticks) + "\ntick Timer2 " +
                  std::to_string(ticks) + (looks % 3 == 0 ? "\nclick ar" : "") + "\ndump RX\n");
    const json rx = readRx();
    ASSERT_TRUE(rx.contains("cells")) << "no dump of RX";
    std::string clicks;
    for (int row = 0; row < rx["rows"].get<int>(); ++row) {
      const std::string id = Text(rx, row, kId);
      idOfMy[Text(rx, row, kMy)] = id;
      const std::string status = Text(rx, row, kStatus);
      const std::string score = Text(rx, row, kScore);
      if (status == "FINISH" && score.find('(') != std::string::npos) finalScore[id] = score;
      // Every match before and during play is analysed every other look: StrangeBets come
      // of the analyses, and a loaded machine makes fewer looks.
      if ((status == "SOON" || status == "LIVE") && std::stoll(id) % 2 == looks % 2) {
        clicks += "dblclick RX 0 " + std::to_string(row) + "\n";
      }
    }
    if (!clicks.empty()) commands.Send(clicks);
    ++looks;
  }
  commands.Close();
  const Finished cliDone = cli.Collect(30s);
  ASSERT_EQ(cliDone.exitCode, 0) << cliDone.err;
  demo.Process().Terminate();
  EXPECT_EQ(demo.Process().Collect(10s).exitCode, 0);

  // The record, as `zelko-cli record` prints it.
  const auto record = [&](std::vector<std::string> args) {
    std::vector<std::string> all{"--data-dir", (dir / "data").string(), "record", "--json"};
    all.insert(all.end(), args.begin(), args.end());
    ChildProcess child(ZELKO_CLI_PATH, all, (dir / "cwd").string(), {{"ZELKO_SERVICE", ""}});
    const Finished done = child.Collect(30s);
    EXPECT_EQ(done.exitCode, 0) << done.err;
    return JsonLines(done.out);
  };
  std::map<std::pair<std::string, std::string>, json> recorded;  // (ID, selection) -> signal
  for (json& signal : record({"--signals"})) {
    if (signal["kind"] != "strangebet") continue;
    std::pair key{signal["match"].get<std::string>(), signal["selection"].get<std::string>()};
    recorded[std::move(key)] = std::move(signal);
  }

  const std::vector<StoredBet> stored = ReadStrangeBets(db);
  ASSERT_GE(stored.size(), 5u) << "StrangeBets the service stored";
  int won = 0;
  int lost = 0;
  int graded = 0;
  for (const StoredBet& bet : stored) {
    const auto id = idOfMy.find(bet.my);
    ASSERT_NE(id, idOfMy.end()) << "a StrangeBet of a match RX never had: " << bet.my;
    const auto found = recorded.find({id->second, RecordSelection(bet.bet)});
    ASSERT_NE(found, recorded.end()) << "not in the record: " << bet.my << " " << bet.bet;
    const json& signal = found->second;
    EXPECT_NEAR(signal["odds"].get<double>(), std::stod(bet.odds), 1e-9) << bet.my;
    const auto score = finalScore.find(id->second);
    if (score == finalScore.end()) {
      // Not finished by the evening's end, as far as the feed told.
      EXPECT_TRUE(signal["result"] == "open" || signal["result"] == "void") << signal.dump();
      continue;
    }
    int home = 0;
    int away = 0;
    ASSERT_EQ(std::sscanf(score->second.c_str(), "%d:%d", &home, &away), 2) << score->second;
    const bool hit = Wins(bet.bet, home, away);
    EXPECT_EQ(signal["result"], hit ? "won" : "lost")
        << bet.bet << " of " << id->second << " at " << score->second;
    ++graded;
    ++(hit ? won : lost);
  }
  EXPECT_GE(graded, 3) << "StrangeBets of matches that finished by the evening";
  EXPECT_EQ(recorded.size(), stored.size()) << "StrangeBets in the record and in the service";

  // The hit rate printed is the count from the service's file.
  std::optional<json> strange;
  for (json& group : record({"--by", "kind"})) {
    if (group["group"] == "strangebet") strange = std::move(group);
  }
  ASSERT_TRUE(strange.has_value());
  EXPECT_EQ((*strange)["count"], won + lost);
  EXPECT_EQ((*strange)["hits"], won);
  EXPECT_NEAR((*strange)["hitRate"].get<double>(),
              won + lost > 0 ? static_cast<double>(won) / (won + lost) : 0.0, 1e-4);
  std::printf("record 14:00-21:00: %zu StrangeBets stored, %d graded (%d won, %d lost)\n",
              stored.size(), graded, won, lost);
  if (!HasFailure()) fs::remove_all(dir);
}

}  // namespace
}  // namespace zelko::e2e
