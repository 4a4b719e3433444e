/*
 * Checks how RX cells are read as numbers, how extreme score balances are marked, and how an RX
 * row is copied onto an RX2 board row. CellInt and CellProfit are driven through one cell pair on
 * a single row, which each case rewrites, so no case depends on an earlier one. The ScoreExtremes
 * fixture writes fifteen balances from s00 onward, runs MarkScoreExtremes and reads back each
 * cell's colour. The copy test gives every shared RX column its own values and compares them with
 * RX2 after CopyBoardRow.
 */
#include <gtest/gtest.h>

#include <array>

#include "grid/board_copy.h"
#include "grid/cell_numbers.h"
#include "grid/columns.h"
#include "grid/score_extremes.h"

namespace zelko {
namespace {

TEST(CellNumbers, CellIntReadsWholeNumbersOnly) {
  GridTable rx("RX", RxColumns());
  rx.AddRow();
  // Only a plain signed integer parses. An empty cell, a decimal, a trailing space or letters all
  // read as 0.
  const std::pair<const char*, int> cases[] = {{"250", 250}, {"-3", -3}, {"", 0},
                                               {"1.5", 0},   {"12 ", 0}, {"x", 0}};
  for (auto [text, value] : cases) {
    rx.SetCellText(col::R_1S, 0, text);
    EXPECT_EQ(CellInt(rx, col::R_1S, 0), value) << text;
  }
}

TEST(CellNumbers, CellProfitRoundsHalvesToEven) {
  GridTable rx("RX", RxColumns());
  rx.AddRow();
  struct Case {
    const char* money;
    const char* odds;
    int profit;
  };
  // The profit is stake times odds, rounded half to even, less the stake. For example, 3 x 1.5 =
  // 4.5 rounds to 4, which gives 1, while 5 x 1.5 = 7.5 rounds to 8, which gives 3. A comma works
  // as the decimal point. Blank or dash odds, or a blank stake, give 0.
  const Case cases[] = {
      {"100", "1.85", 85},
      {"3", "1.5", 1},
      {"5", "1.5", 3},
      {"100", "1,85", 85},
      {"100", "", 0},
      {"100", "-", 0},
      {"", "1.85", 0},
      {"-10", "2.5", -15},
      // Far outside what a market holds: the profit saturates instead of wrapping or stopping
      // at the stake's own limit.
      {"2000000000", "3", 2147483647},
      {"2000000000", "0", -2000000000},
  };
  for (const Case& c : cases) {
    rx.SetCellText(col::R_1S, 0, c.money);
    rx.SetCellText(col::R_1, 0, c.odds);
    EXPECT_EQ(CellProfit(rx, col::R_1S, col::R_1, 0), c.profit) << c.money << " x " << c.odds;
  }
}

class ScoreExtremes : public ::testing::Test {
 protected:
  // Writes the values as integers into s00 and the fourteen columns after it. SetBalances({})
  // value-initialises the array, so it sets every balance to 0.
  void SetBalances(const std::array<int, 15>& values) {
    for (int k = 0; k < 15; ++k)
      rx.SetCellInteger(col::s00 + k, 0, values[static_cast<std::size_t>(k)]);
  }
  Color ColorOf(int k) { return rx.CellColor(col::s00 + k, 0); }
  GridTable rx{"RX", RxColumns()};
  // Each test starts with the single row 0 that the helpers address.
  void SetUp() override { rx.AddRow(); }
};

TEST_F(ScoreExtremes, FirstOfEqualExtremesIsMarked) {
  // There are two equal maxima (9 at indexes 1 and 2) and two equal minima (-7 at indexes 4 and
  // 5). Only the earlier cell of each pair is coloured: yellow for the highest, fuchsia for the
  // lowest.
  SetBalances({5, 9, 9, -3, -7, -7, 0, 0, 0, 0, 0, 0, 0, 0, 0});
  MarkScoreExtremes(rx, 0);
  EXPECT_EQ(ColorOf(1), colors::kYellow);
  EXPECT_EQ(ColorOf(2), colors::kWindow);
  EXPECT_EQ(ColorOf(4), colors::kFuchsia);
  EXPECT_EQ(ColorOf(5), colors::kWindow);
}

TEST_F(ScoreExtremes, ZerosAndOneSignedRows) {
  SetBalances({});
  MarkScoreExtremes(rx, 0);
  for (int k = 0; k < 15; ++k) EXPECT_EQ(ColorOf(k), colors::kWindow);

  // With every balance positive, the highest (14 at index 13) turns yellow, and no cell turns
  // fuchsia.
  SetBalances({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 3});
  MarkScoreExtremes(rx, 0);
  EXPECT_EQ(ColorOf(13), colors::kYellow);
  for (int k = 0; k < 15; ++k) EXPECT_NE(ColorOf(k), colors::kFuchsia);

  // A mark is never taken back: a later zero keeps its yellow.
  SetBalances({});
  MarkScoreExtremes(rx, 0);
  EXPECT_EQ(ColorOf(13), colors::kYellow);
}

TEST(CopyBoardRow, CopiesSharedColumnsAndVerdictsWithoutLabels) {
  GridTable rx("RX", RxColumns());
  GridTable rx2("RX2", Rx2Columns());
  rx.AddRow();
  rx2.AddRow();
  // Every shared column except the check box and the flag gets its own text, colour and hint.
  // Those two columns take a tick and the integer 23 instead.
  for (int c = 0; c <= col::SharedLast; ++c) {
    if (c == col::RCh || c == col::RFlag) continue;
    rx.SetCellText(c, 0, "t" + std::to_string(c));
    rx.SetCellColor(c, 0, static_cast<Color>(c));
    rx.SetCellHint(c, 0, "h" + std::to_string(c));
  }
  rx.SetCellChecked(col::RCh, 0, true);
  rx.SetCellInteger(col::RFlag, 0, 23);
  // rbet and rbet2 arrive in RX2's Bet and Bet2 columns. Bet keeps its text and colour, but its
  // hint is expected empty after the copy.
  rx.SetCellText(col::rbet, 0, "W1");
  rx.SetCellColor(col::rbet, 0, colors::kRed);
  rx.SetCellHint(col::rbet, 0, "no");
  rx.SetCellText(col::rbet2, 0, "X");
  // The copy does not cover the score and label cells, so they must keep their RX2 values.
  rx2.SetCellText(col::score00, 0, "0:0");
  rx2.SetCellText(col::BetLabel, 0, kBetLabelText);

  CopyBoardRow(rx2, 0, rx, 0);
  for (int c = 0; c <= col::SharedLast; ++c) {
    EXPECT_EQ(rx2.CellText(c, 0), rx.CellText(c, 0)) << c;
    EXPECT_EQ(rx2.CellColor(c, 0), rx.CellColor(c, 0)) << c;
    EXPECT_EQ(rx2.CellHint(c, 0), rx.CellHint(c, 0)) << c;
  }
  EXPECT_TRUE(rx2.CellChecked(col::RCh, 0));
  EXPECT_EQ(rx2.CellText(col::Bet, 0), "W1");
  EXPECT_EQ(rx2.CellColor(col::Bet, 0), colors::kRed);
  EXPECT_EQ(rx2.CellHint(col::Bet, 0), "");
  EXPECT_EQ(rx2.CellText(col::Bet2, 0), "X");
  EXPECT_EQ(rx2.CellText(col::score00, 0), "0:0");
  EXPECT_EQ(rx2.CellText(col::BetLabel, 0), kBetLabelText);
}

}  // namespace
}  // namespace zelko
