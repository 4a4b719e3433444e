// The market history's passes over a synthetic day:
//   history_store_refresh  one money refresh stored, every match of the board changed; its
//                          counters give the median and the worst single pass of a repetition
//                          (the worst is where a commit waited on a checkpoint)
//   history_commit         the commit alone of a refresh of every match (the snapshots put to
//                          the store untimed); counters: the median and the worst commit
//   history_movers         `movers` over every match of the day (the last 15 minutes, top 10)
//   history_load_today     a restart: today's snapshots read back into the movement
//
//   zelko_bench_history [--sizes=1000,5000] [Google Benchmark options]
//
// The store is a file in a fresh folder under the current one (a disk, as the user's is).

#include <unistd.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "bench_boards.h"
#include "feed/text.h"
#include "grid/columns.h"
#include "history/grid_reading.h"
#include "history/history_store.h"
#include "history/market_history.h"
#include "history/snapshot_codec.h"

namespace {

// A whole number from 0 to n - 1.
std::int64_t Draw(std::mt19937& random, std::int64_t n) {
  return static_cast<std::int64_t>(random() % static_cast<std::uint64_t>(n));
}

using namespace zelko;
using namespace zelko::bench;

constexpr std::int64_t kDayNoon = 1'797'163'200;

class ScratchDir {
 public:
  ScratchDir() {
    path_ = std::filesystem::current_path() /
            ("history-bench-" + std::to_string(::getpid()) + "-" + std::to_string(count_++));
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~ScratchDir() { std::filesystem::remove_all(path_); }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  static inline int count_ = 0;
  std::filesystem::path path_;
};

// Every match of RX gets new money on every selection and new odds on one, as a refresh in
// which every match changed.
void MoveEveryMatch(GridTable& rx, int round) {
  for (int row = 0; row < rx.RowCount(); ++row) {
    for (const SelectionColumns& sel : kSelections) {
      const std::int32_t money = WholeNumberOr0(rx.TextView(sel.money, row));
      rx.SetCellText(sel.money, row, std::to_string(money + 10 + (row + round) % 50));
    }
    const SelectionColumns& moved = kSelections[static_cast<std::size_t>((row + round) % 13)];
    rx.SetCellText(moved.odds, row,
                   std::to_string(1 + (row + round) % 4) + "." + std::to_string(10 + round % 89));
  }
}

void StoreRefresh(benchmark::State& state, int matches) {
  Boards boards;
  boards.Enter(FeedsFor(matches));
  ScratchDir dir;
  auto history = history::MarketHistory::Start({true, dir.path().string(), 30}, kDayNoon, nullptr);
  std::int64_t now = kDayNoon;
  int round = 0;
  history->RecordBoard(boards.rx, boards.liveGrid, now);
  std::vector<double> passes;
  for (auto _ : state) {
    state.PauseTiming();
    MoveEveryMatch(boards.rx, ++round);
    now += 300;
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    history->RecordBoard(boards.rx, boards.liveGrid, now);
    passes.push_back(
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
            .count());
  }
  if (!history->Active()) state.SkipWithError("the history turned off");
  if (!passes.empty()) {
    std::sort(passes.begin(), passes.end());
    state.counters["pass_median_ms"] = passes[passes.size() / 2];
    state.counters["pass_worst_ms"] = passes.back();
  }
}

// Each match's figures move as in `MoveEveryMatch` (new money on every selection, new odds on
// one) and are stored as the difference from the last; only `Commit` is timed.
void Commit(benchmark::State& state, int matches) {
  ScratchDir dir;
  auto opened = history::HistoryStore::Open(dir.path() / "market.sqlite", kDayNoon);
  if (!opened.store) {
    state.SkipWithError(opened.notice.c_str());
    return;
  }
  history::HistoryStore& store = *opened.store;
  std::vector<history::SnapshotFigures> figures(static_cast<std::size_t>(matches));
  std::vector<std::int64_t> keys;
  std::vector<std::int64_t> last(static_cast<std::size_t>(matches), 0);
  store.Begin();
  for (int m = 0; m < matches; ++m) {
    auto& f = figures[static_cast<std::size_t>(m)];
    f.status = "SOON";
    for (std::size_t i = 0; i < history::kSelectionCount; ++i) {
      f.odds[i] = 1500 + 37 * static_cast<std::int32_t>(i) + m % 300;
      f.percent[i] = static_cast<std::int32_t>((i + static_cast<std::size_t>(m)) % 100);
      f.money[i] = 1000 + m;
    }
    keys.push_back(store.MatchKey(
        {std::to_string(100000 + m), "", "13.12.2026", "League", "Home", "Away", "18:30"}));
  }
  store.Commit();
  std::int64_t now = kDayNoon;
  int round = 0;
  std::vector<double> commits;
  for (auto _ : state) {
    ++round;
    now += 300;
    store.Begin();
    for (int m = 0; m < matches; ++m) {
      const auto at = static_cast<std::size_t>(m);
      history::SnapshotFigures next = figures[at];
      for (std::size_t i = 0; i < history::kSelectionCount; ++i) {
        next.money[i] += 10 + (m + round) % 50;
      }
      next.odds[static_cast<std::size_t>((m + round) % 13)] += 10;
      last[at] =
          store.AddSnapshot(keys[at], now, last[at], history::EncodeFigures(next, figures[at]));
      figures[at] = std::move(next);
    }
    const auto start = std::chrono::steady_clock::now();
    store.Commit();
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.SetIterationTime(seconds);
    commits.push_back(seconds * 1000);
  }
  if (!commits.empty()) {
    std::sort(commits.begin(), commits.end());
    state.counters["commit_median_ms"] = commits[commits.size() / 2];
    state.counters["commit_worst_ms"] = commits.back();
  }
}

// A day of a match's market: a point every five minutes since midnight, money on every
// selection and the odds drifting.
history::MarketMovement DayOfMovement(int matches, std::int64_t until, std::int64_t horizon) {
  history::MovementSettings settings;
  settings.horizon = horizon;
  history::MarketMovement movement(settings);
  std::mt19937 random(7);
  std::vector<history::SnapshotFigures> figures(static_cast<std::size_t>(matches));
  for (auto& f : figures) {
    for (std::size_t i = 0; i < history::kSelectionCount; ++i) {
      f.odds[i] = 1500 + static_cast<std::int32_t>(Draw(random, 3000));
      f.money[i] = Draw(random, 1000);
    }
  }
  const std::int64_t start = history::LocalDayStart(until);
  for (std::int64_t t = start; t <= until; t += 300) {
    for (int m = 0; m < matches; ++m) {
      auto& f = figures[static_cast<std::size_t>(m)];
      for (std::size_t i = 0; i < history::kSelectionCount; ++i) {
        f.money[i] += Draw(random, 200);
        f.odds[i] += static_cast<std::int32_t>(Draw(random, 21)) - 10;
      }
      movement.Add(std::to_string(100000 + m), t, f);
    }
  }
  return movement;
}

void Movers(benchmark::State& state, int matches) {
  const std::int64_t now = kDayNoon + 6 * 3600;
  const history::MarketMovement movement = DayOfMovement(matches, now, 3600);
  for (auto _ : state) {
    auto movers = movement.Movers(now, 15 * 60, 10);
    benchmark::DoNotOptimize(movers);
  }
}

void LoadToday(benchmark::State& state, int matches) {
  Boards boards;
  boards.Enter(FeedsFor(matches));
  ScratchDir dir;
  std::int64_t now = history::LocalDayStart(kDayNoon) + 8 * 3600;
  {
    auto history = history::MarketHistory::Start({true, dir.path().string(), 30}, now, nullptr);
    // Eight hours of money refreshes, every match changed each time.
    for (int round = 0; round < 96; ++round) {
      MoveEveryMatch(boards.rx, round);
      history->RecordBoard(boards.rx, boards.liveGrid, now);
      now += 300;
    }
  }
  for (auto _ : state) {
    auto history = history::MarketHistory::Start({true, dir.path().string(), 30}, now, nullptr);
    benchmark::DoNotOptimize(history->Movement().MatchCount());
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<char*> rest;
  const std::vector<int> sizes = TakeSizesOption(argc, argv, rest);
  int restCount = static_cast<int>(rest.size());
  benchmark::Initialize(&restCount, rest.data());
  for (const int size : sizes) {
    const std::string n = std::to_string(size);
    benchmark::RegisterBenchmark(("history_store_refresh/" + n).c_str(),
                                 [size](benchmark::State& s) { StoreRefresh(s, size); })
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark(("history_commit/" + n).c_str(),
                                 [size](benchmark::State& s) { Commit(s, size); })
        ->Unit(benchmark::kMillisecond)
        ->UseManualTime()
        ->Iterations(100);
    benchmark::RegisterBenchmark(("history_movers/" + n).c_str(),
                                 [size](benchmark::State& s) { Movers(s, size); })
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark(("history_load_today/" + n).c_str(),
                                 [size](benchmark::State& s) { LoadToday(s, size); })
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Iterations(3);
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
