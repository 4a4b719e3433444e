// How fresh the live and the money feed are: the form's books, the levels and the line.

#include "app/freshness.h"

#include <gtest/gtest.h>

#include <vector>

#include "app/form_harness.h"

namespace zelko::testing {
namespace {

std::string TodayReply() {
  return Reply({TodayMatch("1", "LIVE", "Arsenal", "Chelsea")});
}
std::string LiveReply() {
  return Reply({LiveMatch("1", "Arsenal", "Chelsea", "1:0", "35")});
}

// Counts FreshnessChanged notices through a subscription that the fixture keeps for its whole
// life. Both feeds answer the same one-match reply on every request unless a test swaps the queue.
struct FreshnessForm : FormHarness {
  int notices = 0;
  Subscription changes;
  FreshnessForm() {
    changes =
        form.Events().Subscribe<FreshnessChanged>([this](const FreshnessChanged&) { ++notices; });
    service.today = {Answer::Body(TodayReply())};
    service.live = {Answer::Body(LiveReply())};
    // The clock is read as hours, minutes and seconds, as ClockText({9, 5, 7}) giving "09:05:07"
    // shows, so the login books "16:02:10".
    platform.now = {16, 2, 10};
  }
  // One full kLivePeriod of Timer1 ticks is what these tests count as a single live refresh.
  void LiveRefresh() {
    for (int i = 0; i < kLivePeriod; ++i) form.Timer1Timer();
  }
  // The money refresh runs on Timer2 and asks the today menu, so it is booked in MoneyFreshness.
  void MoneyRefresh() {
    for (int i = 0; i < kMoneyPeriod; ++i) form.Timer2Timer();
  }
};

// A login answered with HTTP 500 is not a reply of either feed, so both books stay at their
// default and no change notice is raised, just as after start-up alone.
TEST(FreshnessTest, NothingIsBookedBeforeTheFirstFeedReply) {
  FreshnessForm h;
  h.form.FormCreate();
  EXPECT_EQ(h.form.LiveFreshness(), FeedFreshness{});
  EXPECT_EQ(h.form.MoneyFreshness(), FeedFreshness{});
  h.service.login = {Answer::Status(500)};
  h.Login();
  // The login request is neither feed.
  EXPECT_EQ(h.form.LiveFreshness(), FeedFreshness{});
  EXPECT_EQ(h.form.MoneyFreshness(), FeedFreshness{});
  EXPECT_EQ(h.notices, 0);
}

// Each feed's first reply books the local time, and each booking raises its own notice, giving
// two.
TEST(FreshnessTest, TheLoginBooksBothFeedsAtTheLocalTime) {
  FreshnessForm h;
  h.Login();
  ASSERT_TRUE(h.OnBoardPage());
  EXPECT_EQ(h.form.LiveFreshness().updated, "16:02:10");
  EXPECT_EQ(h.form.MoneyFreshness().updated, "16:02:10");
  EXPECT_EQ(h.form.LiveFreshness().failures, 0);
  EXPECT_EQ(h.notices, 2);
}

// A failure leaves the last good time as it was, adds one to failures and keeps the reply's error
// text. The next good reply resets both the count and the error.
TEST(FreshnessTest, FailuresCountUntilTheNextReplyAndNameTheirError) {
  FreshnessForm h;
  h.Login();
  h.service.live = {Answer::Status(503)};
  h.platform.now = {16, 3, 11};
  h.LiveRefresh();
  EXPECT_EQ(h.form.LiveFreshness().updated, "16:02:10");
  EXPECT_EQ(h.form.LiveFreshness().failures, 1);
  EXPECT_EQ(h.form.LiveFreshness().lastError, "HTTP 503");
  EXPECT_EQ(h.form.MoneyFreshness().failures, 0);
  h.LiveRefresh();
  EXPECT_EQ(h.form.LiveFreshness().failures, 2);

  h.service.live = {Answer::Body(LiveReply())};
  h.platform.now = {16, 5, 20};
  h.LiveRefresh();
  EXPECT_EQ(h.form.LiveFreshness(), (FeedFreshness{"16:05:20", 0, ""}));
}

// Status(0) stands for a refused connection. The Refresh button asks both feeds: the money one
// fails again while the live one answers.
TEST(FreshnessTest, TheMoneyRefreshAndTheRefreshButtonBookTheMoneyFeed) {
  FreshnessForm h;
  h.Login();
  h.service.today = {Answer::Status(0)};
  h.MoneyRefresh();
  EXPECT_EQ(h.form.MoneyFreshness().failures, 1);
  EXPECT_EQ(h.form.MoneyFreshness().lastError, "connection refused");
  h.form.arClick();
  EXPECT_EQ(h.form.MoneyFreshness().failures, 2);
  // The Refresh button's live pass answered.
  EXPECT_EQ(h.form.LiveFreshness().failures, 0);
  h.service.today = {Answer::Body(TodayReply())};
  h.platform.now = {17, 0, 0};
  h.form.arClick();
  EXPECT_EQ(h.form.MoneyFreshness(), (FeedFreshness{"17:00:00", 0, ""}));
}

// A thrown client exception is booked like any failed reply, with the exception's message as the
// error. It also reaches the error report once.
TEST(FreshnessTest, AClientThatBreaksDownCountsAsAFailedRequest) {
  FreshnessForm h;
  h.Login();
  h.service.live = {Answer::Throw()};
  const int before = h.notices;
  h.LiveRefresh();
  EXPECT_EQ(h.form.LiveFreshness().failures, 1);
  EXPECT_EQ(h.form.LiveFreshness().lastError, "feed client broke down");
  EXPECT_EQ(h.notices, before + 1);
  EXPECT_EQ(h.platform.errors.size(), 1u);
}

// A pass in the same second changes nothing in the book, so no notice is raised. One minute later
// it does.
TEST(FreshnessTest, TheListenerHearsOfChangesOnly) {
  FreshnessForm h;
  h.Login();
  const int afterLogin = h.notices;
  h.LiveRefresh();  // the same second: nothing changed
  EXPECT_EQ(h.notices, afterLogin);
  h.platform.now = {16, 3, 0};
  h.LiveRefresh();
  EXPECT_EQ(h.notices, afterLogin + 1);
}

// With kLivePeriod, 120 seconds is still Fresh and 121 is Stale. Midnight wraps: 23:59:30 to
// 00:01:00 is 90 seconds. A single failure makes a feed Doubtful, even one never booked. Two
// failures, or one failure with too old an age, make it Stale.
TEST(FreshnessJudgeTest, LevelsFollowFailuresAndAge) {
  struct Case {
    FeedFreshness feed;
    TimeOfDay now;
    FreshnessLevel level;
  };
  const std::vector<Case> cases = {
      {{"", 0, ""}, {12, 0, 0}, FreshnessLevel::Fresh},
      {{"12:00:00", 0, ""}, {12, 2, 0}, FreshnessLevel::Fresh},  // two periods exactly
      {{"12:00:00", 0, ""}, {12, 2, 1}, FreshnessLevel::Stale},  // older than two periods
      {{"23:59:30", 0, ""}, {0, 1, 0}, FreshnessLevel::Fresh},   // across midnight
      {{"23:59:30", 0, ""}, {0, 1, 31}, FreshnessLevel::Stale},
      {{"12:00:00", 1, "x"}, {12, 1, 0}, FreshnessLevel::Doubtful},
      {{"", 1, "x"}, {12, 1, 0}, FreshnessLevel::Doubtful},
      {{"12:00:00", 2, "x"}, {12, 0, 1}, FreshnessLevel::Stale},
      {{"12:00:00", 1, "x"}, {12, 3, 0}, FreshnessLevel::Stale},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(JudgeFreshness(c.feed, c.now, kLivePeriod), c.level)
        << c.feed.updated << " " << c.feed.failures << " at " << ClockText(c.now);
  }
}

TEST(FreshnessJudgeTest, ClockTextAndAges) {
  EXPECT_EQ(ClockText({9, 5, 7}), "09:05:07");
  // 16:00:05 to 16:02:10 is 125 seconds. 23:59:59 to 00:00:01 wraps midnight into 2. A time that
  // is empty or not numeric gives -1.
  EXPECT_EQ(SecondsSince("16:00:05", {16, 2, 10}), 125);
  EXPECT_EQ(SecondsSince("23:59:59", {0, 0, 1}), 2);
  EXPECT_EQ(SecondsSince("", {0, 0, 1}), -1);
  EXPECT_EQ(SecondsSince("1a:00:00", {0, 0, 1}), -1);
}

TEST(FreshnessJudgeTest, TheLineNamesBothFeeds) {
  // A feed never booked shows as --:--:--. A failure count is added only when it is nonzero, and
  // the error text is not shown.
  EXPECT_EQ(FreshnessLine({"16:02:10", 0, ""}, {"16:00:05", 0, ""}),
            "Live 16:02:10 \u00b7 Money 16:00:05");
  EXPECT_EQ(FreshnessLine({"", 0, ""}, {"16:00:05", 2, "HTTP 500"}),
            "Live --:--:-- \u00b7 Money 16:00:05 (2 failed)");
}

}  // namespace
}  // namespace zelko::testing
