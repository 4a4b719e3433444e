/*
 * Exercises the grading rules behind each signal. Settle decides a selection from a match status
 * and score, and SelectionIndex maps selection names to indices. ClosingOdds picks a closing price
 * from stored snapshots, and KickoffTime reads a local kick-off. Profit, ClosingLineValue and
 * Wilson give the figures the aggregates are built from. Table-driven cases pair each input with
 * its expected answer and print it on failure.
 */
#include "record/grading.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zelko::record {
namespace {

// One final score with the expected outcome of each selection.
struct GradeCase {
  const char* score;
  // The selections that win, in the order W1 X W2 O0.5 U0.5 O1.5 U1.5 O2.5 U2.5 O3.5 U3.5
  // O4.5 U4.5, as 1 and 0.
  const char* wins;
};

// Every class of score: home win, draw, away win, each total from 0 to past the last line.
const GradeCase kGradeCases[] = {
    {"0:0 (0:0)", "0100101010101"},     {"1:0 (0:0)", "1001001010101"},
    {"0:1 (0:1)", "0011001010101"},     {"1:1 (1:0)", "0101010010101"},
    {"2:0 (1:0)", "1001010010101"},     {"2:1 (1:0)", "1001010100101"},
    {"0:3 (0:2)", "0011010100101"},     {"2:2 (2:2)", "0101010101001"},
    {"3:1 (1:1)", "1001010101001"},     {"4:1 (2:0)", "1001010101010"},
    {"0:5 (0:3)", "0011010101010"},     {"10:9 (3:4)", "1001010101010"},
    {" 2 : 1  (1:0)", "1001010100101"},
};

TEST(Grading, EverySelectionAndScoreClass) {
  // Each score is graded for every selection under FINISH, so one row covers all result and total
  // lines; the last row shows spaces around the numbers are accepted.
  for (const GradeCase& c : kGradeCases) {
    const std::string wins = c.wins;
    // A row of the wrong length fails here rather than skipping or overrunning selections.
    ASSERT_EQ(wins.size(), history::kSelectionCount);
    for (int selection = 0; selection < static_cast<int>(wins.size()); ++selection) {
      const Result expected =
          wins[static_cast<std::size_t>(selection)] == '1' ? Result::kWon : Result::kLost;
      EXPECT_EQ(Settle(selection, "FINISH", c.score), expected)
          << c.score << " " << history::kSelectionNames[static_cast<std::size_t>(selection)];
    }
  }
}

TEST(Grading, VoidAndUndecided) {
  struct Case {
    const char* status;
    const char* score;
    std::optional<Result> expected;
  };
  // Only CANCEL voids, whatever the score; a score must have digits, a colon and a half-time part
  // in brackets, and the status is matched case-sensitively, every other case staying undecided as
  // nullopt.
  const Case cases[] = {
      {"CANCEL", "-", Result::kVoid},
      {"CANCEL", "2:1 (1:0)", Result::kVoid},
      {"SOON", "-", std::nullopt},
      {"LIVE", "2:1", std::nullopt},
      {"LIVE", "2:1 (1:0)", std::nullopt},
      // The live pass's FINISH, with the last live score and no half-time part, waits for the
      // today feed's.
      {"FINISH", "2:1", std::nullopt},
      {"FINISH", "-", std::nullopt},
      {"FINISH", "", std::nullopt},
      {"FINISH", "a:b (1:0)", std::nullopt},
      {"FINISH", "2-1 (1:0)", std::nullopt},
      {"finish", "2:1 (1:0)", std::nullopt},
      {"FINISH", "2:1 (1:0)", Result::kWon},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Settle(0, c.status, c.score), c.expected) << c.status << " " << c.score;
  }
}

TEST(Grading, SelectionNames) {
  // Each result has two spellings; totals follow the fixed order, O0.5 at 3 up to U4.5 at 12, and
  // names are case-sensitive with no line beyond 4.5.
  EXPECT_EQ(SelectionIndex("W1"), 0);
  EXPECT_EQ(SelectionIndex("WIN1"), 0);
  EXPECT_EQ(SelectionIndex("X"), 1);
  EXPECT_EQ(SelectionIndex("DRAW"), 1);
  EXPECT_EQ(SelectionIndex("WIN2"), 2);
  EXPECT_EQ(SelectionIndex("W2"), 2);
  EXPECT_EQ(SelectionIndex("O0.5"), 3);
  EXPECT_EQ(SelectionIndex("U2.5"), 8);
  EXPECT_EQ(SelectionIndex("U4.5"), 12);
  EXPECT_EQ(SelectionIndex("O5.5"), std::nullopt);
  EXPECT_EQ(SelectionIndex("win1"), std::nullopt);
  EXPECT_EQ(SelectionIndex(""), std::nullopt);
}

// A snapshot whose only price is the W1 odds at index 0, enough for ClosingOdds with selection 0.
history::StoredSnapshot Snap(std::int64_t time, const char* status, std::int32_t w1) {
  history::StoredSnapshot snapshot;
  snapshot.time = time;
  snapshot.figures.status = status;
  snapshot.figures.odds[0] = w1;
  return snapshot;
}

