/*
 * Sorts recorded signals into groups, sums each group in a Tally, and turns each tally into an
 * Aggregate with hit rate, Wilson interval, return and mean closing-line value. Tally::Add decides
 * what a signal counts toward: open and void signals are only counted, while won and lost ones
 * also add to the profit and closing-line sums. Aggregates keeps fixed arrays for kinds and odds
 * bands, and a map ordered by name for leagues and days. It always ends with an "all" aggregate,
 * even for no signals. CumulativeProfit turns the settled signals into running totals per kind, in
 * grading order.
 */
#include "record/aggregates.h"

#include <algorithm>
#include <ctime>
#include <map>

namespace zelko::record {

namespace {

// The bands' lower bounds, thousandths.
constexpr std::array<std::int32_t, 4> kBandFloors{1500, 2000, 3000, 5000};
// Index 5, "none", is the band OddsBandIndex gives for missing odds; indices 0 to 4 follow the
// four floors above.
constexpr std::array<std::string_view, kOddsBandCount> kBandNames{
    "<1.50", "1.50-1.99", "2.00-2.99", "3.00-4.99", "5.00+", "none"};

}  // namespace

void Tally::Add(const Signal& signal) {
  // Open and void return early, so they never reach count, profit or the closing-line value; won
  // falls through to them after counting a hit.
  switch (signal.result) {
    case Result::kOpen:
      ++open;
      return;
    case Result::kVoid:
      ++voids;
      return;
    case Result::kWon:
      ++hits;
      break;
    case Result::kLost:
      break;
  }
  ++count;
  profit += signal.Profit();
  // Adds only when both the recorded and the closing odds are positive, so clv is averaged over
  // clvCount rather than count.
  if (const auto value = ClosingLineValue(signal.odds, signal.closing)) {
    clv += *value;
    ++clvCount;
  }
}

Tally& Tally::operator+=(const Tally& other) {
  count += other.count;
  hits += other.hits;
  voids += other.voids;
  open += other.open;
  profit += other.profit;
  clv += other.clv;
  clvCount += other.clvCount;
  return *this;
}

Aggregate Tally::Make(std::string group) const {
  Aggregate aggregate;
  aggregate.group = std::move(group);
  aggregate.count = count;
  aggregate.hits = hits;
  aggregate.voids = voids;
  aggregate.open = open;
  // With no won or lost signals the rate and the return are 0, and Wilson gives its default
  // interval of 0 to 1.
  aggregate.hitRate = count > 0 ? static_cast<double>(hits) / count : 0.0;
  aggregate.interval = Wilson(hits, count);
  aggregate.profit = profit;
  aggregate.roi = count > 0 ? profit / count : 0.0;
  aggregate.clv = clvCount > 0 ? clv / clvCount : 0.0;
  aggregate.clvCount = clvCount;
  return aggregate;
}

// Counts the floors the odds reach. For example, 2500 reaches 1500 and 2000 but not 3000, which
// gives band 2, "2.00-2.99"; 1500 exactly gives band 1.
int OddsBandIndex(std::int32_t odds) {
  if (odds <= 0) return kOddsBandCount - 1;
  int band = 0;
  while (band < static_cast<int>(kBandFloors.size()) &&
         odds >= kBandFloors[static_cast<std::size_t>(band)]) {
    ++band;
  }
  return band;
}

// The index is not checked; the callers here pass 0 to 5.
std::string_view OddsBandName(int index) {
  return kBandNames[static_cast<std::size_t>(index)];
}

std::string DayOf(std::int64_t time) {
  const auto t = static_cast<std::time_t>(time);
  std::tm tm{};
  // localtime_r converts in the local time zone, so the same instant can fall on different days on
  // machines in different zones.
  localtime_r(&t, &tm);
  std::array<char, 16> text{};
  std::strftime(text.data(), text.size(), "%Y-%m-%d", &tm);
  return text.data();
}

std::optional<GroupBy> GroupByFromName(std::string_view name) {
  if (name == "kind") return GroupBy::kKind;
  if (name == "league") return GroupBy::kLeague;
  if (name == "odds") return GroupBy::kOdds;
  if (name == "day") return GroupBy::kDay;
  return std::nullopt;
}

std::string_view OddsBand(std::int32_t odds) {
  return OddsBandName(OddsBandIndex(odds));
}

std::vector<Aggregate> Aggregates(const std::vector<Signal>& recorded, GroupBy by) {
  std::vector<Aggregate> out;
  Tally all;
  if (by == GroupBy::kKind || by == GroupBy::kOdds) {
    // The array is sized for the larger of the two group counts, so that either kind of index
    // fits.
    std::array<Tally, std::max(kSignalKindCount, kOddsBandCount)> tallies{};
    for (const Signal& signal : recorded) {
      const int index =
          by == GroupBy::kKind ? static_cast<int>(signal.kind) : OddsBandIndex(signal.odds);
      tallies[static_cast<std::size_t>(index)].Add(signal);
      all.Add(signal);
    }
    const int groups = by == GroupBy::kKind ? kSignalKindCount : kOddsBandCount;
    for (int i = 0; i < groups; ++i) {
      const Tally& tally = tallies[static_cast<std::size_t>(i)];
      // A group with no signals of any result is left out, but "all" is still added below.
      if (tally.Empty()) continue;
      out.push_back(tally.Make(std::string(
          by == GroupBy::kKind ? KindName(static_cast<SignalKind>(i)) : OddsBandName(i))));
    }
  } else {
    // The keys are views into the signals' own strings. They stay valid only while `recorded`
    // does, which holds within this call. The map orders them by byte comparison.
    std::map<std::string_view, Tally> tallies;
    for (const Signal& signal : recorded) {
      tallies[by == GroupBy::kLeague ? std::string_view(signal.league)
                                     : std::string_view(signal.day)]
          .Add(signal);
      all.Add(signal);
    }
    for (const auto& [group, tally] : tallies) out.push_back(tally.Make(std::string(group)));
  }
  out.push_back(all.Make("all"));
  return out;
}

std::array<std::vector<ProfitPoint>, kSignalKindCount> CumulativeProfit(
    const std::vector<Signal>& recorded) {
  // Only won and lost signals make points; the pointers refer into `recorded`.
  std::vector<const Signal*> settled;
  for (const Signal& signal : recorded) {
    if (signal.result == Result::kWon || signal.result == Result::kLost) {
      settled.push_back(&signal);
    }
  }
  // The stable sort keeps the record's order for signals graded at the same time.
  std::stable_sort(settled.begin(), settled.end(),
                   [](const Signal* a, const Signal* b) { return a->gradedAt < b->gradedAt; });
  std::array<std::vector<ProfitPoint>, kSignalKindCount> curves;
  std::array<double, kSignalKindCount> totals{};
  for (const Signal* signal : settled) {
    const auto kind = static_cast<std::size_t>(signal->kind);
    totals[kind] += signal->Profit();
    // Each point holds the running total of its own kind, not of all kinds.
    curves[kind].push_back({signal->gradedAt, totals[kind]});
  }
  return curves;
}

}  // namespace zelko::record
