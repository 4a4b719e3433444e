// The alerts watched on a real form on a scripted service: a money refresh that brings a burst
// on W1, a goal of a live pass, and a mute, each told by AlertRaised.
#include "app/alert_watch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/form_harness.h"

namespace zelko {
namespace {

using testing::Answer;
using testing::Element;
using testing::FormHarness;
using testing::LaterMatch;
using testing::LiveMatch;
using testing::Reply;
using testing::TodayMatch;

// The fixed start of the injected clock. The tests advance it by as many units as the timer ticks
// they fire.
constexpr std::int64_t kStart = 1'797'163'200;

alerts::AlertSettings SpikesAndGoals() {
  alerts::AlertSettings s;
  // Move alerts are off, so only spikes, goals and kick-offs can be raised, with goal and kick-off
  // settings left as they are.
  s.move.kind.enabled = false;
  s.spike = {{true, 15}, 1000, 5, 10};
  return s;
}

class AlertWatchTest : public ::testing::Test {
 protected:
  void Watch(alerts::AlertSettings settings) {
    // The watch reads time only through this lambda, so moving now_ is what makes time pass. Each
    // test calls Watch before Login.
    watch_ = std::make_unique<AlertWatch>(h_.form, std::move(settings), [this] { return now_; });
    // The subscription has to be kept in `raised_`. Alerts are collected in the order they are
    // raised.
    raised_ = h_.form.Events().Subscribe<AlertRaised>(
        [this](const AlertRaised& raised) { alerts_.push_back(raised.alert); });
  }
  std::vector<std::string> Keys() const {
    std::vector<std::string> keys;
    for (const alerts::Alert& a : alerts_) {
      // Goal and kick-off alerts carry no selection, so their keys end in a space, as in "goal 2
      // ".
      keys.push_back(std::string(alerts::KindName(a.kind)) + " " + a.matchId + " " + a.selection);
    }
    return keys;
  }

  FormHarness h_;
  std::int64_t now_ = kStart;
  std::unique_ptr<AlertWatch> watch_;
  Subscription raised_;
  std::vector<alerts::Alert> alerts_;
};

TEST_F(AlertWatchTest, AMoneyRefreshWithABurstRaisesASpike) {
  h_.service.today = {Answer::Body(Reply({TodayMatch("1", "SOON", "Arsenal", "Chelsea"),
                                          TodayMatch("3", "SOON", "Everton", "Fulham")})),
                      Answer::Body(Reply({LaterMatch("1", "Arsenal", "Chelsea"),
                                          TodayMatch("3", "SOON", "Everton", "Fulham")}))};
  Watch(SpikesAndGoals());
  h_.Login();
  ASSERT_TRUE(h_.OnBoardPage());
  EXPECT_TRUE(alerts_.empty());
  now_ += 300;
  // 300 ticks of Timer2 match the 300 units just added to the clock and lead to a money refresh.
  for (int i = 0; i < 300; ++i) h_.form.Timer2Timer();
  ASSERT_FALSE(alerts_.empty());
  EXPECT_EQ(Keys().front(), "spike 1 W1");
  EXPECT_EQ(alerts_.front().time, kStart + 300);
  // The alert text starts with "Home - Away: ".
  EXPECT_EQ(alerts_.front().text.rfind("Arsenal - Chelsea: ", 0), 0u) << alerts_.front().text;
  // Match 3 is unchanged between the answers, so every alert belongs to match 1.
  for (const alerts::Alert& a : alerts_) EXPECT_EQ(a.matchId, "1") << a.text;
}

TEST_F(AlertWatchTest, EachGoalOfALivePassOnceAndMutedMatchesStayQuiet) {
  h_.service.today = {Answer::Body(
      Reply({TodayMatch("2", "LIVE", "Leeds", "Hull"), TodayMatch("4", "LIVE", "Bury", "Wigan")}))};
  // The second answer brings a goal in each match. The third repeats those scores, which must not
  // raise a goal again.
  h_.service.live = {Answer::Body(Reply({LiveMatch("2", "Leeds", "Hull", "0:0", "30"),
                                         LiveMatch("4", "Bury", "Wigan", "0:0", "30")})),
                     Answer::Body(Reply({LiveMatch("2", "Leeds", "Hull", "1:0", "31"),
                                         LiveMatch("4", "Bury", "Wigan", "0:1", "31")})),
                     Answer::Body(Reply({LiveMatch("2", "Leeds", "Hull", "1:0", "32"),
                                         LiveMatch("4", "Bury", "Wigan", "0:1", "32")}))};
  alerts::AlertSettings settings = SpikesAndGoals();
  // Match 4 scores as well but is muted, so only match 2's goal is raised.
  settings.mutedMatches = {"4"};
  Watch(settings);
  h_.Login();
  ASSERT_TRUE(h_.OnBoardPage());
  for (int pass = 0; pass < 2; ++pass) {
    now_ += 60;
    for (int i = 0; i < 60; ++i) h_.form.Timer1Timer();
  }
  ASSERT_EQ(Keys(), std::vector<std::string>{"goal 2 "});
  EXPECT_EQ(alerts_[0].text, "Leeds - Hull: goal Leeds, 31' 1:0");
}

TEST_F(AlertWatchTest, TheKickOffOfAFavouriteOnly) {
  h_.service.today = {Answer::Body(Reply(
      {TodayMatch("5", "SOON", "Ajax", "PSV"), TodayMatch("6", "SOON", "Twente", "Vitesse")}))};
  h_.service.live = {Answer::Body(Reply({})),
                     Answer::Body(Reply({LiveMatch("5", "Ajax", "PSV", "0:0", "1"),
                                         LiveMatch("6", "Twente", "Vitesse", "0:0", "1")}))};
  Watch(SpikesAndGoals());
  h_.Login();
  ASSERT_TRUE(h_.OnBoardPage());
  const int row = h_.form.RX2().LastRowWithId("5");
  ASSERT_GE(row, 0);
  // A click on column 3 of the RX2 row adds the match to RX3, which the next assertion checks.
  h_.form.RX2CellClick(3, row);
  ASSERT_GE(h_.form.RX3().LastRowWithId("5"), 0) << "not a favourite";
  now_ += 60;
  for (int i = 0; i < 60; ++i) h_.form.Timer1Timer();
  // Both matches appear live in the second answer, but only favourite 5 raises a kick-off.
  ASSERT_EQ(Keys(), std::vector<std::string>{"kickoff 5 "});
  EXPECT_EQ(alerts_[0].text, "Ajax - PSV: kick-off");
}

}  // namespace
}  // namespace zelko
