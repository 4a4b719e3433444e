/*
 * Tests the score-balance analysis on one fixture row. They cover book balances (losers' stakes
 * minus winners' net wins), money balances (winners' stakes minus losers' stakes), how balances
 * are written and coloured, the verdict rules, the next-goal projection and EvaluateScores with
 * its big-bet check. Each test writes selection money and odds or grid cells into `rx`, calls the
 * code under test, then reads back texts and colours. Score columns are found by caption, so no
 * test depends on the order of the board's columns.
 */
#include "analysis/balances.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "analysis_fixture.h"
#include "grid/colors.h"
#include "grid/columns.h"

namespace zelko::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::SizeIs;

// Positions of the selections as SetSelection and kSelections take them: home win, draw, away win,
// then over/under pairs from 0.5 to 4.5 goals, as the win lists of
// EachSelectionWinsUnderExactlyItsScores confirm.
constexpr std::size_t W1 = 0, X = 1, W2 = 2, O05 = 3, U05 = 4, O15 = 5, U15 = 6, O25 = 7, U25 = 8,
                      O35 = 9, U35 = 10, O45 = 11, U45 = 12;

// The balance column of a score, found by the board's caption ("1-1").
int ColumnOf(const GridTable& rx, const std::string& score) {
  // Scans every balance column from s00 to s04 and matches on the exact caption text, which uses
  // "-" where the status cell's score uses ":".
  for (int c = col::s00; c <= col::s04; ++c) {
    if (rx.Column(c).caption == score) return c;
  }
  // The missing caption is a non-fatal failure, so the test goes on with column s00 and its later
  // expectations fail with their own messages.
  ADD_FAILURE() << "no balance column captioned " << score;
  return col::s00;
}

std::size_t IndexOf(const GridTable& rx, const std::string& score) {
  // A Balances index is the column's offset from s00, so balances and columns share one order.
  return static_cast<std::size_t>(ColumnOf(rx, score) - col::s00);
}

// Balances from a "score=value" list; scores not named are 0.
Balances MakeBalances(const GridTable& rx, const std::vector<std::pair<std::string, int>>& values) {
  // Value-initialised, so every score not in the list stays 0. A score listed twice keeps its last
  // value.
  Balances b{};
  for (const auto& [score, value] : values) b[IndexOf(rx, score)] = value;
  return b;
}

std::vector<std::string> Split(const std::string& scores) {
  std::vector<std::string> out;
  std::istringstream in(scores);
  // Splits on whitespace, so an empty list such as the O4.5 wins gives an empty vector.
  for (std::string s; in >> s;) out.push_back(s);
  return out;
}

class BalancesTest : public AnalysisFixture {
 protected:
  // One entry per sink call, in call order, such as "5|1.00|W1".
  std::vector<std::string> bigBets;  // "row|odds|bet"
  BigBetSink Sink() {
    // The lambda captures `this`, so a sink must not outlive the test that made it.
    return [this](int r, std::string_view odds, std::string_view bet) {
      bigBets.push_back(std::to_string(r) + "|" + std::string(odds) + "|" + std::string(bet));
    };
  }
};

TEST_F(BalancesTest, BookBalanceOfOneAllOnTheGivenExample) {
  const std::vector<std::pair<int, const char*>> selections{
      {100, "2.50"}, {200, "1.5"},  {300, "4"},    {400, "1.25"}, {500, "9"},
      {600, "1.5"},  {700, "3"},    {800, "1.9"},  {900, "2.10"}, {1000, "3.3"},
      {1100, "1.1"}, {1200, "7.0"}, {1300, "1.05"}};
  // Selection k gets the k-th stake and odds, so W1 takes 100 at 2.50 and U4.5 takes 1300 at 1.05.
  for (std::size_t k = 0; k < selections.size(); ++k)
    SetSelection(k, selections[k].first, selections[k].second);

  // Losers' money: W1, W2, U0.5, U1.5, O2.5, O3.5, O4.5.
  const int losers = 100 + 300 + 500 + 700 + 800 + 1000 + 1200;
  // Winners' net win: X 200*1.5, O0.5 400*1.25, O1.5 600*1.5, U2.5 900*2.1, U3.5 1100*1.1,
  // U4.5 1300*1.05 (1365), each less its stake.
  const int profits = 100 + 100 + 300 + 990 + 110 + 65;
  const Balances book = ComputeBookBalances(rx, row);
  // At 1-1 the losers' stakes sum to 4600 and the winners' net wins to 1665, so 4600 - 1665 =
  // 2935.
  EXPECT_EQ(book[IndexOf(rx, "1-1")], losers - profits);
  EXPECT_EQ(book[IndexOf(rx, "1-1")], 2935);

  const int winnersMoney = 200 + 400 + 600 + 900 + 1100 + 1300;
  // The winners' stakes sum to 5500 against the 4600 lost, so the money balance at 1-1 is 900.
  EXPECT_EQ(ComputeMoneyBalances(rx, row)[IndexOf(rx, "1-1")], winnersMoney - losers);
}

