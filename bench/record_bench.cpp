// The signal record's passes over synthetic days, in a store file on disk:
//   record_grade_day     a day of matches ended at once: each match's status and final score
//                        put to the record, its open signals graded, the stale ones voided,
//                        in one transaction (what the passes of a day do, all in one)
//   record_aggregates    the aggregates of a range of days, summed in the store (by kind, by
//                        league, by odds band, by day: one of them each pass, in turn)
//
//   zelko_bench_record [--sizes=5000] [--days=90] [Google Benchmark options]
//
// At a size of N matches a day holds 2N/5 signals (2000 at 5000).

#include <unistd.h>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "bench_boards.h"
#include "history/data_dir.h"
#include "history/history_store.h"
#include "record/aggregates.h"
#include "record/signal_record.h"

namespace {

using namespace zelko;

constexpr std::int64_t kDayNoon = 1'797'163'200;
constexpr std::int64_t kDay = 86'400;

class ScratchDir {
 public:
  ScratchDir() {
    path_ = std::filesystem::current_path() /
            ("record-bench-" + std::to_string(::getpid()) + "-" + std::to_string(count_++));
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

struct Store {
  explicit Store(const std::filesystem::path& dir) {
    const auto file = dir / history::kStoreFileName;
    history = std::move(history::HistoryStore::Open(file, kDayNoon).store);
    record = record::SignalRecord::Open(file);
  }
  std::unique_ptr<history::HistoryStore> history;
  std::unique_ptr<record::SignalRecord> record;
};

const std::vector<std::string> kLeagues{"England. Premier",    "Spain. La Liga",  "Italy. Serie A",
                                        "Germany. Bundesliga", "France. Ligue 1", "Brazil. Serie A",
                                        "Japan. J1",           "USA. MLS"};

// The day's signals, open: 2 of every 5 matches have one, of every kind and selection.
void AddDay(record::SignalRecord& record, int matches, int day, std::mt19937& random) {
  record.Begin();
  for (int m = 0; m < matches; m += 5) {
    for (int k = 0; k < 2; ++k) {
      record::Signal signal;
      signal.matchId = std::to_string(day * 100000 + m + k);
      signal.date = "-";
      signal.league = kLeagues[static_cast<std::size_t>(m) % kLeagues.size()];
      signal.home = "Home " + signal.matchId;
      signal.away = "Away " + signal.matchId;
      signal.kickoff = "-";
      signal.kind = static_cast<record::SignalKind>(random() % record::kSignalKindCount);
      signal.selection = static_cast<int>(random() % history::kSelectionCount);
      signal.odds = 1100 + static_cast<std::int32_t>(random() % 6000);
      signal.closing = signal.odds + static_cast<std::int32_t>(random() % 400) - 200;
      signal.time = kDayNoon + day * kDay;
      record.Add(signal);
    }
  }
  record.Commit();
}

// Every match of the day ended: most finished, a few cancelled.
struct Ending {
  std::string id;
  const char* status;
  std::string score;
};
std::vector<Ending> EndingsOf(int matches, int day, std::mt19937& random) {
  std::vector<Ending> endings;
  endings.reserve(static_cast<std::size_t>(matches));
  for (int m = 0; m < matches; ++m) {
    const auto home = random() % 5;
    const auto away = random() % 4;
    endings.push_back({std::to_string(day * 100000 + m), m % 50 == 0 ? "CANCEL" : "FINISH",
                       std::to_string(home) + ":" + std::to_string(away) + " (" +
                           std::to_string(home / 2) + ":" + std::to_string(away / 2) + ")"});
  }
  return endings;
}

void GradeDay(benchmark::State& state, int matches) {
  std::mt19937 random(11);
  int day = 0;
  // Made and dropped with the clock stopped: closing a store checkpoints and syncs it.
  std::unique_ptr<ScratchDir> dir;
  std::unique_ptr<Store> store;
  for (auto _ : state) {
    state.PauseTiming();
    store.reset();
    dir = std::make_unique<ScratchDir>();
    store = std::make_unique<Store>(dir->path());
    AddDay(*store->record, matches, day, random);
    const auto endings = EndingsOf(matches, day, random);
    const std::int64_t now = kDayNoon + day * kDay + 3 * 3600;
    state.ResumeTiming();
    store->record->Begin();
    int graded = 0;
    for (const Ending& ending : endings) {
      graded += store->record->SettleMatch(ending.id, ending.status, ending.score, now);
    }
    store->record->VoidStale(now);
    store->record->Commit();
    state.PauseTiming();
    if (graded != matches / 5 * 2) state.SkipWithError("not every signal was graded");
    ++day;
    state.ResumeTiming();
  }
  store.reset();
}

void AggregateDays(benchmark::State& state, int matches, int days) {
  std::mt19937 random(13);
  ScratchDir dir;
  Store store(dir.path());
  for (int day = 0; day < days; ++day) {
    AddDay(*store.record, matches, day, random);
    const auto endings = EndingsOf(matches, day, random);
    store.record->Begin();
    for (const Ending& ending : endings) {
      store.record->SettleMatch(ending.id, ending.status, ending.score,
                                kDayNoon + day * kDay + 3 * 3600);
    }
    store.record->Commit();
  }
  const std::string from = record::DayOf(kDayNoon);
  const std::string to = record::DayOf(kDayNoon + (days - 1) * kDay);
  int by = 0;
  int count = 0;
  for (auto _ : state) {
    const auto aggregates =
        store.record->Aggregates(static_cast<record::GroupBy>(by++ % 4), from, to);
    const record::Aggregate& all = aggregates.back();
    count = all.count + all.voids + all.open;
    benchmark::DoNotOptimize(aggregates.data());
  }
  if (count != matches / 5 * 2 * days) {
    state.SkipWithError("the range did not hold every day's signals");
  }
}

// Takes --days=N out of the arguments.
int TakeDays(std::vector<char*>& args) {
  int days = 90;
  for (auto it = args.begin(); it != args.end();) {
    if (std::strncmp(*it, "--days=", 7) == 0) {
      days = std::atoi(*it + 7);
      it = args.erase(it);
    } else {
      ++it;
    }
  }
  return days > 0 ? days : 90;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<char*> rest;
  const std::vector<int> sizes = bench::TakeSizesOption(argc, argv, rest);
  const int days = TakeDays(rest);
  int restCount = static_cast<int>(rest.size());
  benchmark::Initialize(&restCount, rest.data());
  for (const int size : sizes) {
    const std::string n = std::to_string(size);
    benchmark::RegisterBenchmark(("record_grade_day/" + n).c_str(),
                                 [size](benchmark::State& s) { GradeDay(s, size); })
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Iterations(10);
    benchmark::RegisterBenchmark(
        ("record_aggregates/" + n + "x" + std::to_string(days)).c_str(),
        [size, days](benchmark::State& s) { AggregateDays(s, size, days); })
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
