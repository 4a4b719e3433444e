// The alert engine after a refresh, over a synthetic board held in memory:
//   alerts_evaluate  the default rules plus 20 user rules over every match (the refresh's
//                    figures given to the engine beforehand, untimed)
//   alerts_refresh   the same with the figures of every match given first, as the app's
//                    watch does after a refresh in which every match changed
//
//   zelko_bench_alerts [--sizes=1000,5000] [Google Benchmark options]

#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "alerts/alert_engine.h"
#include "bench_boards.h"

namespace {

using namespace zelko;
using alerts::Comparison;
using alerts::Field;

constexpr std::int64_t kNoon = 1'797'163'200;

// Twenty rules of the kinds users write: the market and the live statistics, all scopes,
// most of them true for few matches.
std::vector<alerts::UserRule> TwentyRules() {
  const Field fields[] = {Field::kOdds,        Field::kShare,
                          Field::kAdded,       Field::kChange,
                          Field::kMinute,      Field::kHomePossession,
                          Field::kAwayShotsOn, Field::kHomeDangerousAttacks,
                          Field::kHomeCorners, Field::kScoreDifference};
  std::vector<alerts::UserRule> rules;
  for (int r = 0; r < 20; ++r) {
    alerts::UserRule rule;
    rule.name = "rule " + std::to_string(r);
    rule.selection = std::string(history::kSelectionNames[static_cast<std::size_t>(r % 13)]);
    rule.scope = r % 5 == 3   ? alerts::RuleScope::kFavourites
                 : r % 5 == 4 ? alerts::RuleScope::kLeagues
                              : alerts::RuleScope::kAll;
    rule.leagues = {"League 3", "League 7"};
    rule.windowMinutes = 5 + r;
    rule.cooldownMinutes = 30;
    for (int c = 0; c < 3; ++c) {
      const Field field = fields[(r + 3 * c) % 10];
      rule.conditions.push_back({field,
                                 c == 0 ? Comparison::kGreaterOrEqual : Comparison::kLess,
                                 field == Field::kOdds ? 1.5 + r % 4 : 10.0 * (c + 1),
                                 {}});
    }
    if (r % 4 == 0) rule.conditions.push_back({Field::kPeopleVerdict, Comparison::kEqual, 0, "W1"});
    rules.push_back(rule);
  }
  return rules;
}

class Day {
 public:
  explicit Day(int matches) : random_(11), facts_(static_cast<std::size_t>(matches)) {
    for (std::size_t m = 0; m < facts_.size(); ++m) {
      alerts::MatchFacts& f = facts_[m];
      f.id = std::to_string(100000 + m);
      f.league = "League " + std::to_string(m % 40);
      f.home = "Home " + std::to_string(m);
      f.away = "Away " + std::to_string(m);
      f.figures.status = m % 10 == 0 ? "LIVE" : "SOON";
      f.figures.minute = std::to_string(m % 90);
      f.figures.score = std::to_string(m % 3) + ":" + std::to_string(m % 2);
      f.figures.bukm = m % 3 == 0 ? "W1" : "X";
      f.figures.people = m % 4 == 0 ? "W1" : "W2";
      f.figures.statistics = {"55%:45%", "30:22", "4:2", "5:6", "1:2", "0:0", "5:3"};
      for (std::size_t i = 0; i < history::kSelectionCount; ++i) {
        f.figures.odds[i] = 1500 + static_cast<std::int32_t>(random_() % 3000);
        f.figures.money[i] = static_cast<std::int64_t>(random_() % 5000);
      }
    }
  }
  // Every match gets new money on every selection and new odds on one.
  void Move() {
    for (alerts::MatchFacts& f : facts_) {
      for (auto& money : f.figures.money) money += static_cast<std::int64_t>(random_() % 60);
      f.figures.odds[random_() % 13] += static_cast<std::int32_t>(random_() % 41) - 20;
    }
  }
  void Give(alerts::AlertEngine& engine, std::int64_t now) const {
    for (const alerts::MatchFacts& f : facts_) engine.Update(f, now);
  }

 private:
  std::mt19937 random_;
  std::vector<alerts::MatchFacts> facts_;
};

alerts::AlertEngine Engine() {
  alerts::AlertSettings settings = alerts::DefaultAlertSettings();
  for (const alerts::UserRule& rule : TwentyRules()) settings.rules.push_back(rule);
  return alerts::AlertEngine(settings,
                             [](std::string_view id) { return !id.empty() && id.back() == '7'; });
}

// An hour of five-minute refreshes before the timed ones, so that the windows hold points.
void Warm(alerts::AlertEngine& engine, Day& day, std::int64_t& now) {
  for (int round = 0; round < 12; ++round) {
    day.Move();
    day.Give(engine, now);
    benchmark::DoNotOptimize(engine.Evaluate(now));
    now += 300;
  }
}

void Evaluate(benchmark::State& state, int matches) {
  Day day(matches);
  alerts::AlertEngine engine = Engine();
  std::int64_t now = kNoon;
  Warm(engine, day, now);
  std::size_t fired = 0;
  for (auto _ : state) {
    state.PauseTiming();
    day.Move();
    day.Give(engine, now);
    now += 300;
    state.ResumeTiming();
    const auto alerts = engine.Evaluate(now);
    fired += alerts.size();
  }
  state.counters["alerts"] =
      benchmark::Counter(static_cast<double>(fired), benchmark::Counter::kAvgIterations);
}

void Refresh(benchmark::State& state, int matches) {
  Day day(matches);
  alerts::AlertEngine engine = Engine();
  std::int64_t now = kNoon;
  Warm(engine, day, now);
  for (auto _ : state) {
    state.PauseTiming();
    day.Move();
    now += 300;
    state.ResumeTiming();
    day.Give(engine, now);
    benchmark::DoNotOptimize(engine.Evaluate(now));
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<char*> rest;
  const std::vector<int> sizes = bench::TakeSizesOption(argc, argv, rest);
  int restCount = static_cast<int>(rest.size());
  benchmark::Initialize(&restCount, rest.data());
  for (const int size : sizes) {
    const std::string n = std::to_string(size);
    benchmark::RegisterBenchmark(("alerts_evaluate/" + n).c_str(),
                                 [size](benchmark::State& s) { Evaluate(s, size); })
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark(("alerts_refresh/" + n).c_str(),
                                 [size](benchmark::State& s) { Refresh(s, size); })
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
