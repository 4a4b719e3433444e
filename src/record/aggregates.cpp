#include "record/aggregates.h"

#include <algorithm>
#include <ctime>
#include <map>

namespace zelko::record {

namespace {

struct Sum {
  int count = 0;
  int hits = 0;
  int voids = 0;
  int open = 0;
  double profit = 0;
  double clv = 0;
  int clvCount = 0;

  void Add(const Signal& signal) {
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
    if (const auto value = ClosingLineValue(signal.odds, signal.closing)) {
      clv += *value;
      ++clvCount;
    }
  }

  Aggregate Make(std::string group) const {
    Aggregate aggregate;
    aggregate.group = std::move(group);
    aggregate.count = count;
    aggregate.hits = hits;
    aggregate.voids = voids;
    aggregate.open = open;
    aggregate.hitRate = count > 0 ? static_cast<double>(hits) / count : 0.0;
    aggregate.interval = Wilson(hits, count);
    aggregate.profit = profit;
    aggregate.roi = count > 0 ? profit / count : 0.0;
    aggregate.clv = clvCount > 0 ? clv / clvCount : 0.0;
    aggregate.clvCount = clvCount;
    return aggregate;
  }
};

// The bands' lower bounds, thousandths.
constexpr std::array<std::int32_t, 4> kBandFloors{1500, 2000, 3000, 5000};
constexpr std::array<std::string_view, 5> kBandNames{"<1.50", "1.50-1.99", "2.00-2.99", "3.00-4.99",
                                                     "5.00+"};

}  // namespace

std::string DayOf(std::int64_t time) {
  const auto t = static_cast<std::time_t>(time);
  std::tm tm{};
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
  if (odds <= 0) return "none";
  std::size_t band = 0;
  while (band < kBandFloors.size() && odds >= kBandFloors[band]) ++band;
  return kBandNames[band];
}

std::vector<Aggregate> Aggregates(const std::vector<Signal>& signals, GroupBy by) {
  std::vector<Aggregate> out;
  Sum all;
  if (by == GroupBy::kKind) {
    std::array<Sum, kSignalKindCount> sums{};
    for (const Signal& signal : signals) {
      sums[static_cast<std::size_t>(signal.kind)].Add(signal);
      all.Add(signal);
    }
    for (std::size_t i = 0; i < sums.size(); ++i) {
      const Sum& sum = sums[i];
      if (sum.count + sum.voids + sum.open == 0) continue;
      out.push_back(sum.Make(std::string(KindName(static_cast<SignalKind>(i)))));
    }
  } else if (by == GroupBy::kOdds) {
    std::array<Sum, kBandNames.size() + 1> sums{};  // the last: no odds
    for (const Signal& signal : signals) {
      std::size_t band = kBandNames.size();
      if (signal.odds > 0) {
        band = 0;
        while (band < kBandFloors.size() && signal.odds >= kBandFloors[band]) ++band;
      }
      sums[band].Add(signal);
      all.Add(signal);
    }
    for (std::size_t i = 0; i < sums.size(); ++i) {
      const Sum& sum = sums[i];
      if (sum.count + sum.voids + sum.open == 0) continue;
      out.push_back(sum.Make(std::string(i < kBandNames.size() ? kBandNames[i] : "none")));
    }
  } else {
    std::map<std::string_view, Sum> sums;
    for (const Signal& signal : signals) {
      sums[by == GroupBy::kLeague ? std::string_view(signal.league) : std::string_view(signal.day)]
          .Add(signal);
      all.Add(signal);
    }
    for (const auto& [group, sum] : sums) out.push_back(sum.Make(std::string(group)));
  }
  out.push_back(all.Make("all"));
  return out;
}

std::array<std::vector<ProfitPoint>, kSignalKindCount> CumulativeProfit(
    const std::vector<Signal>& signals) {
  std::vector<const Signal*> settled;
  for (const Signal& signal : signals) {
    if (signal.result == Result::kWon || signal.result == Result::kLost) {
      settled.push_back(&signal);
    }
  }
  std::stable_sort(settled.begin(), settled.end(),
                   [](const Signal* a, const Signal* b) { return a->gradedAt < b->gradedAt; });
  std::array<std::vector<ProfitPoint>, kSignalKindCount> curves;
  std::array<double, kSignalKindCount> totals{};
  for (const Signal* signal : settled) {
    const auto kind = static_cast<std::size_t>(signal->kind);
    totals[kind] += signal->Profit();
    curves[kind].push_back({signal->gradedAt, totals[kind]});
  }
  return curves;
}

}  // namespace zelko::record