TEST_F(BalancesTest, EachSelectionWinsUnderExactlyItsScores) {
  struct Case {
    std::size_t selection;
    const char* wins;
  };
  const std::vector<Case> cases{
      {W1, "1-0 2-0 2-1 3-0 3-1 4-0"},
      {X, "0-0 1-1 2-2"},
      {W2, "0-1 1-2 0-2 1-3 0-3 0-4"},
      {O05, "1-0 0-1 1-1 2-0 2-1 2-2 1-2 0-2 3-0 3-1 1-3 0-3 4-0 0-4"},
      {U05, "0-0"},
      {O15, "1-1 2-0 2-1 2-2 1-2 0-2 3-0 3-1 1-3 0-3 4-0 0-4"},
      {U15, "0-0 1-0 0-1"},
      {O25, "2-1 2-2 1-2 3-0 3-1 1-3 0-3 4-0 0-4"},
      {U25, "0-0 1-0 0-1 1-1 2-0 0-2"},
      {O35, "2-2 3-1 1-3 4-0 0-4"},
      {U35, "0-0 1-0 0-1 1-1 2-0 2-1 1-2 0-2 3-0 0-3"},
      {O45, ""},
      {U45, "0-0 1-0 0-1 1-1 2-0 2-1 2-2 1-2 0-2 3-0 3-1 1-3 0-3 4-0 0-4"},
  };
  for (const Case& c : cases) {
    // Every selection is cleared first, because the previous case's stake would otherwise still
    // count.
    for (std::size_t k = 0; k < kSelections.size(); ++k) SetSelection(k, 0, "");
    // A stake of 10 at odds 3 gives money +10 when it wins and -10 when it loses. In the book it
    // gives -20 on a win (a net win of 30 - 10) and +10 on a loss (the stake is kept).
    SetSelection(c.selection, 10, "3");  // net win 20 when it wins
    const std::vector<std::string> wins = Split(c.wins);
    const std::set<std::string> winning(wins.begin(), wins.end());
    const Balances money = ComputeMoneyBalances(rx, row);
    const Balances book = ComputeBookBalances(rx, row);
    // Each board column is checked, so a score missing from a win list must lose. Since U4.5 must
    // win at all of them, its list names every board score.
    for (int column = col::s00; column <= col::s04; ++column) {
      const std::string score = rx.Column(column).caption;
      const auto i = static_cast<std::size_t>(column - col::s00);
      const bool won = winning.count(score) != 0;
      EXPECT_EQ(money[i], won ? 10 : -10) << kSelections[c.selection].name << " at " << score;
      EXPECT_EQ(book[i], won ? -20 : 10) << kSelections[c.selection].name << " at " << score;
    }
  }
}

TEST_F(BalancesTest, NonNumbersCountAsZeroMoneyAndZeroProfit) {
  // Money "1.5" is no integer and counts as 0, while the odds "2" still parse.
  rx.SetCellText(kSelections[W1].money, row, "1.5");
  rx.SetCellText(kSelections[W1].odds, row, "2");
  rx.SetCellText(kSelections[X].money, row, "100");
  // With odds 1, a stake of 100 returns exactly 100.
  rx.SetCellText(kSelections[X].odds, row, "-");  // reads as odds 1: no net win
  const Balances book = ComputeBookBalances(rx, row);
  // At 0-0 X wins with a net win of 0 and W1 loses a stake of 0, so the book is 0.
  EXPECT_EQ(book[IndexOf(rx, "0-0")], 0);    // X wins, net win 0; W1 money 0
  EXPECT_EQ(book[IndexOf(rx, "1-0")], 100);  // X loses its 100
  // At 0-0 X's 100 counts as winners' money and W1 puts in 0, so the money balance is 100.
  EXPECT_EQ(ComputeMoneyBalances(rx, row)[IndexOf(rx, "0-0")], 100);
}

