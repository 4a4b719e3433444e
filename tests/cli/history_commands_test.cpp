/*
 * Tests the history commands of the command-line tool against a real history store in a temporary
 * folder. The commands covered are per-match history as JSON lines, CSV and text, the movers
 * ranking, the errors for an unknown match or disabled history, and the script command that dumps
 * one match. The fixture records two board snapshots 300 seconds apart, with a money burst on W2
 * of match 1001 in the second, then a goal event. Each test therefore reads back two snapshots and
 * one event for that match.
 */
#include "cli/history_commands.h"

#include <sstream>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "cli/history_output.h"
#include "cli/script.h"
#include "grid/columns.h"
#include "history/history_fixture.h"
#include "history/market_history.h"
#include "support/fake_platform.h"
#include "support/temp_dir.h"

namespace zelko::cli {
namespace {

using history::testing::FillBoard;
using test::TempDir;

constexpr std::int64_t kNoon = 1'797'163'200;

// Parses each output line as an ordered JSON object so that key order can be compared. A line that
// is not JSON throws and fails the test.
std::vector<nlohmann::ordered_json> Lines(const std::string& text) {
  std::vector<nlohmann::ordered_json> lines;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) lines.push_back(nlohmann::ordered_json::parse(line));
  return lines;
}

// Top-level keys in the order they were stored.
std::vector<std::string> Keys(const nlohmann::ordered_json& object) {
  std::vector<std::string> keys;
  for (const auto& [key, value] : object.items()) keys.push_back(key);
  return keys;
}

// The selection order expected for the keys of the odds, percent and money objects.
const std::vector<std::string> kSelections{"W1",   "X",    "W2",   "O0.5", "U0.5", "O1.5", "U1.5",
                                           "O2.5", "U2.5", "O3.5", "U3.5", "O4.5", "U4.5"};

class HistoryCommandsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    options_.dataDir = temp_.path().string();
    // History must be active, or nothing is recorded and every test below would find no match.
    auto history = history::MarketHistory::Start(options_, kNoon, nullptr);
    ASSERT_TRUE(history->Active());
    FillBoard(rx_, 3, 1);
    history->RecordBoard(rx_, live_, kNoon);
    // Refilling the board before the second snapshot makes the two snapshots differ.
    FillBoard(rx_, 3, 2);
    rx_.SetCellText(zelko::kSelections[2].money, 1, "50000");  // a burst on W2 of 1001
    history->RecordBoard(rx_, live_, kNoon + 300);
    // Stamped at the same time as the second snapshot, the goal still comes out after it, as the
    // third line.
    history->RecordEvent("1001", history::EventKind::Goal,
                         {{"side", "home"}, {"minute", "12'"}, {"score", "1:0"}}, rx_, live_,
                         kNoon + 300);
  }

  TempDir temp_{"zelko-cli-history"};
  history::HistoryOptions options_;
  GridTable rx_{"RX", RxColumns()};
  GridTable live_{"LiveGrid", LiveGridColumns()};
};

TEST_F(HistoryCommandsTest, HistoryJsonHasASnapshotOrAnEventALine) {
  std::ostringstream out, err;
  ASSERT_EQ(RunHistoryCommand(options_, "1001", HistoryFormat::JsonLines, kNoon + 400, out, err), 0)
      << err.str();
  const auto lines = Lines(out.str());
  ASSERT_EQ(lines.size(), 3U);
  const std::vector<std::string> snapshotKeys{"time",    "status", "score", "minute", "odds",
                                              "percent", "money",  "bukm",  "people"};
  EXPECT_EQ(Keys(lines[0]), snapshotKeys);
  EXPECT_EQ(Keys(lines[0]["odds"]), kSelections);
  EXPECT_EQ(Keys(lines[0]["money"]), kSelections);
  EXPECT_EQ(Keys(lines[0]["percent"]), kSelections);
  EXPECT_EQ(lines[0]["status"], "SOON");
  // The W1 odds that the first FillBoard call wrote for match 1001.
  EXPECT_DOUBLE_EQ(lines[0]["odds"]["W1"].get<double>(), 3.98);
  EXPECT_EQ(lines[1]["money"]["W2"], 50000);
  const std::vector<std::string> goalKeys{"time", "event", "side", "minute", "score"};
  EXPECT_EQ(Keys(lines[2]), goalKeys);
  EXPECT_EQ(lines[2]["event"], "goal");
  EXPECT_EQ(lines[2]["minute"], "12'");
  // Local time with its offset.
  EXPECT_EQ(lines[0]["time"].get<std::string>(), HistoryTime(kNoon));
  // 25 characters fit a date, a time to the second and a ±hh:mm offset: 10 + 1 + 8 + 6.
  EXPECT_EQ(HistoryTime(kNoon).size(), 25U);
}

TEST_F(HistoryCommandsTest, HistoryCsvHasAHeaderAndALineEach) {
  std::ostringstream out, err;
  ASSERT_EQ(RunHistoryCommand(options_, "1001", HistoryFormat::Csv, kNoon + 400, out, err), 0);
  std::istringstream in(out.str());
  std::string header, line;
  std::getline(in, header);
  EXPECT_TRUE(header.starts_with("time,event,status,score,minute,bukm,people,W1 odds,W1 %,W1 $"))
      << header;
  // Every snapshot line must have as many commas as the header, so it fills every column.
  const auto columns = std::count(header.begin(), header.end(), ',');
  int lines = 0;
  while (std::getline(in, line)) {
    ++lines;
    if (line.find(",goal,") != std::string::npos) continue;  // its figures are quoted JSON
    EXPECT_EQ(std::count(line.begin(), line.end(), ','), columns) << line;
  }
  EXPECT_EQ(lines, 3);
}

