// The history recorded from a real form on a scripted service: what the form reports after a
// login, a live pass and a money refresh lands in the store.
#include "app/market_recorder.h"

#include <gtest/gtest.h>

#include "app/form_harness.h"
#include "history/history_fixture.h"
#include "support/temp_dir.h"

namespace zelko {
namespace {

using test::TempDir;
using testing::Answer;
using testing::Element;
using testing::FormHarness;
using testing::LaterMatch;
using testing::LiveMatch;
using testing::Reply;
using testing::TodayMatch;

// A fixed clock reading at which both the history's start and the fake clock begin; tests only add
// seconds to it, so stored times compare exactly, as kStart + 60 below.
constexpr std::int64_t kStart = 1'797'163'200;

class MarketRecorderTest : public ::testing::Test {
 protected:
  // The history is built first because the recorder is handed a reference to it. The recorder
  // reads time through now_, so a test moves the clock by changing that field. Members are
  // destroyed in reverse order, so the recorder goes before the history and both go before temp_.
  MarketRecorderTest() {
    history_ =
        history::MarketHistory::Start({true, temp_.path().string(), 30}, kStart,
                                      [this](const std::string& t) { notices_.push_back(t); });
    recorder_ = std::make_unique<MarketRecorder>(h_.form, *history_, [this] { return now_; });
  }
  // An ID the store does not know gives an empty list instead of dereferencing an empty key, so a
  // size check reads 0 for a match that was never stored.
  std::vector<history::StoredSnapshot> Snapshots(const std::string& id) {
    const auto key = history_->Store()->FindMatch(id);
    return key ? history_->Store()->Snapshots(*key) : std::vector<history::StoredSnapshot>{};
  }
  std::vector<history::StoredEvent> Events(const std::string& id) {
    const auto key = history_->Store()->FindMatch(id);
    return key ? history_->Store()->Events(*key) : std::vector<history::StoredEvent>{};
  }

  TempDir temp_{"zelko-recorder"};
  FormHarness h_;
  std::vector<std::string> notices_;
  std::int64_t now_ = kStart;
  std::unique_ptr<history::MarketHistory> history_;
  std::unique_ptr<MarketRecorder> recorder_;
};

// The login stores one snapshot of each today match. The live pass then gets the second live
// reply, where only match 2 moved, from 0:0 to 1:0. So match 1 keeps its single snapshot, and
// match 2 gains one snapshot at kStart + 60 and one Goal event.
TEST_F(MarketRecorderTest, TheLoginStoresEveryMatchAndALivePassOnlyWhatMoved) {
  h_.service.today = {Answer::Body(Reply(
      {TodayMatch("1", "SOON", "Arsenal", "Chelsea"), TodayMatch("2", "LIVE", "Leeds", "Hull")}))};
  h_.service.live = {Answer::Body(Reply({LiveMatch("2", "Leeds", "Hull", "0:0", "30")})),
                     Answer::Body(Reply({LiveMatch("2", "Leeds", "Hull", "1:0", "31")}))};
  h_.Login();
  ASSERT_TRUE(h_.OnBoardPage());
  ASSERT_EQ(Snapshots("1").size(), 1U);
  const auto live = Snapshots("2");
  ASSERT_FALSE(live.empty());
  EXPECT_EQ(live.back().figures.status, "LIVE");
  EXPECT_EQ(live.back().figures.odds[0], 2100);
  EXPECT_EQ(history_->Store()->Identity(*history_->Store()->FindMatch("1"))->home, "Arsenal");

  const std::size_t before = live.size();
  now_ += 60;
  // The clock moves once before the ticks, so every write of the pass that the ticks bring about
  // carries kStart + 60.
  for (int i = 0; i < 60; ++i) h_.form.Timer1Timer();
  EXPECT_EQ(Snapshots("1").size(), 1U);
  const auto after = Snapshots("2");
  ASSERT_EQ(after.size(), before + 1);
  EXPECT_EQ(after.back().time, kStart + 60);
  EXPECT_EQ(after.back().figures.score, "1:0");
  const auto goals = Events("2");
  ASSERT_EQ(goals.size(), 1U);
  EXPECT_EQ(goals[0].kind, history::EventKind::Goal);
  // Event figures are stored as JSON text, so they are parsed before their fields are checked.
  const auto goal = nlohmann::json::parse(goals[0].figures);
  EXPECT_EQ(goal["side"], "home");
  EXPECT_EQ(goal["score"], "1:0");
  EXPECT_EQ(goal["minute"], "31");
  EXPECT_TRUE(notices_.empty());
}

// The second today reply changes only match 1, so only match 1 gains a snapshot. The movement's
// opening stays at the first stored odds, 2100, though the latest odds are 1900.
TEST_F(MarketRecorderTest, AMoneyRefreshStoresTheMatchesWithNewFigures) {
  h_.service.today = {Answer::Body(Reply({TodayMatch("1", "SOON", "Arsenal", "Chelsea"),
                                          TodayMatch("3", "SOON", "Everton", "Fulham")})),
                      Answer::Body(Reply({LaterMatch("1", "Arsenal", "Chelsea"),
                                          TodayMatch("3", "SOON", "Everton", "Fulham")}))};
  h_.Login();
  ASSERT_TRUE(h_.OnBoardPage());
  now_ += 300;
  for (int i = 0; i < 300; ++i) h_.form.Timer2Timer();
  const auto moved = Snapshots("1");
  ASSERT_EQ(moved.size(), 2U);
  EXPECT_EQ(moved[1].time, kStart + 300);
  EXPECT_EQ(moved[1].figures.money[0], 12000);
  EXPECT_EQ(moved[1].figures.odds[0], 1900);
  EXPECT_EQ(Snapshots("3").size(), 1U);
  EXPECT_EQ(history_->Movement().Of("1", 0, now_).opening, 2100);
}

}  // namespace
}  // namespace zelko