TEST_F(BalancesTest, WriteScoreBalancesColoursBySignAndKeepsTheColourOfZero) {
  // Every balance cell starts blue so the test can see which cells get recoloured.
  for (int c = col::s00; c <= col::s04; ++c) rx.SetCellColor(c, row, colors::kBlue);
  // The largest int shows the value is written in full. All scores not named get 0.
  WriteScoreBalances(rx, row, MakeBalances(rx, {{"0-0", 5}, {"1-0", -3}, {"4-0", 2147483647}}));
  EXPECT_EQ(rx.CellText(ColumnOf(rx, "0-0"), row), "5");
  EXPECT_EQ(rx.CellColor(ColumnOf(rx, "0-0"), row), colors::kLime);
  EXPECT_EQ(rx.CellText(ColumnOf(rx, "1-0"), row), "-3");
  EXPECT_EQ(rx.CellColor(ColumnOf(rx, "1-0"), row), colors::kRed);
  EXPECT_EQ(rx.CellText(ColumnOf(rx, "4-0"), row), "2147483647");
  EXPECT_EQ(rx.CellText(ColumnOf(rx, "2-2"), row), "0");
  // A zero balance keeps the cell's earlier colour instead of taking a sign colour.
  EXPECT_EQ(rx.CellColor(ColumnOf(rx, "2-2"), row), colors::kBlue);
}

// --- Verdict rules -----------------------------------------------------------------------------

struct VerdictCase {
  // `above` lists the scores whose balance must be positive and `below` those that must be
  // negative. Scores in neither list are not constrained, as
  // DrawHoldsWhateverFourNilAndNilFourShow shows for X.
  const char* label;
  // The cell FindVerdict reads the verdict's odds from and colours yellow.
  int oddsColumn;
  const char* above;
  const char* below;
};
const VerdictCase kVerdictCases[] = {
    {"X", 30, "0-0 1-1 2-2", "1-0 2-0 3-0 0-1 0-2 0-3 2-1 1-2 3-1 1-3"},
    {"W1", 27, "1-0 2-0 2-1 3-1 3-0 4-0", "0-1 0-2 1-2 1-3 0-3 0-4 1-1 0-0 2-2"},
    {"W2", 33, "0-1 0-2 1-2 1-3 0-3 0-4", "1-0 2-0 2-1 3-1 3-0 4-0 1-1 0-0 2-2"},
    {"O2.5", 48, "0-3 3-0 2-1 1-2 1-3 3-1 4-0 0-4 2-2", "0-0 1-0 0-1 1-1 2-0 0-2"},
    {"U2.5", 51, "0-0 1-0 0-1 1-1 2-0 0-2", "0-3 3-0 2-1 1-2 1-3 3-1 4-0 0-4 2-2"},
};

class VerdictTest : public BalancesTest {
 protected:
  Balances Pattern(const VerdictCase& c) {
    Balances b{};
    // +40 on every `above` score, -40 on every `below` score and 0 everywhere else.
    for (const auto& s : Split(c.above)) b[IndexOf(rx, s)] = 40;
    for (const auto& s : Split(c.below)) b[IndexOf(rx, s)] = -40;
    return b;
  }
  void SetOdds() {
    for (const int c : {27, 30, 33, 48, 51}) {
      // Writes a distinct text per odds column, so the returned odds show which column was read.
      // The colours are reset to blue so a yellow from the previous case does not carry over.
      rx.SetCellText(c, row, "odds" + std::to_string(c));
      rx.SetCellColor(c, row, colors::kBlue);
    }
  }
};