TEST_F(HistoryCommandsTest, AnUnknownMatchOrAHistoryTurnedOffIsAnError) {
  std::ostringstream out, err;
  // An id with no recorded history returns 1 and names the id on err.
  EXPECT_EQ(RunHistoryCommand(options_, "nope", HistoryFormat::Text, kNoon, out, err), 1);
  EXPECT_NE(err.str().find("no history of the match nope"), std::string::npos);
  history::HistoryOptions off = options_;
  off.enabled = false;
  EXPECT_EQ(RunHistoryCommand(off, "1001", HistoryFormat::Text, kNoon, out, err), 1);
  EXPECT_EQ(RunMoversCommand(off, 15, 10, true, kNoon, out, err), 1);
  // Neither failing command writes anything to out.
  EXPECT_TRUE(out.str().empty());
}

TEST_F(HistoryCommandsTest, MoversNameTheBurstFirst) {
  std::ostringstream out, err;
  ASSERT_EQ(RunMoversCommand(options_, 15, 2, true, kNoon + 400, out, err), 0) << err.str();
  const auto lines = Lines(out.str());
  ASSERT_EQ(lines.size(), 2U);
  const std::vector<std::string> keys{"match", "selection", "added", "opening",
                                      "odds",  "change",    "steam"};
  EXPECT_EQ(Keys(lines[0]), keys);
  EXPECT_EQ(lines[0]["match"], "1001");
  EXPECT_EQ(lines[0]["selection"], "W2");
  // The gain over the money that W2 held for this match in the first snapshot.
  EXPECT_EQ(lines[0]["added"], 50000 - (100 + 1 + 2));
  // A first argument of 0 is refused with exit code 2, not the 1 used for missing history.
  EXPECT_EQ(RunMoversCommand(options_, 0, 2, true, kNoon, out, err), 2);
}

TEST_F(HistoryCommandsTest, ScriptDumpHistoryPrintsOneAdditiveLine) {
  const auto command = ParseCommand("dump history 1001");
  ASSERT_TRUE(command);
  EXPECT_EQ(command->kind, Command::Kind::DumpHistory);
  // The command needs a match id; without one it does not parse.
  EXPECT_FALSE(ParseCommand("dump history"));

  testing::FakePlatform platform;
  MainForm form(platform, "127.0.0.1:8024");
  std::ostringstream out, err;
  ScriptRunner runner(form, out, err);
  // A new instance over the same data folder reads back what the fixture's instance wrote.
  auto history = history::MarketHistory::Start(options_, kNoon + 400, nullptr);
  runner.SetHistoryStore(history->Store());
  // The unknown id 4242 still prints a line, with a null match and no snapshots, so the script
  // goes on and exits 0.
  std::istringstream script("dump history 1001\ndump history 4242\n");
  ASSERT_EQ(runner.Run(script), 0) << err.str();
  const auto lines = Lines(out.str());
  ASSERT_EQ(lines.size(), 2U);
  EXPECT_EQ(lines[0]["history"], "1001");
  EXPECT_EQ(lines[0]["match"]["home"], "Home 1001");
  EXPECT_EQ(lines[0]["snapshots"].size(), 2U);
  EXPECT_EQ(lines[0]["events"].size(), 1U);
  EXPECT_EQ(lines[1]["match"], nullptr);
  EXPECT_TRUE(lines[1]["snapshots"].empty());
}

// A match the board showed without league, teams, kick-off or my ID: its history names them as
// empty texts, in the dump's JSON as in the text's heading.
TEST_F(HistoryCommandsTest, AMatchWithoutLeagueOrTeamsHasThemEmpty) {
  const int row = rx_.AddRow();
  rx_.SetCellText(col::RId, row, "2000");
  rx_.SetCellText(col::RDate, row, "13.12.2026");
  rx_.SetCellText(col::R_Status, row, "SOON");
  {
    // The block ends the writing instance before a fresh one reads the folder, so the match must
    // come back from storage.
    auto history = history::MarketHistory::Start(options_, kNoon + 600, nullptr);
    ASSERT_TRUE(history->Active());
    history->RecordBoard(rx_, live_, kNoon + 600);
  }
  auto history = history::MarketHistory::Start(options_, kNoon + 700, nullptr);
  ASSERT_TRUE(history->Active());
  const auto line = HistoryDumpJson(history->Store(), "2000");
  ASSERT_TRUE(line["match"].is_object()) << line.dump();
  for (const char* key : {"my", "league", "home", "away", "kickoff"}) {
    EXPECT_EQ(line["match"][key], "") << key;
  }
  EXPECT_EQ(line["match"]["id"], "2000");
  EXPECT_EQ(line["snapshots"].size(), 1U);
  std::ostringstream out, err;
  ASSERT_EQ(RunHistoryCommand(options_, "2000", HistoryFormat::Text, kNoon + 700, out, err), 0)
      << err.str();
  // Empty league, teams and kick-off leave only their separators in the heading, and the date and
  // ID fill the rest.
  EXPECT_TRUE(out.str().starts_with(" -   (, 13.12.2026 , ID 2000)\n")) << out.str();
}

}  // namespace
}  // namespace zelko::cli
