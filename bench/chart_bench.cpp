// Opening the chart window of a match with a day of one-minute history: from the window's
// making (which reads the match from the market history's store on disk) to its first paint,
// every chart drawn, on the offscreen platform.
//
//   QT_QPA_PLATFORM=offscreen zelko_bench_chart [--minutes N] [--repetitions R]
//
// The store is made in a temporary folder beneath the current one (a disk, as the user's data
// folder is): one match with a snapshot every minute from midnight, its odds and money moving
// at every one, in play for its last two hours with its statistics, its goals and signals.
// Prints one JSON line with the median and the worst wall-clock time, the median processor
// time, and the median wall-clock time of the window's making alone (the store read, the series
// built; the rest is the first paint).

#include <time.h>

#include <QApplication>
#include <QChartView>
#include <QDateTime>
#include <QElapsedTimer>
#include <QEvent>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/main_form.h"
#include "history/history_store.h"
#include "history/market_history.h"
#include "history/snapshot_codec.h"
#include "support/fake_platform.h"
#include "ui/match_chart_window.h"

namespace {

using namespace zelko;

double ThreadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// Notes which of the watched widgets have painted.
class PaintWatch final : public QObject {
 public:
  explicit PaintWatch(std::vector<QWidget*> widgets) : widgets_(std::move(widgets)) {
    for (QWidget* w : widgets_) w->installEventFilter(this);
  }
  bool AllPainted() const { return painted_.size() == widgets_.size(); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint) painted_.insert(watched);
    return false;
  }

 private:
  std::vector<QWidget*> widgets_;
  std::set<QObject*> painted_;
};

void FillDay(history::HistoryStore& store, int minutes, std::int64_t start) {
  const history::MatchIdentity identity{"bench1", "my1",    "01.06.2025", "England. Premier League",
                                        "Lions",  "Tigers", "22:00"};
  store.Begin();
  const std::int64_t match = store.MatchKey(identity);
  const int kickoff = minutes - 120;
  history::SnapshotFigures last;
  std::int64_t lastSeq = 0;
  for (int m = 0; m < minutes; ++m) {
    history::SnapshotFigures f;
    const bool live = m >= kickoff;
    f.status = live ? "LIVE" : "SOON";
    f.score = live ? (m >= kickoff + 30 ? "1:0" : "0:0") : "";
    f.minute = live ? std::to_string(m - kickoff) : "";
    f.bukm = m < minutes / 2 ? "W1" : "X";
    f.people = "W1";
    for (std::size_t i = 0; i < history::kSelectionCount; ++i) {
      // Odds wander around their level, money grows on every selection.
      const int wave = static_cast<int>((m * 7 + static_cast<int>(i) * 13) % 40) - 20;
      f.odds[i] = 1500 + static_cast<std::int32_t>(i) * 300 + wave * 5;
      f.money[i] = 1000 + static_cast<std::int64_t>(m) * (20 + static_cast<std::int64_t>(i));
      f.percent[i] = static_cast<std::int32_t>(i);
    }
    if (live) {
      f.statistics = {
          "55%:45%", std::to_string((m - kickoff) / 2) + ":3", "2:1", "3:2", "1:0", "0:0", "4:2"};
    }
    const std::int64_t time = start + 60 * m;
    lastSeq = store.AddSnapshot(match, time, lastSeq, history::EncodeFigures(f, last));
    last = f;
    if (m == minutes / 3) {
      store.AddEvent(match, time, history::EventKind::StrangeBet,
                     "{\"selection\":\"W1\",\"odds\":\"2.10\",\"money\":5000}");
    }
    if (m == minutes / 2) {
      store.AddEvent(match, time, history::EventKind::BigBet,
                     "{\"selection\":\"W1\",\"odds\":\"2.05\"}");
    }
    if (live && m == kickoff + 30) {
      store.AddEvent(match, time, history::EventKind::Goal,
                     "{\"side\":\"home\",\"minute\":30,\"score\":\"1:0\"}");
    }
  }
  store.Commit();
}

}  // namespace

int main(int argc, char** argv) {
  int minutes = 24 * 60;
  int repetitions = 15;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string option = argv[i];
    if (option == "--minutes") {
      minutes = std::max(130, std::atoi(argv[i + 1]));
    } else if (option == "--repetitions") {
      repetitions = std::max(1, std::atoi(argv[i + 1]));
    } else {
      std::fprintf(stderr, "zelko_bench_chart: unknown option %s\n", argv[i]);
      return 2;
    }
  }
  QApplication app(argc, argv);
  QTemporaryDir dir(QDir::current().filePath(QStringLiteral("chart-bench-XXXXXX")));
  if (!dir.isValid()) return 1;
  const std::int64_t start = QDateTime(QDate(2025, 6, 1), QTime(0, 0)).toSecsSinceEpoch();
  auto opened = history::HistoryStore::Open(
      std::filesystem::path(dir.path().toStdString()) / "market.sqlite", start);
  if (!opened.store) return 1;
  history::MarketHistory history(std::move(opened.store), [](const std::string&) {});
  FillDay(*history.Store(), minutes, start);
  testing::FakePlatform platform;
  MainForm form(platform, "127.0.0.1:1");

  std::vector<double> wall;
  std::vector<double> cpu;
  std::vector<double> made;  // of the wall-clock time, the window's making (read and drawn up)
  std::size_t points = 0;
  // One opening first, untimed: the fonts and the first use of the chart classes.
  for (int r = -1; r < repetitions; ++r) {
    QElapsedTimer clock;
    clock.start();
    const double cpuStart = ThreadCpuMs();
    auto window = std::make_unique<ui::MatchChartWindow>(form, &history, "bench1");
    const double making = static_cast<double>(clock.nsecsElapsed()) / 1e6;
    std::vector<QWidget*> views;
    for (auto* view : window->findChildren<QChartView*>()) views.push_back(view->viewport());
    PaintWatch watch(views);
    window->show();
    while (!watch.AllPainted()) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    const double elapsed = static_cast<double>(clock.nsecsElapsed()) / 1e6;
    const double used = ThreadCpuMs() - cpuStart;
    points = window->Data().snapshots.size();
    window.reset();
    QCoreApplication::processEvents();
    if (r < 0) continue;
    wall.push_back(elapsed);
    cpu.push_back(used);
    made.push_back(making);
  }
  std::sort(wall.begin(), wall.end());
  std::sort(cpu.begin(), cpu.end());
  std::sort(made.begin(), made.end());
  std::printf(
      "{\"benchmark\":\"chart_first_paint\",\"snapshots\":%zu,\"repetitions\":%d,"
      "\"median_ms\":%.2f,\"worst_ms\":%.2f,\"cpu_median_ms\":%.2f,\"making_median_ms\":%.2f}\n",
      points, repetitions, wall[wall.size() / 2], wall.back(), cpu[cpu.size() / 2],
      made[made.size() / 2]);
  return 0;
}
