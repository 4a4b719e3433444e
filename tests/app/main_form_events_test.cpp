// The form's events: raised where the facts arise, with their figures, in order, to every
// subscriber until its subscription ends.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "app/form_events.h"
#include "app/main_form.h"
#include "feed/records.h"
#include "form_harness.h"
#include "grid/columns.h"

namespace zelko {
namespace {

using std::chrono::milliseconds;
using testing::Answer;
using testing::Element;
using ::testing::ElementsAre;
using testing::FormHarness;
using testing::LiveMatch;
using testing::Reply;
using testing::TodayMatch;

// Every event of the form as one line, in the order raised, and each one kept whole.
struct Recorder {
  // Each subscription is kept in subs, so the recorder hears every event until it is destroyed.
  // lines shows the order across all event types, while the typed vectors keep each event's
  // figures for closer checks.
  explicit Recorder(MainForm& form) {
    FormEvents& e = form.Events();
    subs.push_back(e.Subscribe<TodayBoardLoaded>([this](const TodayBoardLoaded& ev) {
      lines.push_back("loaded " + std::to_string(ev.rows));
    }));
    subs.push_back(e.Subscribe<MoneyRefreshMerged>([this](const MoneyRefreshMerged& ev) {
      money.push_back(ev);
      lines.push_back("money");
    }));
    subs.push_back(e.Subscribe<LivePassMerged>([this](const LivePassMerged& ev) {
      live.push_back(ev);
      lines.push_back("live");
    }));
    subs.push_back(e.Subscribe<StrangeBetListed>([this](const StrangeBetListed& ev) {
      strangeBets.push_back(ev);
      lines.push_back("strangebet " + ev.matchId);
    }));
    subs.push_back(e.Subscribe<BigBetSent>([this](const BigBetSent& ev) {
      bigBets.push_back(ev);
      lines.push_back("bigbet " + ev.matchId);
    }));
    subs.push_back(e.Subscribe<AnalysisDone>([this](const AnalysisDone& ev) {
      analyses.push_back(ev);
      lines.push_back("analysis " + ev.matchId);
    }));
    subs.push_back(e.Subscribe<RequestStarted>([this](const RequestStarted& ev) {
      // RequestName turns the request kind into the word used in lines, such as "probe" or
      // "today".
      lines.push_back("start " + std::string(RequestName(ev.request)));
    }));
    subs.push_back(e.Subscribe<RequestEnded>([this](const RequestEnded& ev) {
      ended.push_back(ev);
      lines.push_back("end " + std::string(RequestName(ev.request)));
    }));
    subs.push_back(e.Subscribe<RequestFailed>([this](const RequestFailed& ev) {
      failed.push_back(ev);
      lines.push_back("fail " + std::string(RequestName(ev.request)) + " " + ev.error);
    }));
    subs.push_back(e.Subscribe<ReplyCut>([this](const ReplyCut& ev) {
      // kept is how many records of the reply were taken after the cut.
      lines.push_back("cut " + std::string(RequestName(ev.request)) + " " +
                      std::to_string(ev.kept));
    }));
  }

