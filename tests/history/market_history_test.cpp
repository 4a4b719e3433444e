/*
 * Drives MarketHistory, which reads the RX board and the live grid and writes snapshots and events
 * to a store in a temporary folder. The fixture builds an enabled history through Start and
 * gathers every notice it raises, and FillBoard rounds move the board's figures. Each test records
 * the board at chosen times and then reads back through Store(), or through Movement(), which
 * keeps working after a restart from what the file holds.
 */
#include "history/market_history.h"

#include <gtest/gtest.h>

#include "grid/columns.h"
#include "history/grid_reading.h"
#include "history_fixture.h"
#include "support/temp_dir.h"

namespace zelko::history {
namespace {

using test::TempDir;
using testing::FillBoard;

constexpr std::int64_t kNoon = 1'797'163'200;

class MarketHistoryTest : public ::testing::Test {
 protected:
  // The options are the on switch, the folder and 30; the callback gathers notices so that a test
  // can check none were raised.
  std::unique_ptr<MarketHistory> Start(std::int64_t now) {
    return MarketHistory::Start({true, temp_.path().string(), 30}, now,
                                [this](const std::string& text) { notices_.push_back(text); });
  }
  // A match the store does not know counts as 0 snapshots.
  std::size_t SnapshotCount(MarketHistory& history, const std::string& id) {
    const auto key = history.Store()->FindMatch(id);
    return key ? history.Store()->Snapshots(*key).size() : 0;
  }

