// The market history's passes over a synthetic day:
//   history_store_refresh  one money refresh stored, every match of the board changed
//   history_movers         `movers` over every match of the day (the last 15 minutes, top 10)
//   history_load_today     a restart: today's snapshots read back into the movement
//
//   zelko_bench_history [--sizes=1000,5000] [Google Benchmark options]
//
// The store is a file in a fresh folder under the current one (a disk, as the user's is).

#include <unistd.h>

#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "bench_boards.h"
#include "feed/text.h"
#include "grid/columns.h"
#include "history/grid_reading.h"
#include "history/market_history.h"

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
  for (auto _ : state) {
    state.PauseTiming();
    MoveEveryMatch(boards.rx, ++round);
    now += 300;
    state.ResumeTiming();
    history->RecordBoard(boards.rx, boards.liveGrid, now);
  }
  if (!history->Active()) state.SkipWithError("the history turned off");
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