TEST_F(VerdictTest, EachRuleHoldsOnItsSignPatternAndFailsOnAnyOneZero) {
  for (const VerdictCase& c : kVerdictCases) {
    SCOPED_TRACE(c.label);
    SetOdds();
    std::string verdict = "before", odds = "before";
    // The output strings start as "before" so the test can tell a write from no write.
    ASSERT_TRUE(FindVerdict(rx, row, Pattern(c), verdict, odds));
    EXPECT_EQ(verdict, c.label);
    EXPECT_EQ(odds, "odds" + std::to_string(c.oddsColumn));
    for (const int other : {27, 30, 33, 48, 51}) {
      // Only the matching rule's odds column turns yellow. The other four stay blue.
      EXPECT_EQ(rx.CellColor(other, row), other == c.oddsColumn ? colors::kYellow : colors::kBlue)
          << other;
    }

    std::vector<std::string> tested = Split(c.above);
    for (const auto& s : Split(c.below)) tested.push_back(s);
    for (const std::string& zeroed : tested) {
      SetOdds();
      Balances b = Pattern(c);
      // A single 0 on any constrained score must break the rule, so every rule needs strict signs.
      b[IndexOf(rx, zeroed)] = 0;
      std::string v = "before", o = "before";
      EXPECT_FALSE(FindVerdict(rx, row, b, v, o)) << "zero at " << zeroed;
      // A failed search leaves the verdict, the odds and the colours untouched.
      EXPECT_EQ(v, "before");
      EXPECT_EQ(o, "before");
      for (const int other : {27, 30, 33, 48, 51})
        EXPECT_EQ(rx.CellColor(other, row), colors::kBlue);
    }
  }
}

TEST_F(VerdictTest, DrawHoldsWhateverFourNilAndNilFourShow) {
  SetOdds();
  Balances b = Pattern(kVerdictCases[0]);
  // 4-0 and 0-4 are neither above nor below in the X rule, so positive values there still give X.
  b[IndexOf(rx, "4-0")] = 7;
  b[IndexOf(rx, "0-4")] = 9;
  std::string verdict, odds;
  EXPECT_TRUE(FindVerdict(rx, row, b, verdict, odds));
  EXPECT_EQ(verdict, "X");
}

TEST_F(VerdictTest, ShowVerdictByStatus) {
  struct Case {
    const char* status;
    const char* verdict;
    const char* text;
    Color color;
  };
  const Case cases[] = {
      {"SOON", "W1", "W1", colors::kGreen}, {"SOON", "", "", colors::kWhite},
      {"LIVE", "W1", "old", colors::kBlue}, {"LIVE", "", "old", colors::kBlue},
      {"FINISH", "W1", "", colors::kWhite}, {"soon", "W1", "", colors::kWhite},
  };
  for (const Case& c : cases) {
    rx.SetCellText(col::R_Status, row, c.status);
    rx.SetCellText(col::rbet2, row, "old");
    rx.SetCellColor(col::rbet2, row, colors::kBlue);
    ShowVerdict(rx, row, col::rbet2, colors::kGreen, c.verdict);
    EXPECT_EQ(rx.CellText(col::rbet2, row), c.text) << c.status << "/" << c.verdict;
    EXPECT_EQ(rx.CellColor(col::rbet2, row), c.color) << c.status << "/" << c.verdict;
  }
}

// --- Projection --------------------------------------------------------------------------------

