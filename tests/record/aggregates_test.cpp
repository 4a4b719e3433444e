/*
 * Checks the statistics built from graded signals. Aggregates splits a vector of Signal by kind,
 * league, odds band or day and appends a final "all" row, and CumulativeProfit turns each kind's
 * graded signals into a running profit curve. Small hand-built signals are traced to exact counts,
 * rates, Wilson bounds, ROI and closing-line value.
 */
#include "record/aggregates.h"

#include <gtest/gtest.h>

#include <vector>

namespace zelko::record {
namespace {

// Sets only the fields the aggregates read; gradedAt defaults to 0, which the open signals keep.
Signal Make(SignalKind kind, Result result, std::int32_t odds, std::int32_t closing,
            const char* league, const char* day, std::int64_t gradedAt = 0) {
  Signal signal;
  signal.kind = kind;
  signal.result = result;
  signal.odds = odds;
  signal.closing = closing;
  signal.league = league;
  signal.day = day;
  signal.gradedAt = gradedAt;
  return signal;
}

// Looks a row up by name, since the test does not rely on the order of the kind rows; the
// ASSERT_NE checks catch a nullptr before any dereference.
const Aggregate* Find(const std::vector<Aggregate>& aggregates, const std::string& group) {
  for (const Aggregate& aggregate : aggregates) {
    if (aggregate.group == group) return &aggregate;
  }
  return nullptr;
}

TEST(Aggregates, ByKindCountsOnlyDecidedSignalsInTheRates) {
  const std::vector<Signal> signals{
      Make(SignalKind::kStrangeBet, Result::kWon, 2000, 1800, "A", "2026-12-12", 10),
      Make(SignalKind::kStrangeBet, Result::kLost, 3000, 3000, "A", "2026-12-12", 20),
      Make(SignalKind::kStrangeBet, Result::kVoid, 3000, 3000, "B", "2026-12-13", 30),
      Make(SignalKind::kStrangeBet, Result::kOpen, 1500, 0, "B", "2026-12-13"),
      Make(SignalKind::kBigBet, Result::kLost, 1400, 0, "B", "2026-12-13", 40),
  };
  // The open and the void signal are counted apart and left out of count, so the rate is 1 hit
  // over 2 decided signals and the void's closing adds nothing to the clv average.
  const auto byKind = Aggregates(signals, GroupBy::kKind);
  ASSERT_EQ(byKind.size(), 3u);  // strangebet, bigbet, all
  const Aggregate* strange = Find(byKind, "strangebet");
  ASSERT_NE(strange, nullptr);
  EXPECT_EQ(strange->count, 2);
  EXPECT_EQ(strange->hits, 1);
  EXPECT_EQ(strange->voids, 1);
  EXPECT_EQ(strange->open, 1);
  EXPECT_DOUBLE_EQ(strange->hitRate, 0.5);
  EXPECT_NEAR(strange->interval.low, 0.0945, 5e-4);
  EXPECT_NEAR(strange->interval.high, 0.9055, 5e-4);
  EXPECT_DOUBLE_EQ(strange->profit, 0.0);  // +1 and -1
  EXPECT_DOUBLE_EQ(strange->roi, 0.0);
  // 2.00 against 1.80 and 3.00 against 3.00.
  EXPECT_NEAR(strange->clv, (2.0 / 1.8 - 1.0) / 2.0, 1e-12);
  const Aggregate* big = Find(byKind, "bigbet");
  ASSERT_NE(big, nullptr);
  EXPECT_EQ(big->count, 1);
  // The lone loss is -1 over a count of 1, and its closing of 0 gives no closing-line value, so
  // clvCount and clv stay 0.
  EXPECT_DOUBLE_EQ(big->roi, -1.0);
  EXPECT_EQ(big->clvCount, 0);
  EXPECT_DOUBLE_EQ(big->clv, 0.0);
  const Aggregate& all = byKind.back();
  EXPECT_EQ(all.group, "all");
  EXPECT_EQ(all.count, 3);
  EXPECT_EQ(all.hits, 1);
  // The "all" row pools the three decided signals: profits +1, -1 and -1 sum to -1, divided by 3.
  EXPECT_DOUBLE_EQ(all.roi, -1.0 / 3.0);
}

TEST(Aggregates, ByLeagueOddsAndDay) {
  const std::vector<Signal> signals{
      Make(SignalKind::kBukm, Result::kWon, 1450, 0, "B", "2026-12-13"),
      Make(SignalKind::kBukm, Result::kWon, 1500, 0, "A", "2026-12-12"),
      Make(SignalKind::kBukm, Result::kLost, 2999, 0, "A", "2026-12-12"),
      Make(SignalKind::kBukm, Result::kLost, 5000, 0, "B", "2026-12-11"),
      Make(SignalKind::kBukm, Result::kLost, 0, 0, "B", "2026-12-11"),
  };
  const auto byLeague = Aggregates(signals, GroupBy::kLeague);
  ASSERT_EQ(byLeague.size(), 3u);
  EXPECT_EQ(byLeague[0].group, "A");
  EXPECT_EQ(byLeague[0].count, 2);
  EXPECT_EQ(byLeague[1].group, "B");
  EXPECT_EQ(byLeague[1].count, 3);
  const auto byOdds = Aggregates(signals, GroupBy::kOdds);
  std::vector<std::string> groups;
  for (const Aggregate& aggregate : byOdds) groups.push_back(aggregate.group);
  // Bands run from low to high odds, a boundary value falling into the upper band (1500 gives
  // "1.50-1.99", 5000 gives "5.00+"), and odds of 0 go to "none" after the bands.
  EXPECT_EQ(groups,
            (std::vector<std::string>{"<1.50", "1.50-1.99", "2.00-2.99", "5.00+", "none", "all"}));
  const auto byDay = Aggregates(signals, GroupBy::kDay);
  ASSERT_EQ(byDay.size(), 4u);
  EXPECT_EQ(byDay[0].group, "2026-12-11");
  EXPECT_EQ(byDay[0].count, 2);
  EXPECT_EQ(byDay[0].hits, 0);
  EXPECT_EQ(byDay[2].group, "2026-12-13");
  // The one 2026-12-13 signal won at 1450, a profit of 0.45 on a count of 1.
  EXPECT_DOUBLE_EQ(byDay[2].roi, 0.45);
  EXPECT_EQ(OddsBand(1499), "<1.50");
  EXPECT_EQ(OddsBand(3000), "3.00-4.99");
  EXPECT_EQ(GroupByFromName("odds"), GroupBy::kOdds);
  EXPECT_EQ(GroupByFromName("match"), std::nullopt);
}

TEST(Aggregates, CumulativeProfitPerKindByGradingTime) {
  const std::vector<Signal> signals{
      Make(SignalKind::kStrangeBet, Result::kLost, 2000, 0, "A", "d", 30),
      Make(SignalKind::kStrangeBet, Result::kWon, 2500, 0, "A", "d", 10),
      Make(SignalKind::kStrangeBet, Result::kVoid, 2500, 0, "A", "d", 20),
      Make(SignalKind::kAlert, Result::kWon, 1200, 0, "A", "d", 15),
  };
  const auto curves = CumulativeProfit(signals);
  const auto& strange = curves[static_cast<std::size_t>(SignalKind::kStrangeBet)];
  ASSERT_EQ(strange.size(), 2u);
  // Points follow gradedAt, not input order: the win at 10 adds 1.5, the void at 20 adds no point,
  // and the loss at 30 brings the total to 0.5.
  EXPECT_EQ(strange[0].time, 10);
  EXPECT_DOUBLE_EQ(strange[0].profit, 1.5);
  EXPECT_EQ(strange[1].time, 30);
  EXPECT_DOUBLE_EQ(strange[1].profit, 0.5);
  const auto& alert = curves[static_cast<std::size_t>(SignalKind::kAlert)];
  ASSERT_EQ(alert.size(), 1u);
  EXPECT_NEAR(alert[0].profit, 0.2, 1e-12);
  EXPECT_TRUE(curves[static_cast<std::size_t>(SignalKind::kBigBet)].empty());
}

}  // namespace
}  // namespace zelko::record
