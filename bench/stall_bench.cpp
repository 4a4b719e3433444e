// How long the window's event loop goes without serving an event while the Refresh button
// waits on a slow service: a day of MATCHES matches whose today reply takes DELAY ms to come,
// on a loopback server, from the click on Refresh to the rebuilt board painted.
//
//   zelko_bench_stall [--matches N] [--delay-ms MS] [--repetitions R]
//
// Prints one JSON line with the median and the worst of the longest stretches without an
// event, for requests off the window's thread (the window as it runs) and on it (every handler
// waiting where it stands). A timer due every millisecond keeps an event waiting at all times,
// so that a stretch without one is the loop's own doing.

#include <time.h>

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/main_form.h"
#include "app/system_platform.h"
#include "bench_boards.h"
#include "support/loopback_server.h"
#include "ui/async_platform.h"
#include "ui/card_view.h"
#include "ui/image_lists.h"
#include "ui/main_window.h"

namespace {

using namespace zelko;
using namespace std::chrono_literals;

struct Options {
  int matches = 5000;
  int delayMs = 2000;
  int repetitions = 5;
  bool trace = false;  // the events each longest stretch lay between, on standard error
};

Options ReadOptions(int argc, char** argv) {
  Options options;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string name = argv[i];
    const int value = std::stoi(argv[i + 1]);
    if (name == "--matches") options.matches = value;
    if (name == "--delay-ms") options.delayMs = value;
    if (name == "--repetitions") options.repetitions = value;
    if (name == "--trace") options.trace = value != 0;
  }
  return options;
}

// The demo service's replies for the synthetic day, the today reply held back `delay` ms.
class DayService {
 public:
  DayService(const bench::DayFeeds& feeds, int delayMs) {
    server_.http().Get("/refresh/zelko2.4.txt",
                       [](const httplib::Request&, httplib::Response& res) {
                         res.set_content("2.4", "text/plain");
                       });
    server_.http().Get("/login/zelko.php", [this, &feeds, delayMs](const httplib::Request& req,
                                                                   httplib::Response& res) {
      const std::string menu = req.get_param_value("menu");
      if (menu == "today") {
        if (slow) std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
        res.set_content(feeds.today.body, "text/plain");
      } else if (menu == "live") {
        res.set_content(feeds.live.body, "text/plain");
      } else {
        res.set_content("Welcome", "text/plain");
      }
    });
    server_.Start();
  }
  std::string HostPort() const { return server_.HostPort(); }
  std::atomic<bool> slow{false};

 private:
  test::LoopbackServer server_;
};

// The processor time this thread has used, in ns.
qint64 ThreadCpuNs() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<qint64>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

// Notes the longest stretch between two events the thread's loop serves, and the processor
// time the thread spent in it (on a busy machine the stretch is longer than the work in it).
class StallMeter final : public QObject {
 public:
  void Start() {
    measuring_ = true;
    longest_ = 0;
    longestCpu_ = 0;
    clock_.start();
    last_ = 0;
    lastCpu_ = ThreadCpuNs();
  }
  double Stop() {
    measuring_ = false;
    return static_cast<double>(longest_) / 1e6;
  }
  double CpuOfLongest() const { return static_cast<double>(longestCpu_) / 1e6; }
  bool eventFilter(QObject* receiver, QEvent* event) override {
    if (measuring_) {
      const qint64 now = clock_.nsecsElapsed();
      const qint64 cpu = ThreadCpuNs();
      if (now - last_ > longest_) {
        longest_ = now - last_;
        longestCpu_ = cpu - lastCpu_;
        // What the stretch lay between, for --trace.
        between_ = previous_ + " -> " + Name(receiver, event);
      }
      last_ = now;
      lastCpu_ = cpu;
      previous_ = Name(receiver, event);
    }
    return false;
  }
  const std::string& Between() const { return between_; }

 private:
  static std::string Name(QObject* receiver, QEvent* event) {
    return std::string(receiver->metaObject()->className()) + "/" +
           std::to_string(static_cast<int>(event->type()));
  }
  bool measuring_ = false;
  std::string previous_;
  std::string between_;
  QElapsedTimer clock_;
  qint64 last_ = 0;
  qint64 lastCpu_ = 0;
  qint64 longest_ = 0;
  qint64 longestCpu_ = 0;
};