  TempDir temp_{"zelko-history"};
  std::vector<std::string> notices_;
  // Both tables start empty with their own column sets; the first FillBoard call adds the board
  // rows.
  GridTable rx_{"RX", RxColumns()};
  GridTable live_{"LiveGrid", LiveGridColumns()};
};

// Five matches get the ids 1000 to 1004. The board is unchanged at +60, so no match gets a
// snapshot then; the new money on row 3 gives match 1003 a second snapshot while 1000 keeps one.
// The league comes from the flag hint of row 3, "League 3".
TEST_F(MarketHistoryTest, StoresASnapshotOnlyOfTheMatchesThatChanged) {
  auto history = Start(kNoon);
  ASSERT_TRUE(history->Active());
  FillBoard(rx_, 5, 1);
  history->RecordBoard(rx_, live_, kNoon);
  history->RecordBoard(rx_, live_, kNoon + 60);
  rx_.SetCellText(kSelections[2].money, 3, "99999");
  history->RecordBoard(rx_, live_, kNoon + 300);
  EXPECT_EQ(SnapshotCount(*history, "1000"), 1U);
  EXPECT_EQ(SnapshotCount(*history, "1003"), 2U);
  const auto snapshots = history->Store()->Snapshots(*history->Store()->FindMatch("1003"));
  EXPECT_EQ(snapshots[1].time, kNoon + 300);
  EXPECT_EQ(snapshots[1].figures.money[2], 99999);
  EXPECT_EQ(history->Store()->Identity(*history->Store()->FindMatch("1003"))->league, "League 3");
  EXPECT_TRUE(notices_.empty());
}

// The bet columns go to bukm and people, the live row is joined to the board by its id "1000", and
// the live columns from Pos to Corners fill the statistics, with Corners at index 6.
TEST_F(MarketHistoryTest, KeepsTheVerdictsAndALiveMatchsStatistics) {
  auto history = Start(kNoon);
  FillBoard(rx_, 1, 1);
  rx_.SetCellText(col::R_Status, 0, "LIVE");
  rx_.SetCellText(col::R_Score, 0, "1:0");
  rx_.SetCellText(col::R_Min, 0, "67'");
  rx_.SetCellText(col::rbet, 0, "W1");
  rx_.SetCellText(col::rbet2, 0, "O2.5");
  const int row = live_.AddRow();
  live_.SetCellText(col::live::Id, row, "1000");
  for (int c = col::live::Pos; c <= col::live::Corners; ++c) {
    live_.SetCellText(c, row, std::to_string(c));
  }
  history->RecordBoard(rx_, live_, kNoon);
  // A live pass moves the statistics alone: a new snapshot.
  live_.SetCellText(col::live::Corners, row, "9");
  history->RecordBoard(rx_, live_, kNoon + 60);
  const auto snapshots = history->Store()->Snapshots(*history->Store()->FindMatch("1000"));
  ASSERT_EQ(snapshots.size(), 2U);
  const SnapshotFigures& f = snapshots[0].figures;
  EXPECT_EQ(f.status, "LIVE");
  EXPECT_EQ(f.score, "1:0");
  EXPECT_EQ(f.minute, "67'");
  EXPECT_EQ(f.bukm, "W1");
  EXPECT_EQ(f.people, "O2.5");
  EXPECT_EQ(f.statistics[0], std::to_string(col::live::Pos));
  EXPECT_EQ(snapshots[1].figures.statistics[6], "9");
}

// Round 1 is recorded at noon, round 2 at +300, and the history restarts at +400. Match 1001's
// first odds are 2 + 1 % 5 = 3 with decimals 99 - 1 = 98, so 3.98. Round 3's money for row 1,
// selection 0 is 100 × 3 + 1 + 0 = 301; 15 minutes before +900 is noon, when the money was 101,
// giving 200 added, and the previous snapshot held 201, giving 100.
TEST_F(MarketHistoryTest, ARestartGoesOnWhereItStopped) {
  FillBoard(rx_, 3, 1);
  {
    auto history = Start(kNoon);
    history->RecordBoard(rx_, live_, kNoon);
    FillBoard(rx_, 3, 2);
    history->RecordBoard(rx_, live_, kNoon + 300);
  }
  auto history = Start(kNoon + 400);
  // The opening is the first snapshot's, before the restart.
  EXPECT_EQ(history->Movement().Of("1001", 0, kNoon + 400).opening,
            OddsThousandths(std::to_string(2 + 1 % 5) + ".98"));
  // An unchanged board after the restart stores nothing new.
  history->RecordBoard(rx_, live_, kNoon + 600);
  EXPECT_EQ(SnapshotCount(*history, "1001"), 2U);
  FillBoard(rx_, 3, 3);
  history->RecordBoard(rx_, live_, kNoon + 900);
  EXPECT_EQ(SnapshotCount(*history, "1001"), 3U);
  const auto snapshots = history->Store()->Snapshots(*history->Store()->FindMatch("1001"));
  EXPECT_EQ(snapshots[2].figures.money[0], 301 + 0);
  // The last 15 minutes reach back to the board of noon, from before the restart.
  EXPECT_EQ(history->Movement().Of("1001", 0, kNoon + 900).added15, 200);
  EXPECT_EQ(history->Movement().Of("1001", 0, kNoon + 900).addedSincePrevious, 100);
}

// A board match gets its event directly, while the id 555 exists only in the live grid, so its
// identity is taken from the live row.
TEST_F(MarketHistoryTest, StoresEventsOfBoardAndLiveMatches) {
  auto history = Start(kNoon);
  FillBoard(rx_, 2, 1);
  history->RecordBoard(rx_, live_, kNoon);
  history->RecordEvent("1001", EventKind::BigBet, {{"selection", "W1"}, {"odds", "2.10"}}, rx_,
                       live_, kNoon + 10);
  const int row = live_.AddRow();
  live_.SetCellText(col::live::Id, row, "555");
  live_.SetCellText(col::live::Home, row, "Only Live");
  history->RecordEvent("555", EventKind::Goal, {{"side", "home"}, {"score", "1:0"}}, rx_, live_,
                       kNoon + 20);
  const auto events = history->Store()->Events(*history->Store()->FindMatch("1001"));
  ASSERT_EQ(events.size(), 1U);
  EXPECT_EQ(events[0].kind, EventKind::BigBet);
  // The event's figures are stored as JSON text built from the pairs given.
  EXPECT_EQ(nlohmann::json::parse(events[0].figures)["odds"], "2.10");
  const auto key = history->Store()->FindMatch("555");
  ASSERT_TRUE(key);
  EXPECT_EQ(history->Store()->Identity(*key)->home, "Only Live");
  EXPECT_EQ(history->Store()->Events(*key).size(), 1U);
}

// With the switch off, nothing is raised and not even the store file is made.
TEST_F(MarketHistoryTest, OffByTheOptionsStoresNothingAndSaysNothing) {
  auto history = MarketHistory::Start({false, temp_.path().string(), 30}, kNoon,
                                      [this](const std::string& t) { notices_.push_back(t); });
  EXPECT_FALSE(history->Active());
  FillBoard(rx_, 2, 1);
  history->RecordBoard(rx_, live_, kNoon);
  EXPECT_TRUE(notices_.empty());
  EXPECT_FALSE(std::filesystem::exists(temp_.path() / kStoreFileName));
}

}  // namespace
}  // namespace zelko::history
