#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "record/signal.h"

namespace zelko::record {

enum class GroupBy : std::uint8_t { kKind, kLeague, kOdds, kDay };
// "kind", "league", "odds", "day".
std::optional<GroupBy> GroupByFromName(std::string_view name);

// The band of odds (thousandths) a signal falls in: "<1.50", "1.50-1.99", "2.00-2.99",
// "3.00-4.99", "5.00+"; "none" without odds.
std::string_view OddsBand(std::int32_t odds);

// The record of one group of signals. Only won and lost signals count in the hit rate and the
// return; void and open ones are counted apart.
struct Aggregate {
  std::string group;
  int count = 0;  // won and lost
  int hits = 0;   // won
  int voids = 0;
  int open = 0;
  double hitRate = 0;  // hits / count; 0 without a count
  Interval interval;   // the 95 % Wilson interval of the hit rate
  double profit = 0;   // at a stake of 1 each
  double roi = 0;      // profit / count
  double clv = 0;      // the mean closing-line value of the won and lost signals that have one
  int clvCount = 0;
};

// The sums of a group that its aggregate is made of.
struct Tally {
  int count = 0;  // won and lost
  int hits = 0;
  int voids = 0;
  int open = 0;
  double profit = 0;
  double clv = 0;  // the sum of the closing-line values known
  int clvCount = 0;

  void Add(const Signal& signal);
  Tally& operator+=(const Tally& other);
  bool Empty() const { return count + voids + open == 0; }
  Aggregate Make(std::string group) const;
};

// The odds band's place in the order of the bands (5 for none).
int OddsBandIndex(std::int32_t odds);
inline constexpr int kOddsBandCount = 6;
std::string_view OddsBandName(int index);

// The aggregates of the signals by group, in the group's order (kinds in their order, days and
// odds bands ascending, leagues by name), then one of them all, named "all".
std::vector<Aggregate> Aggregates(const std::vector<Signal>& recorded, GroupBy by);

// The cumulative profit of one kind over time: a point at each graded win or loss, by the time
// it was graded.
struct ProfitPoint {
  std::int64_t time = 0;
  double profit = 0;
};
std::array<std::vector<ProfitPoint>, kSignalKindCount> CumulativeProfit(
    const std::vector<Signal>& recorded);

}  // namespace zelko::record