class QuietAsync final : public ui::AsyncPlatform {
 public:
  void OpenWithShell(const std::string&) override {}
  void ShowMessage(const std::string& text) override { std::cerr << "message: " << text << '\n'; }
  void ReportError(const std::string& text) override { std::cerr << "error: " << text << '\n'; }
  void CloseMainWindow() override {}
};

class QuietSync final : public SystemPlatform {
 public:
  void OpenWithShell(const std::string&) override {}
  void ShowMessage(const std::string& text) override { std::cerr << "message: " << text << '\n'; }
  void ReportError(const std::string& text) override { std::cerr << "error: " << text << '\n'; }
  void ProcessPendingEvents() override { QCoreApplication::processEvents(); }
  void CloseMainWindow() override {}
};

struct Stalls {
  std::vector<double> wall;  // the longest stretch of each click, ms
  std::vector<double> cpu;   // the thread's processor time in it, ms
};

// The longest stretches of `repetitions` Refresh clicks.
Stalls Measure(const Options& options, bool offThread, const ui::ImageLists& images) {
  const bench::DayFeeds& feeds = bench::FeedsFor(options.matches);
  DayService service(feeds, options.delayMs);
  std::unique_ptr<Platform> platform;
  if (offThread) {
    platform = std::make_unique<QuietAsync>();
  } else {
    platform = std::make_unique<QuietSync>();
  }
  MainForm form(*platform, service.HostPort());
  ui::MainWindow window(form, *platform, images);
  if (offThread) window.SetTransferGuard(&static_cast<QuietAsync&>(*platform).Transfers());
  window.show();
  QApplication::processEvents();
  form.SetLoginText("demo");
  form.SetPasswordText("demo");
  window.findChild<QAbstractButton*>(QStringLiteral("spSkinXFormButton7"))->click();
  if (form.RX2().RowCount() != options.matches) {
    std::cerr << "the login did not show the day (" << form.RX2().RowCount() << " rows)\n";
    return {};
  }
  QApplication::processEvents();

  StallMeter meter;
  qApp->installEventFilter(&meter);
  QTimer pulse;
  pulse.setTimerType(Qt::PreciseTimer);
  pulse.setInterval(1);
  pulse.start();
  QAbstractButton* refresh = window.findChild<QAbstractButton*>(QStringLiteral("ar"));
  QWidget* board = window.WorkBoard()->viewport();
  service.slow = true;
  Stalls stalls;
  for (int i = 0; i < options.repetitions; ++i) {
    double stall = 0;
    bool painted = false;
    QTimer::singleShot(0, &window, [&] {
      meter.Start();
      refresh->click();
      // The board is shown once its paint after the rebuild, and the event after it, are served.
      QTimer::singleShot(0, &window, [&] {
        board->repaint();
        QTimer::singleShot(0, &window, [&] {
          stall = meter.Stop();
          painted = true;
        });
      });
    });
    while (!painted) QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    stalls.wall.push_back(stall);
    stalls.cpu.push_back(meter.CpuOfLongest());
    if (options.trace) {
      std::cerr << (offThread ? "off" : "on") << " thread: " << stall << " ms (processor "
                << meter.CpuOfLongest() << " ms) between " << meter.Between() << '\n';
    }
    QElapsedTimer idle;
    idle.start();
    while (idle.elapsed() < 200) QApplication::processEvents();
  }
  qApp->removeEventFilter(&meter);
  return stalls;
}

double Median(std::vector<double> values) {
  if (values.empty()) return -1;
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

double Worst(const std::vector<double>& values) {
  return values.empty() ? -1 : *std::max_element(values.begin(), values.end());
}

}  // namespace

int main(int argc, char** argv) {
  const Options options = ReadOptions(argc, argv);
  QApplication app(argc, argv);
  const ui::ImageLists images;
  const Stalls off = Measure(options, true, images);
  const Stalls on = Measure(options, false, images);
  std::printf(
      "{\"matches\":%d,\"delay_ms\":%d,\"repetitions\":%d,\"stall_ms\":%.2f,"
      "\"stall_worst_ms\":%.2f,\"stall_cpu_ms\":%.2f,\"stall_on_thread_ms\":%.2f}\n",
      options.matches, options.delayMs, options.repetitions, Median(off.wall), Worst(off.wall),
      Median(off.cpu), Median(on.wall));
  return off.wall.empty() || on.wall.empty() ? 1 : 0;
}