  std::vector<Subscription> subs;
  std::vector<std::string> lines;
  std::vector<MoneyRefreshMerged> money;
  std::vector<LivePassMerged> live;
  std::vector<StrangeBetListed> strangeBets;
  std::vector<BigBetSent> bigBets;
  std::vector<AnalysisDone> analyses;
  std::vector<RequestEnded> ended;
  std::vector<RequestFailed> failed;
};

// A market whose book balances give "W1": the money on the draw and the away win at odds 3 is
// 500 each, 1 on the home win at odds 2.
Element BfprForW1(const std::string& last) {
  Element e;
  e.Add("k1", "2").Add("pr1", "1").Add("s1", "1").Add("kx", "3").Add("prx", "50");
  e.Add("sx", "500").Add("k2", "3").Add("pr2", "49").Add("s2", "500").Add("last", last);
  return e;
}

// h is declared before rec, so the form exists when the recorder subscribes, and the recorder
// hears everything from start-up on.
class FormEventsTest : public ::testing::Test {
 protected:
  FormHarness h;
  Recorder rec{h.form};
};

// The board is loaded only after the today request ends, and the live pass follows it. Match 1
// appears live and moves from SOON to LIVE, while match 2 is absent from the live reply and is not
// reported.
TEST_F(FormEventsTest, ALoginTellsOfEachRequestTheBoardAndTheFirstLivePass) {
  h.service.today = {Answer::Body(Reply(
      {TodayMatch("1", "SOON", "Alpha", "Beta"), TodayMatch("2", "SOON", "Gamma", "Delta")}))};
  h.service.live = {Answer::Body(Reply({LiveMatch("1", "Alpha", "Beta", "0:0", "1")}))};
  h.Login();
  ASSERT_TRUE(h.OnBoardPage());
  EXPECT_THAT(rec.lines,
              ElementsAre("start probe", "end probe", "start login", "end login", "start today",
                          "end today", "loaded 2", "start live", "end live", "live"));
  ASSERT_EQ(rec.live.size(), 1u);
  const LivePassMerged& pass = rec.live[0];
  EXPECT_TRUE(pass.goals.empty());
  ASSERT_EQ(pass.statusChanges.size(), 1u);
  EXPECT_EQ(pass.statusChanges[0].matchId, "1");
  EXPECT_EQ(pass.statusChanges[0].from, "SOON");
  EXPECT_EQ(pass.statusChanges[0].to, "LIVE");
  EXPECT_TRUE(pass.finished.empty());
}

TEST_F(FormEventsTest, LivePassesTellOfGoalsWithSideMinuteAndScoreAndOfFinishedMatches) {
  h.service.today = {Answer::Body(Reply({TodayMatch("1", "SOON", "Alpha", "Beta")}))};
  // The login's pass sees 0:0 and the next sees 1:1, a goal for each side. The empty reply then
  // finishes match 1. Two periods of ticks add two passes to the login's one, making three.
  h.service.live = {Answer::Body(Reply({LiveMatch("1", "Alpha", "Beta", "0:0", "10")})),
                    Answer::Body(Reply({LiveMatch("1", "Alpha", "Beta", "1:1", "23")})),
                    Answer::Body("")};
  h.Login();
  ASSERT_TRUE(h.OnBoardPage());
  for (int i = 0; i < 2 * kLivePeriod; ++i) h.form.Timer1Timer();
  ASSERT_EQ(rec.live.size(), 3u);

  // The pass lists the home goal before the away goal, but the grid shows the newest on top, so
  // row 0 is Beta's.
  const LivePassMerged& goals = rec.live[1];
  ASSERT_EQ(goals.goals.size(), 2u);
  const LiveGoal& home = goals.goals[0];
  EXPECT_EQ(home.matchId, "1");
  EXPECT_EQ(home.side, GoalSide::kHome);
  EXPECT_EQ(home.team, "Alpha");
  EXPECT_EQ(home.home, "Alpha");
  EXPECT_EQ(home.away, "Beta");
  EXPECT_EQ(home.minute, "23");
  EXPECT_EQ(home.score, "1:1");
  EXPECT_TRUE(home.onBoard);
  EXPECT_EQ(goals.goals[1].side, GoalSide::kAway);
  EXPECT_EQ(goals.goals[1].team, "Beta");
  // LiveStatGrid lists the same two goals, the newest on top.
  ASSERT_EQ(h.form.LiveStatGrid().RowCount(), 2);
  EXPECT_EQ(h.form.LiveStatGrid().CellText(col::stat::Event, 0), "Beta Goal");
  EXPECT_TRUE(goals.statusChanges.empty());  // already LIVE
  EXPECT_TRUE(goals.finished.empty());

  const LivePassMerged& end = rec.live[2];
  EXPECT_TRUE(end.goals.empty());
  EXPECT_THAT(end.finished, ElementsAre("1"));
  ASSERT_EQ(end.statusChanges.size(), 1u);
  EXPECT_EQ(end.statusChanges[0].from, "LIVE");
  EXPECT_EQ(end.statusChanges[0].to, "FINISH");
}

TEST_F(FormEventsTest, AMoneyRefreshTellsOfChangedAndAddedRowsAndOfTheBigBetItSent) {
  // The login's load has match 1 only. The refresh brings 1 again with a market, which counts as
  // changed, and a new match 2 with day 0, which counts as added. No reply is set for /bf/bb.php,
  // so the BigBet request fails with 404, yet BigBetSent is still raised, before the merge event.
  h.service.today = {
      Answer::Body(Reply({TodayMatch("1", "SOON", "Alpha", "Beta")})),
      Answer::Body(
          Reply({TodayMatch("1", "SOON", "Alpha", "Beta").Nested("bfpr", BfprForW1("14:00")),
                 TodayMatch("2", "SOON", "Gamma", "Delta")
                     .Add("day", "0")
                     .Nested("bfpr", BfprForW1("14:00"))}))};
  h.Login();
  ASSERT_TRUE(h.OnBoardPage());
  // Clearing after login leaves only the refresh's events to compare.
  rec.lines.clear();
  for (int i = 0; i < kMoneyPeriod; ++i) h.form.Timer2Timer();

  // The BigBet goes out while the new row is merged; the merge is told of once it is whole.
  EXPECT_THAT(rec.lines, ElementsAre("start today", "end today", "start bigbet",
                                     "fail bigbet HTTP 404", "bigbet 2", "money"));
  ASSERT_EQ(rec.money.size(), 1u);
  EXPECT_THAT(rec.money[0].changed, ElementsAre("1"));
  EXPECT_THAT(rec.money[0].added, ElementsAre("2"));
  ASSERT_EQ(rec.bigBets.size(), 1u);
  const BigBetSent& bet = rec.bigBets[0];
  EXPECT_EQ(bet.home, "Gamma");
  EXPECT_EQ(bet.away, "Delta");
  EXPECT_EQ(bet.verdict, "W1");
  // The odds come from k1 of the market, kept both as text and as a number.
  EXPECT_EQ(bet.oddsText, "2");
  EXPECT_DOUBLE_EQ(bet.odds, 2.0);
  ASSERT_EQ(h.platform.network.To("/bf/bb.php").size(), 1u);
}

TEST_F(FormEventsTest, AnAnalysisTellsOfItsStrangeBetsAndItsVerdicts) {
  h.service.today = {Answer::Body(Reply({TodayMatch("1", "SOON", "Alpha", "Beta")}))};
  h.platform.network.Reply("/bf/bffa.php", "<last>12:34</last>");
  h.platform.network.Reply("/bf/sb.php", "");
  h.Login();
  ASSERT_TRUE(h.OnBoardPage());
  rec.lines.clear();
  // The strange bet is listed before its request is sent, and the analysis follows. The verdicts
  // in AnalysisDone match the rbet and rbet2 cells that the analysis wrote to RX.
  h.form.RXCellDblClick(0, 0);

  // "s1" is 5000>>6000>>2.10>>: 120 percent of the reference, 6000 money.
  EXPECT_THAT(rec.lines, ElementsAre("strangebet 1", "start strangebet", "end strangebet",
                                     "start analysis", "end analysis", "analysis 1"));
  ASSERT_EQ(rec.strangeBets.size(), 1u);
  const StrangeBetListed& listed = rec.strangeBets[0];
  const GridTable& sbx = h.form.SBX();
  EXPECT_EQ(listed.matchId, "1");
  EXPECT_EQ(listed.my, "my1");
  EXPECT_EQ(listed.home, "Alpha");
  EXPECT_EQ(listed.away, "Beta");
  EXPECT_EQ(listed.selection, sbx.CellText(col::sbx::Bet, 0));
  EXPECT_EQ(listed.oddsText, "2.10");
  EXPECT_DOUBLE_EQ(listed.odds, 2.1);
  EXPECT_EQ(listed.money, 6000);
  EXPECT_EQ(listed.listedAt, "14:05");
  EXPECT_EQ(listed.status, "SOON");
  EXPECT_EQ(listed.score, "0:0");

  ASSERT_EQ(rec.analyses.size(), 1u);
  EXPECT_EQ(rec.analyses[0].matchId, "1");
  EXPECT_EQ(rec.analyses[0].bookVerdict, h.form.RX().CellText(col::rbet, 0));
  EXPECT_EQ(rec.analyses[0].peopleVerdict, h.form.RX().CellText(col::rbet2, 0));
}

// Without a reply for /bf/bffa.php the analysis gets 404. It ends as a RequestFailed of kind
// kAnalysis and no AnalysisDone is raised.
TEST_F(FormEventsTest, AFailedAnalysisIsNoAnalysisDone) {
  h.service.today = {Answer::Body(Reply({TodayMatch("1", "SOON", "Alpha", "Beta")}))};
  h.Login();
  rec.lines.clear();
  h.form.RXCellDblClick(0, 0);
  EXPECT_TRUE(rec.analyses.empty());
  ASSERT_FALSE(rec.failed.empty());
  EXPECT_EQ(rec.failed.back().request, Request::kAnalysis);
  EXPECT_EQ(rec.failed.back().error, "HTTP 404");
}

TEST(FormEventsRequestTest, RequestsTellHowLongTheyTookAndWhyTheyFailed) {
  testing::FakePlatform platform;
  // Durations are measured on steadyNow: the handler adds 400 ms for today and 250 ms for any
  // other request. The probe does not pass through this handler and takes 0 ms.
  platform.network.Handle(testing::kFeedPath, [&](const testing::SentRequest& request) {
    const bool today = request.query.find("&menu=today") != std::string::npos;
    platform.steadyNow += milliseconds(today ? 400 : 250);
    if (!today) return testing::FakeNetwork::Ok("");
    HttpReply failedReply;
    failedReply.failed = true;
    failedReply.status = 503;
    failedReply.error = "HTTP 503";
    return failedReply;
  });
  MainForm form(platform, testing::kHost);
  Recorder rec(form);
  form.FormCreate();
  // Logging in with empty boxes still proceeds here. The failed today request raises RequestFailed
  // rather than RequestEnded, and the live request still follows, giving three ended requests.
  form.spSkinXFormButton7Click();
  ASSERT_EQ(rec.ended.size(), 3u);  // probe, login, live
  EXPECT_EQ(rec.ended[0].request, Request::kProbe);
  EXPECT_EQ(rec.ended[0].duration, milliseconds(0));
  EXPECT_EQ(rec.ended[1].request, Request::kLogin);
  EXPECT_EQ(rec.ended[1].duration, milliseconds(250));
  EXPECT_EQ(rec.ended[2].request, Request::kLive);
  ASSERT_EQ(rec.failed.size(), 1u);
  EXPECT_EQ(rec.failed[0].request, Request::kToday);
  EXPECT_EQ(rec.failed[0].duration, milliseconds(400));
  EXPECT_EQ(rec.failed[0].error, "HTTP 503");
  // A failed load is no board loaded.
  EXPECT_EQ(std::count(rec.lines.begin(), rec.lines.end(), "loaded 0"), 0);
}

// A probe with no answer fails with "no answer", and no other request follows it.
TEST(FormEventsRequestTest, AProbeWithoutAnswerIsAFailedProbe) {
  testing::FakePlatform platform;
  platform.probeOutcome = ProbeOutcome::NoAnswer;
  MainForm form(platform, testing::kHost);
  Recorder rec(form);
  form.FormCreate();
  form.spSkinXFormButton7Click();
  EXPECT_THAT(rec.lines, ElementsAre("start probe", "fail probe no answer"));
}

TEST_F(FormEventsTest, AReplyBeyondTheRecordCapIsToldOf) {
  std::vector<Element> day;
  // The reply has kMaxRecordsPerReply + 1 records. The cut keeps 10000, and the cut is told before
  // the board reports loading those 10000.
  for (std::size_t i = 0; i <= kMaxRecordsPerReply; ++i) {
    Element record;
    record.Add("status", "SOON").Add("id", std::to_string(i)).Add("day", "1");
    day.push_back(record);
  }
  h.service.today = {Answer::Body(Reply(day))};
  h.Login();
  EXPECT_THAT(rec.lines, ::testing::Contains("cut today 10000"));
  EXPECT_THAT(rec.lines, ::testing::Contains("loaded 10000"));
  const auto cut = std::find(rec.lines.begin(), rec.lines.end(), "cut today 10000");
  const auto loaded = std::find(rec.lines.begin(), rec.lines.end(), "loaded 10000");
  EXPECT_LT(cut, loaded);
}

TEST_F(FormEventsTest, EverySubscriberHearsUntilItsSubscriptionEnds) {
  h.service.today = {Answer::Body(Reply({TodayMatch("1", "SOON", "Alpha", "Beta")}))};
  int first = 0;
  int second = 0;
  Subscription a =
      h.form.Events().Subscribe<TodayBoardLoaded>([&](const TodayBoardLoaded&) { ++first; });
  Subscription b =
      h.form.Events().Subscribe<TodayBoardLoaded>([&](const TodayBoardLoaded&) { ++second; });
  h.Login();
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 1);
  // After Reset, the first listener hears nothing more.
  a.Reset();
  h.form.arClick();
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 2);
  {
    // The moved subscription keeps listening inside this scope and ends with it. So second reaches
    // 3 and stays there after the last click, while the recorder counts all four loads: the login
    // plus three refreshes.
    Subscription moved = std::move(b);
    h.form.arClick();
  }
  h.form.arClick();
  EXPECT_EQ(second, 3);
  EXPECT_EQ(std::count(rec.lines.begin(), rec.lines.end(), "loaded 1"), 4);
}

}  // namespace
}  // namespace zelko