TEST_F(BalancesTest, ProjectScoreFromTheCurrentScore) {
  // Every balance distinct: score index i holds (i + 1) * 10, odd indices negative.
  Balances b{};
  for (std::size_t i = 0; i < b.size(); ++i) {
    // Index 0 holds 10, index 1 holds -20, index 2 holds 30, and so on, so every cell text
    // identifies the score it came from.
    b[i] = static_cast<int>(i + 1) * (i % 2 == 0 ? 10 : -10);
  }
  auto at = [&](const char* s) { return std::to_string(b[IndexOf(rx, s)]); };
  struct Case {
    const char* score;
    const char* next1;
    const char* next2;
    std::string homePlus, now, awayPlus;
  };
  const std::vector<Case> cases{
      {"-", "1:0", "0:1", at("1-0"), at("0-0"), at("0-1")},
      {"0:0", "1:0", "0:1", at("1-0"), at("0-0"), at("0-1")},
      {"2:1", "3:1", "2:2", at("3-1"), at("2-1"), at("2-2")},
      {"1:2", "2:2", "1:3", at("2-2"), at("1-2"), at("1-3")},
      {"3:0", "4:0", "3:1", at("4-0"), at("3-0"), at("3-1")},
      {"0:3", "1:3", "0:4", at("1-3"), at("0-3"), at("0-4")},
      {"2:2", "3:2", "2:3", "0", at("2-2"), "0"},
      {"4:0", "5:0", "4:1", "0", at("4-0"), "0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.score);
    rx.SetCellText(col::R_Score, row, c.score);
    ProjectScore(rx, row, b);
    EXPECT_EQ(rx.CellText(col::hscore, row), c.next1);
    EXPECT_EQ(rx.CellText(col::ascore, row), c.next2);
    const std::string texts[] = {c.homePlus, c.now, c.awayPlus};
    for (int k = 0; k < 3; ++k) {
      // home_plus, rnow and awayplus are assumed to be adjacent columns in that order.
      const int column = col::home_plus + k;
      const std::string& text = texts[k];
      EXPECT_EQ(rx.CellText(column, row), text);
      // "0" is shown white, a leading '-' red and any other value lime.
      const Color expected = text == "0"      ? colors::kWhite
                             : text[0] == '-' ? colors::kRed
                                              : colors::kLime;
      EXPECT_EQ(rx.CellColor(column, row), expected) << column;
    }
  }
}

TEST_F(BalancesTest, AnUnknownScoreKeepsTheProjectionAndRecoloursItsOldValues) {
  // 3:2 and 3:3 have no column, and an empty score is not read as 0:0 the way "-" is.
  for (const char* score : {"3:2", "3:3", ""}) {
    SCOPED_TRACE(score);
    rx.SetCellText(col::R_Score, row, score);
    rx.SetCellText(col::hscore, row, "a");
    rx.SetCellText(col::ascore, row, "b");
    rx.SetCellText(col::home_plus, row, "-5");
    rx.SetCellText(col::rnow, row, "");
    rx.SetCellText(col::awayplus, row, "7");
    for (int c = col::home_plus; c <= col::awayplus; ++c) rx.SetCellColor(c, row, colors::kBlue);
    // The balances passed in are ignored here. Only the existing texts are recoloured by their
    // sign.
    ProjectScore(rx, row, MakeBalances(rx, {{"0-0", 99}}));
    EXPECT_EQ(rx.CellText(col::hscore, row), "a");
    EXPECT_EQ(rx.CellText(col::ascore, row), "b");
    EXPECT_EQ(rx.CellText(col::home_plus, row), "-5");
    EXPECT_EQ(rx.CellColor(col::home_plus, row), colors::kRed);
    // The empty text in rnow is coloured white, like a zero.
    EXPECT_EQ(rx.CellColor(col::rnow, row), colors::kWhite);
    EXPECT_EQ(rx.CellColor(col::awayplus, row), colors::kLime);
  }
  // A text that is no number is left white rather than failing the run.
  rx.SetCellText(col::rnow, row, "n/a");
  // R_Score is still the empty score from the loop, so this call takes the same recolour-only
  // path.
  EXPECT_NO_THROW(ProjectScore(rx, row, Balances{}));
  EXPECT_EQ(rx.CellColor(col::rnow, row), colors::kWhite);
}

// --- The whole sequence ------------------------------------------------------------------------

// Money on W1 (odds 1.00), X and W2 (odds 3 each): the book pass finds W1 and the money pass
// finds nothing, since every money balance is negative.
class EvaluateTest : public BalancesTest {
 protected:
  // With W1 at odds 1.00, a home win nets 0, so every home-win score has book +1000 (X and W2 lose
  // 500 each). A draw or away score has book -1000 + 500 + w1Money. The threshold test uses
  // w1Money to push the total stake just over or to exactly 1000.
  void FirstPassOnlyW1(int w1Money) {
    SetSelection(W1, w1Money, "1.00");
    SetSelection(X, 500, "3");
    SetSelection(W2, 500, "3");
  }
};

TEST_F(EvaluateTest, FirstPassVerdictReachesBothColumnsAndABigBetAboveOneThousand) {
  // The stakes total 1 + 500 + 500 = 1001, which is above 1000, so a big bet goes out.
  FirstPassOnlyW1(1);
  EvaluateScores(rx, row, Sink());
  EXPECT_EQ(rx.CellText(col::rbet, row), "W1");
  // The first verdict goes to rbet in red and to rbet2 in green. Because the money pass finds
  // nothing here, rbet2 falls back to the first verdict.
  EXPECT_EQ(rx.CellColor(col::rbet, row), colors::kRed);
  EXPECT_EQ(rx.CellText(col::rbet2, row), "W1");
  EXPECT_EQ(rx.CellColor(col::rbet2, row), colors::kGreen);
  EXPECT_EQ(rx.CellColor(col::R_1, row), colors::kYellow);
  // The sink gets the row, W1's odds as they were set and the verdict label.
  EXPECT_THAT(bigBets, ElementsAre(std::to_string(row) + "|1.00|W1"));

  // Balances shown, projected from "-" and marked at their extremes.
  EXPECT_EQ(rx.CellText(ColumnOf(rx, "1-0"), row), "1000");
  // 2-0 also holds 1000 but only the first score with the largest balance is marked yellow.
  // Likewise only 0-0, the first at -499, is marked fuchsia while 1-1 stays red.
  EXPECT_EQ(rx.CellColor(ColumnOf(rx, "1-0"), row), colors::kYellow);  // first of the largest
  EXPECT_EQ(rx.CellColor(ColumnOf(rx, "2-0"), row), colors::kLime);
  EXPECT_EQ(rx.CellText(ColumnOf(rx, "0-0"), row), "-499");
  EXPECT_EQ(rx.CellColor(ColumnOf(rx, "0-0"), row), colors::kFuchsia);
  EXPECT_EQ(rx.CellColor(ColumnOf(rx, "1-1"), row), colors::kRed);
  // R_Score still holds "-", so the projection reads 1-0, 0-0 and 0-1.
  EXPECT_EQ(rx.CellText(col::home_plus, row), "1000");
  EXPECT_EQ(rx.CellText(col::rnow, row), "-499");
  EXPECT_EQ(rx.CellText(col::awayplus, row), "-499");

  // The same BigBet goes out again on the next run that finds it.
  EvaluateScores(rx, row, Sink());
  // Nothing records a bet already sent, so every run that finds it sends it again.
  EXPECT_THAT(bigBets, SizeIs(2));
}

TEST_F(EvaluateTest, NoBigBetAtExactlyOneThousand) {
  // With w1Money 0 the total is exactly 1000, which is not above the threshold, but the verdicts
  // are still written.
  FirstPassOnlyW1(0);
  EvaluateScores(rx, row, Sink());
  EXPECT_EQ(rx.CellText(col::rbet, row), "W1");
  EXPECT_EQ(rx.CellText(col::rbet2, row), "W1");
  EXPECT_THAT(bigBets, IsEmpty());
}

TEST_F(EvaluateTest, LiveRowKeepsItsVerdictsAndSendsNoBigBet) {
  FirstPassOnlyW1(1);
  rx.SetCellText(col::R_Status, row, "LIVE");
  rx.SetCellText(col::rbet, row, "X");
  rx.SetCellColor(col::rbet, row, colors::kRed);
  rx.SetCellText(col::rbet2, row, "X");
  rx.SetCellColor(col::rbet2, row, colors::kGreen);
  // A LIVE row leaves both verdict cells and their colours as they were and sends no big bet.
  EvaluateScores(rx, row, Sink());
  EXPECT_EQ(rx.CellText(col::rbet, row), "X");
  EXPECT_EQ(rx.CellColor(col::rbet, row), colors::kRed);
  EXPECT_EQ(rx.CellText(col::rbet2, row), "X");
  EXPECT_EQ(rx.CellColor(col::rbet2, row), colors::kGreen);
  EXPECT_THAT(bigBets, IsEmpty());
}

TEST_F(EvaluateTest, FirstPassW1SecondPassW2) {
  // Book: home wins +1100, draws -400, away wins -700. Money: home wins -1100, draws -100,
  // away wins +100.
  SetSelection(X, 500, "3");
  SetSelection(W2, 600, "3");
  // W1 has no stake here. Its verdict odds come from the R_1 cell, which the test fills directly.
  rx.SetCellText(col::R_1, row, "1.70");
  EvaluateScores(rx, row, Sink());
  EXPECT_EQ(rx.CellText(col::rbet, row), "W1");
  EXPECT_EQ(rx.CellText(col::rbet2, row), "W2");
  EXPECT_EQ(rx.CellColor(col::R_1, row), colors::kYellow);
  EXPECT_EQ(rx.CellColor(col::R_2, row), colors::kYellow);
  // The total of 1100 passes the threshold, but rbet W1 and rbet2 W2 differ, so no big bet goes
  // out.
  EXPECT_THAT(bigBets, IsEmpty());

  // The verdict odds the sequence carries are those of the second verdict.
  std::string verdict, odds;
  FindVerdict(rx, row, ComputeBookBalances(rx, row), verdict, odds);
  // The book pass reads W1's odds from R_1. A later money pass overwrites the same strings with
  // W2's label and odds.
  EXPECT_EQ(odds, "1.70");
  FindVerdict(rx, row, ComputeMoneyBalances(rx, row), verdict, odds);
  EXPECT_EQ(verdict, "W2");
  EXPECT_EQ(odds, "3");
}

TEST_F(EvaluateTest, FirstPassNothingSecondPassDraw) {
  // Money: home wins -1100, draws +100, away wins -100. Book: home wins +1100, draws +200,
  // away wins -100, which no rule takes.
  SetSelection(X, 600, "1.5");
  // The draw nets 600 * 0.5 = 300 against W2's lost 500, and the away win nets 500 * 1.4 = 700
  // against X's lost 600. That gives the book and money signs in the comment above.
  SetSelection(W2, 500, "2.4");
  EvaluateScores(rx, row, Sink());
  EXPECT_EQ(rx.CellText(col::rbet, row), "");
  // With nothing found in the first pass, rbet is cleared and rbet2 shows the money verdict alone.
  EXPECT_EQ(rx.CellText(col::rbet2, row), "X");
  EXPECT_THAT(bigBets, IsEmpty());
}

TEST_F(EvaluateTest, AllMoneyZero) {
  rx.SetCellText(col::rbet, row, "W2");
  rx.SetCellText(col::rbet2, row, "W2");
  // All balances are zero, so the blue set here must survive the write.
  for (int c = col::s00; c <= col::s04; ++c) rx.SetCellColor(c, row, colors::kBlue);
  EvaluateScores(rx, row, Sink());
  for (int c = col::s00; c <= col::s04; ++c) {
    EXPECT_EQ(rx.CellText(c, row), "0");
    EXPECT_EQ(rx.CellColor(c, row), colors::kBlue);
  }
  // Earlier verdict texts are cleared when neither pass finds a rule.
  EXPECT_EQ(rx.CellText(col::rbet, row), "");
  EXPECT_EQ(rx.CellText(col::rbet2, row), "");
  EXPECT_THAT(bigBets, IsEmpty());
}

TEST_F(BalancesTest, CheckBigBetConditions) {
  struct Case {
    const char* status;
    const char* verdict;
    const char* first;
    const char* second;
    int w1, x, w2;
    bool sent;
  };
  // A bet goes out only when the verdict is set, rbet equals rbet2 and W1 + X + W2 stakes exceed
  // 1000. In these cases a LIVE status stops it, while FINISH still sends.
  const Case cases[] = {
      {"SOON", "W1", "W1", "W1", 400, 300, 301, true},
      {"SOON", "W1", "W1", "W1", 400, 300, 300, false},  // 1000 is not enough
      {"LIVE", "W1", "W1", "W1", 4000, 0, 0, false},
      {"SOON", "", "", "", 4000, 0, 0, false},
      {"SOON", "W2", "W1", "W2", 4000, 0, 0, false},
      {"FINISH", "W1", "", "", 4000, 0, 0, true},  // both columns cleared, so equal
  };
  for (const Case& c : cases) {
    bigBets.clear();
    rx.SetCellText(col::R_Status, row, c.status);
    rx.SetCellText(col::rbet, row, c.first);
    rx.SetCellText(col::rbet2, row, c.second);
    // Only the stakes matter to CheckBigBet, so the selection odds are left empty.
    SetSelection(W1, c.w1, "");
    SetSelection(X, c.x, "");
    SetSelection(W2, c.w2, "");
    EXPECT_EQ(CheckBigBet(rx, row, c.verdict, "2.2", Sink()), c.sent) << c.status << c.verdict;
    EXPECT_THAT(bigBets, SizeIs(c.sent ? 1u : 0u));
  }
}

}  // namespace
}  // namespace zelko::testing