TEST(Grading, ClosingOddsFromTheLastSnapshotBeforeKickOff) {
  struct Case {
    const char* name;
    std::vector<history::StoredSnapshot> snapshots;
    std::optional<std::int64_t> kickoff;
    std::int32_t expected;
  };
  // The closing price is the last nonzero odds of a snapshot strictly before kick-off; LIVE and
  // FINISH snapshots do not count, and 0 means none was found.
  const std::vector<Case> cases{
      {"last before kick-off", {Snap(100, "SOON", 2100), Snap(200, "SOON", 1950)}, 1000, 1950},
      {"a snapshot at kick-off is not before it",
       {Snap(100, "SOON", 2100), Snap(1000, "SOON", 1800), Snap(1100, "LIVE", 1500)},
       1000,
       2100},
      {"live odds are not the closing line",
       {Snap(100, "SOON", 2100), Snap(200, "LIVE", 1500), Snap(300, "LIVE", 1200)},
       std::nullopt,
       2100},
      {"a cell without odds keeps the earlier",
       {Snap(100, "SOON", 2100), Snap(200, "SOON", 0)},
       1000,
       2100},
      {"no snapshot before kick-off", {Snap(1200, "LIVE", 1500)}, 1000, 0},
      {"none at all", {}, 1000, 0},
      {"finished before any pre-kick-off one", {Snap(50, "FINISH", 1500)}, 1000, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ClosingOdds(c.snapshots, 0, c.kickoff), c.expected) << c.name;
  }
  // Selection 13 lies past the last index, 12, and gives 0.
  EXPECT_EQ(ClosingOdds({Snap(100, "SOON", 2100)}, 13, std::nullopt), 0);
}

TEST(Grading, KickoffTimeIsLocal) {
  const auto kickoff = KickoffTime("13.12.2026", "18:30");
  ASSERT_TRUE(kickoff.has_value());
  const auto midnight = KickoffTime("13.12.2026", "00:00");
  ASSERT_TRUE(midnight.has_value());
  // Both are read on the same date, so their gap is the clock difference alone, while the absolute
  // values depend on the local time zone.
  EXPECT_EQ(*kickoff - *midnight, 18 * 3600 + 30 * 60);
  // Only a dd.mm.yyyy date and a valid HH:MM are read; another layout, a "-" placeholder, month 13
  // or hour 24 give nullopt.
  EXPECT_EQ(KickoffTime("2026-12-13", "18:30"), std::nullopt);
  EXPECT_EQ(KickoffTime("13.12.2026", "-"), std::nullopt);
  EXPECT_EQ(KickoffTime("13.13.2026", "18:30"), std::nullopt);
  EXPECT_EQ(KickoffTime("13.12.2026", "24:00"), std::nullopt);
}

TEST(Grading, ProfitAndClosingLineValue) {
  // Profit is per unit staked: a win at 2500 pays 2.5 - 1 = 1.5, a loss costs 1, and void and open
  // count 0.
  EXPECT_DOUBLE_EQ(Profit(Result::kWon, 2500), 1.5);
  EXPECT_DOUBLE_EQ(Profit(Result::kLost, 2500), -1.0);
  EXPECT_DOUBLE_EQ(Profit(Result::kVoid, 2500), 0.0);
  EXPECT_DOUBLE_EQ(Profit(Result::kOpen, 2500), 0.0);
  // Closing-line value is odds over closing minus one, 2200 / 2000 - 1 = 0.1; a zero on either
  // side gives nullopt rather than a division.
  EXPECT_NEAR(*ClosingLineValue(2200, 2000), 0.1, 1e-12);
  EXPECT_NEAR(*ClosingLineValue(1800, 2000), -0.1, 1e-12);
  EXPECT_EQ(ClosingLineValue(1800, 0), std::nullopt);
  EXPECT_EQ(ClosingLineValue(0, 2000), std::nullopt);
}

TEST(Grading, WilsonAgainstKnownValues) {
  struct Case {
    int hits;
    int count;
    double low;
    double high;
  };
  // Published 95 % Wilson score intervals (z = 1.96).
  const Case cases[] = {
      {0, 10, 0.0, 0.2775},    {5, 10, 0.2366, 0.7634},   {10, 10, 0.7225, 1.0},
      {1, 10, 0.0179, 0.4042}, {81, 263, 0.2553, 0.3662}, {50, 100, 0.4038, 0.5962},
      {0, 1, 0.0, 0.7935},     {1, 1, 0.2065, 1.0},
  };
  for (const Case& c : cases) {
    const Interval interval = Wilson(c.hits, c.count);
    EXPECT_NEAR(interval.low, c.low, 5e-4) << c.hits << "/" << c.count;
    EXPECT_NEAR(interval.high, c.high, 5e-4) << c.hits << "/" << c.count;
  }
  // With nothing decided the interval spans all of 0 to 1.
  const Interval none = Wilson(0, 0);
  EXPECT_EQ(none.low, 0.0);
  EXPECT_EQ(none.high, 1.0);
}

}  // namespace
}  // namespace zelko::record
