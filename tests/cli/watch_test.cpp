// The terminal lines of `zelko-cli watch`.

#include "cli/watch.h"

#include <gtest/gtest.h>

#include <sstream>

#include "grid/columns.h"
#include "support/fake_platform.h"
#include "support/feed_builder.h"

namespace zelko::cli {
namespace {

TEST(FitTest, PadsAndCutsByCharactersNotBytes) {
  EXPECT_EQ(Fit("ab", 4), "ab  ");
  EXPECT_EQ(Fit("abcdef", 3), "abc");
  EXPECT_EQ(Fit("Зенит", 7), "Зенит  ");
  EXPECT_EQ(Fit("Зенит", 2), "Зе");
  EXPECT_EQ(Fit("", 0), "");
}

TEST(BoardLineTest, ShowsTimeTeamsStatusScoreMinuteMarketsAndVerdicts) {
  GridTable rx2("RX2", Rx2Columns());
  const int row = rx2.AddRow();
  rx2.SetCellText(col::RTime, row, "15:00");
  rx2.SetCellText(col::RHome, row, "Alpha");
  rx2.SetCellText(col::RAway, row, "Beta");
  rx2.SetCellText(col::R_Status, row, "LIVE");
  rx2.SetCellText(col::R_Score, row, "1:0");
  rx2.SetCellText(col::R_Min, row, "33'");
  rx2.SetCellText(col::R_1, row, "2.10");
  rx2.SetCellText(col::R_1S, row, "6000");
  rx2.SetCellText(col::R_X, row, "3.40");
  rx2.SetCellText(col::R_2S, row, "2000");
  rx2.SetCellText(col::Bet, row, "1:0");
  rx2.SetCellText(col::Bet2, row, "2:1");
  const std::string line = BoardLine(rx2, row);
  for (const char* part :
       {"15:00", "Alpha", "Beta", "LIVE", "33'", "2.10", "6000", "3.40", "2000", "2:1"}) {
    EXPECT_NE(line.find(part), std::string::npos) << part;
  }
  EXPECT_LT(line.find("Alpha"), line.find("Beta"));
  EXPECT_LT(line.find("6000"), line.find("3.40"));
}

TEST(BoardLineTest, TextsThatFillTheirColumnsStaySeparated) {
  GridTable rx2("RX2", Rx2Columns());
  const int row = rx2.AddRow();
  rx2.SetCellText(col::RHome, row, "Yokohama F. Marinos U19 Reserves");
  rx2.SetCellText(col::RAway, row, "Kashima Antlers U19");
  rx2.SetCellText(col::R_Status, row, "CANCEL");
  rx2.SetCellText(col::R_Score, row, "1:2 (1:1)");
  rx2.SetCellText(col::R_Min, row, "Перенос");
  rx2.SetCellText(col::R_1, row, "3.25");
  const std::string line = BoardLine(rx2, row);
  for (const char* part : {"Marinos U1 Kashima", "CANCEL 1:2 (1:1)", "Перенос 3.25"}) {
    EXPECT_NE(line.find(part), std::string::npos) << part << " in " << line;
  }
}

TEST(WatchSessionTest, ARefusedLoginEndsTheSession) {
  testing::FakePlatform platform;
  platform.network.Reply("/login/zelko.php", "Fail");
  MainForm form(platform, "svc.test");
  std::ostringstream out;
  WatchSession session(form, out);
  EXPECT_FALSE(session.Start("a", "b"));
  EXPECT_NE(out.str().find("Not logged in."), std::string::npos);
}

TEST(WatchSessionTest, EachSecondTicksBothTimersAndPrintsTheBoardAfterARefresh) {
  testing::FakePlatform platform;
  platform.network.Reply("/login/zelko.php", "");
  MainForm form(platform, "svc.test");
  std::ostringstream out;
  WatchSession session(form, out);
  ASSERT_TRUE(session.Start("a", "b"));
  out.str("");
  session.Second();
  EXPECT_EQ(form.LiveCountdown(), 59);
  EXPECT_EQ(form.MoneyCountdown(), 299);
  EXPECT_EQ(out.str(), "");
  for (int i = 0; i < 59; ++i) session.Second();
  EXPECT_NE(out.str().find("LIVE Refresh from 0 sec."), std::string::npos);
  EXPECT_NE(out.str().find("People"), std::string::npos);
}

TEST(WatchSessionTest, PrintsTheBigBetsAndStrangeBetsTheFormTellsOf) {
  testing::FakePlatform platform;
  // The login and live replies are empty; the money refresh meets a match the day's load left
  // out ("day" 0) whose book balances give "W1".
  platform.network.Handle("/login/zelko.php", [](const testing::SentRequest& request) {
    if (request.query.find("&menu=today") == std::string::npos) return testing::FakeNetwork::Ok("");
    testing::Element bfpr;
    bfpr.Add("k1", "2").Add("pr1", "1").Add("s1", "1").Add("kx", "3").Add("prx", "50");
    bfpr.Add("sx", "500").Add("k2", "3").Add("pr2", "49").Add("s2", "500").Add("last", "14:00");
    testing::Element match;
    match.Add("status", "SOON").Add("id", "7").Add("day", "0").Add("my", "my7");
    match.Add("vr", "18:30").Add("home", "Alpha").Add("away", "Beta");
    match.Add("s1", "5000>>6000>>2.10>>").Nested("bfpr", bfpr);
    return testing::FakeNetwork::Ok(testing::Reply({match}));
  });
  platform.network.Reply("/bf/bffa.php", "<last>12:34</last>");
  MainForm form(platform, "svc.test");
  std::ostringstream out;
  WatchSession session(form, out);
  ASSERT_TRUE(session.Start("a", "b"));
  out.str("");
  for (int i = 0; i < kMoneyPeriod; ++i) session.Second();
  const std::string printed = out.str();
  EXPECT_NE(printed.find("BigBet Alpha - Beta  W1 @ 2\n"), std::string::npos) << printed;
  // A BigBet line comes once, before the board the refresh prints.
  EXPECT_EQ(printed.find("BigBet"), printed.rfind("BigBet"));
  EXPECT_LT(printed.find("BigBet"), printed.find("Refresh Money 0 sec."));

  // The analysis of the new row lists a StrangeBet; the line reads as the list's.
  out.str("");
  form.RXCellDblClick(0, form.RX().LastRowWithId("7"));
  ASSERT_EQ(form.SBX().RowCount(), 1);
  EXPECT_EQ(out.str(), StrangeBetLine(form.SBX(), 0) + "\n");
  EXPECT_EQ(out.str(), "StrangeBet 14:05  Alpha - Beta  WIN1 @ 2.10  money 6000  SOON 0:0\n");
}

TEST(WatchSessionTest, PrintsTheGoalsOfMatchesOnTheBoardsAsLiveStatGridListsThem) {
  testing::FakePlatform platform;
  int livePasses = 0;
  platform.network.Handle("/login/zelko.php", [&](const testing::SentRequest& request) {
    const auto has = [&](const char* menu) {
      return request.query.find(menu) != std::string::npos;
    };
    testing::Element match;
    match.Add("status", "SOON").Add("id", "7").Add("day", "1").Add("home", "Alpha");
    match.Add("away", "Beta");
    if (has("&menu=today")) return testing::FakeNetwork::Ok(testing::Reply({match}));
    if (!has("&menu=live")) return testing::FakeNetwork::Ok("");
    ++livePasses;
    match.Add("time", livePasses == 1 ? "10" : "23").Add("score", livePasses == 1 ? "0:0" : "2:1");
    testing::Element other;  // not on the boards: LiveStatGrid lists none of its goals
    other.Add("id", "8").Add("home", "Gamma").Add("away", "Delta").Add("time", "5");
    other.Add("score", livePasses == 1 ? "0:0" : "1:0");
    return testing::FakeNetwork::Ok(testing::Reply({match, other}));
  });
  MainForm form(platform, "svc.test");
  std::ostringstream out;
  WatchSession session(form, out);
  ASSERT_TRUE(session.Start("a", "b"));
  out.str("");
  for (int i = 0; i < kLivePeriod; ++i) session.Second();
  const std::string printed = out.str();
  ASSERT_EQ(form.LiveStatGrid().RowCount(), 2);
  const std::string lines =
      GoalLine(form.LiveStatGrid(), 1) + "\n" + GoalLine(form.LiveStatGrid(), 0) + "\n";
  EXPECT_EQ(printed.substr(0, lines.size()), lines) << printed;
  EXPECT_EQ(lines,
            "Goal 23  Alpha - Beta  2:1  Alpha Goal\nGoal 23  Alpha - Beta  2:1  Beta Goal\n");
  EXPECT_EQ(printed.find("Gamma"), std::string::npos);
}

}  // namespace
}  // namespace zelko::cli
