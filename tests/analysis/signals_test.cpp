/*
 * Tests SendStrangeBet and SendBigBet against the scripted network and the `sbx` list grid.
 * SendStrangeBet lists a bet at the top of `sbx` from a stake of 1000 on and then posts it to
 * sb.php. It skips a match and label pair that is already listed, whether or not an earlier post
 * failed. SendBigBet only posts to bb.php. In both, spaces in names go out as an encoded ">>"
 * separator, and a failed or throwing post is swallowed.
 */
#include "analysis/signals.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "analysis_fixture.h"
#include "grid/colors.h"
#include "grid/columns.h"

namespace zelko::testing {
namespace {

using ::testing::IsEmpty;
using ::testing::SizeIs;

class StrangeBetTest : public AnalysisFixture {
 protected:
  // sb.php answers "ok" unless a test replaces the reply, so posts succeed by default.
  StrangeBetTest() { platform.network.Reply("/bf/sb.php", "ok"); }
  void Send(int money, const char* bet = "WIN1", const char* status = "SOON",
            const char* score = "1:0") {
    // Every strange bet in these tests uses the fixture row and the odds "2.10".
    SendStrangeBet(sender, rx, sbx, money, row, "2.10", bet, status, score);
  }
  // A row already listed further down: MY value and label.
  void List(const char* my, const char* bet) {
    // The row gets only its MY and Bet cells, which is all the duplicate check reads in these
    // tests.
    const int r = sbx.AddRow();
    sbx.SetCellText(col::sbx::My, r, my);
    sbx.SetCellText(col::sbx::Bet, r, bet);
  }
};

TEST_F(StrangeBetTest, ListsAndPostsFromOneThousandOn) {
  // 999 is one below the threshold, so nothing is listed or posted.
  Send(999);
  EXPECT_EQ(sbx.RowCount(), 0);
  EXPECT_THAT(Sent("/bf/sb.php"), IsEmpty());

  Send(1000);
  ASSERT_EQ(sbx.RowCount(), 1);
  EXPECT_EQ(sbx.CellText(col::sbx::My, 0), "M1001");
  EXPECT_EQ(sbx.CellInteger(col::sbx::Flag, 0), 12);
  EXPECT_EQ(sbx.CellHint(col::sbx::Flag, 0), "Premier League");
  EXPECT_EQ(sbx.CellText(col::sbx::Time, 0), "19:30");
  EXPECT_EQ(sbx.CellText(col::sbx::Home, 0), "Real Madrid");  // shown with its space
  EXPECT_EQ(sbx.CellText(col::sbx::Away, 0), "Getafe");
  EXPECT_EQ(sbx.CellText(col::sbx::Bet, 0), "WIN1");
  EXPECT_EQ(sbx.CellText(col::sbx::Odd, 0), "2.10");
  EXPECT_EQ(sbx.CellText(col::sbx::Sum, 0), "1000");
  EXPECT_EQ(sbx.CellText(col::sbx::TimeBet, 0), "09:05");
  EXPECT_EQ(sbx.CellText(col::sbx::Status, 0), "SOON");
  EXPECT_EQ(sbx.CellColor(col::sbx::Status, 0), colors::kGrey);
  EXPECT_EQ(sbx.CellText(col::sbx::Score, 0), "1:0");

  const auto sent = Sent("/bf/sb.php");
  ASSERT_THAT(sent, SizeIs(1));
  EXPECT_EQ(sent[0].client, "IdHTTP2");
  // The spaces in the championship and team names are sent as "%3E%3E" and ':' as "%3A", while the
  // grid keeps the plain text.
  EXPECT_EQ(sent[0].url, std::string("http://") + kHost +
                             "/bf/sb.php?id=M1001&chemp=Premier%3E%3ELeague&time=19%3A30"
                             "&home=Real%3E%3EMadrid&away=Getafe&bet=WIN1&kf=2.10&sum=1000"
                             "&status=SOON&score=1%3A0");
}

TEST_F(StrangeBetTest, NewestAtTheTopWithTheStatusColour) {
  // TimeBet is taken from the fixture clock.
  clock = {23, 59};
  Send(1500, "WIN1", "SOON");
  Send(2500, "DRAW", "LIVE");
  Send(3500, "WIN2", "FINISH");
  ASSERT_EQ(sbx.RowCount(), 3);
  EXPECT_EQ(sbx.CellText(col::sbx::Bet, 0), "WIN2");
  // Each new row is inserted at index 0. A FINISH status keeps the column's default colour, LIVE
  // is red and SOON is grey.
  EXPECT_EQ(sbx.CellColor(col::sbx::Status, 0), sbx.Column(col::sbx::Status).color);
  EXPECT_EQ(sbx.CellText(col::sbx::Bet, 1), "DRAW");
  EXPECT_EQ(sbx.CellColor(col::sbx::Status, 1), colors::kRed);
  EXPECT_EQ(sbx.CellText(col::sbx::Bet, 2), "WIN1");
  EXPECT_EQ(sbx.CellColor(col::sbx::Status, 2), colors::kGrey);
  EXPECT_EQ(sbx.CellText(col::sbx::TimeBet, 0), "23:59");
  EXPECT_THAT(Sent("/bf/sb.php"), SizeIs(3));
}

TEST_F(StrangeBetTest, TheSameMatchAndLabelAnywhereInTheListIsNotListedAgain) {
  List("M1", "WIN1");
  List("M1001", "DRAW");
  List("M1001", "WIN1");  // further down
  List("M2", "O2.5");
  Send(5000, "WIN1");
  // M1001 with WIN1 is already listed two rows down, so neither a row nor a post is added.
  EXPECT_EQ(sbx.RowCount(), 4);
  EXPECT_THAT(Sent("/bf/sb.php"), IsEmpty());

  // O2.5 is listed only for M2, so the check needs both the match and the label to match.
  Send(5000, "O2.5");  // same label, another match listed it
  EXPECT_EQ(sbx.RowCount(), 5);
  EXPECT_EQ(sbx.CellText(col::sbx::Bet, 0), "O2.5");
  EXPECT_THAT(Sent("/bf/sb.php"), SizeIs(1));
}

TEST_F(StrangeBetTest, NoScoreIsShownAndSentAsNilNil) {
  for (const char* score : {"-", ""}) {
    sbx.ClearRows();
    Send(1200, "WIN1", "SOON", score);
    EXPECT_EQ(sbx.CellText(col::sbx::Score, 0), "0:0");
    // Both "-" and an empty score are replaced by 0:0 in the grid cell and in the query.
    EXPECT_THAT(Sent("/bf/sb.php").back().query, ::testing::EndsWith("&score=0%3A0"));
  }
}

TEST_F(StrangeBetTest, AFailedPostStillListsAndSuppressesTheNextAttempt) {
  platform.network.ClearReplies("/bf/sb.php");
  // Status 0 from the network stands for a refused connection.
  platform.network.Fail("/bf/sb.php", 0);  // connection refused
  EXPECT_NO_THROW(Send(1200));
  EXPECT_EQ(sbx.RowCount(), 1);
  // The row listed by the failed attempt makes this call a duplicate, so it neither lists nor
  // posts.
  Send(1200);
  EXPECT_EQ(sbx.RowCount(), 1);
  EXPECT_THAT(Sent("/bf/sb.php"), SizeIs(1));
}

TEST_F(StrangeBetTest, AClientThatThrowsIsSwallowedToo) {
  // A handler that throws stands for a client failure, which SendStrangeBet must catch.
  platform.network.Handle("/bf/sb.php", [](const SentRequest&) -> HttpReply {
    throw std::runtime_error("socket gone");
  });
  EXPECT_NO_THROW(Send(1200));
  EXPECT_EQ(sbx.RowCount(), 1);
}

TEST_F(AnalysisFixture, BigBetRequest) {
  rx.SetCellText(col::RAway, row, "Atletico B");
  SendBigBet(sender, rx, row, "1.85", "O2.5");
  // No reply is registered for bb.php, yet the request is still recorded and the failure is not
  // raised.
  const auto sent = Sent("/bf/bb.php");  // unanswered: a failure, swallowed
  ASSERT_THAT(sent, SizeIs(1));
  EXPECT_EQ(sent[0].client, "IdHTTP2");
  EXPECT_EQ(sent[0].url, std::string("http://") + kHost +
                             "/bf/bb.php?id=77&date=2024-05-11&chemp=Premier%3E%3ELeague"
                             "&time=19%3A30&home=Real%3E%3EMadrid&away=Atletico%3E%3EB"
                             "&bet=O2.5&kf=1.85&my=bb");
  // The verdict and its odds go out as they are, without the word separator.
  SendBigBet(sender, rx, row, "1 85", "W 1");
  // A space inside the verdict or odds is encoded as "%20", not as the name separator.
  EXPECT_THAT(Sent("/bf/bb.php").back().query, ::testing::HasSubstr("&bet=W%201&kf=1%2085&my=bb"));
}

}  // namespace
}  // namespace zelko::testing
