// The window while the service is slow: requests wait off the window's thread, the window
// paints, resizes and takes Esc, held input and ticks come after the waiting handler in order,
// closing ends the application, and the freshness labels tell how old the boards are.
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/main_form.h"
#include "grid/columns.h"
#include "support/child_process.h"
#include "support/feed_builder.h"
#include "support/loopback_server.h"
#include "ui/async_platform.h"
#include "ui/card_view.h"
#include "ui/freshness_bar.h"
#include "ui/image_lists.h"
#include "ui/main_window.h"
#include "ui/qt_platform.h"
#include "ui/transfer_guard.h"
#include "ui/window_harness.h"

using namespace zelko;
using namespace zelko::ui;
using namespace std::chrono_literals;
using zelko::testing::Element;

namespace {

// The variable's value is the service's host and port; when it is set, main runs the closing
// test's child window instead of the tests.
constexpr const char* kChildEnv = "ZELKO_TRANSFER_TEST_SERVICE";

// Cycles through five statuses by index, so i = 3 and i = 8 both give FINISH and every fifth match
// repeats the pattern.
std::string Status(int i) {
  static const char* kStatus[] = {"SOON", "LIVE", "SOON", "FINISH", "CANCEL"};
  return kStatus[i % 5];
}

// A day of `matches` matches; ids from `first` on.
std::string TodayReply(int matches, int first) {
  // Builds records whose ids run from m<first> to m<first + matches - 1>, e.g. first 100 and 20
  // matches give m100 .. m119; the kick-off hour is 10 + i % 12, so i = 100 gives 14:00, and only
  // SOON matches have an empty score.
  std::vector<Element> records;
  for (int n = 0; n < matches; ++n) {
    const int i = first + n;
    Element radar;
    radar.Add("fsum", std::to_string(10000 + 100 * i)).Add("f1", "40").Add("fx", "30");
    radar.Add("f2", "30").Add("fk1", "2.10").Add("fkx", "3.20").Add("fk2", "3.60");
    radar.Add("last", "12:00");
    Element r;
    r.Add("status", Status(i)).Add("id", "m" + std::to_string(i)).Add("day", "1");
    r.Add("liga", "England. Premier League").Add("my", "my" + std::to_string(i));
    r.Add("date", "01.06.2025").Add("vr", std::to_string(10 + i % 12) + ":00");
    r.Add("home", "Home " + std::to_string(i)).Add("away", "Away " + std::to_string(i));
    r.Add("s1", "5000>>6000>>2.10>>").Add("sx", "5000>>3000>>3.20>>");
    r.Add("s2", "5000>>2000>>3.60>>").Add("score", Status(i) == "SOON" ? "" : "1:0");
    r.Nested("radar", radar);
    records.push_back(r);
  }
  return zelko::testing::Reply(records);
}

// A service whose today reply can be delayed and changed and whose live reply can fail.
class SlowService {
 public:
  // The routes are registered before Start; the handlers run off the test's thread, which is why
  // every knob they read is atomic.
  SlowService() {
    server_.http().Get("/refresh/zelko2.4.txt",
                       [](const httplib::Request&, httplib::Response& res) {
                         res.set_content("2.4", "text/plain");
                       });
    server_.http().Get(
        "/login/zelko.php", [this](const httplib::Request& req, httplib::Response& res) {
          const std::string menu = req.get_param_value("menu");
          // The today reply counts the request, sleeps todayDelay, and only then reads matches and
          // firstId, so values set before the click are the ones served.
          if (menu == "today") {
            ++todayRequests;
            Wait(todayDelay.load());
            res.set_content(TodayReply(matches.load(), firstId.load()), "text/plain");
          } else if (menu == "live") {
            // Any status other than 200 makes the live request fail with that status and no body.
            if (liveStatus.load() != 200) {
              res.status = liveStatus.load();
              return;
            }
            res.set_content(zelko::testing::Reply({}), "text/plain");
          } else {
            res.set_content("Welcome", "text/plain");
          }
        });
    server_.Start();
  }
  // Setting released_ lets a today handler still sleeping in Wait give up within one 5 ms step
  // once the destructor body has run, before server_ is destroyed.
  ~SlowService() { released_ = true; }
  SlowService(const SlowService&) = delete;
  SlowService& operator=(const SlowService&) = delete;

  std::string HostPort() const { return server_.HostPort(); }

  // Milliseconds the today reply sleeps, read anew for each request.
  std::atomic<int> todayDelay{0};  // ms
  std::atomic<int> matches{30};
  std::atomic<int> firstId{0};
  std::atomic<int> liveStatus{200};
  std::atomic<int> todayRequests{0};

 private:
  // Polls in 5 ms steps rather than one sleep so that released_ can cut it short; ms of zero or
  // less returns at once.
  void Wait(int ms) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!released_ && std::chrono::steady_clock::now() < until) {
      std::this_thread::sleep_for(5ms);
    }
  }
  std::atomic<bool> released_{false};
  // Declared last, so it is destroyed first among the members, while released_ still exists for
  // its handlers.
  zelko::test::LoopbackServer server_;
};

// The window's own platform for requests; dialogs recorded, the clock set by the test.
class TestPlatform final : public AsyncPlatform {
 public:
  // The 20 s stall limit is longer than every delay the tests here set for a Harness (at most 15
  // s), so those requests end by their reply or by a cancel, not by a timeout.
  TestPlatform() : AsyncPlatform(Limits(), std::filesystem::current_path()) {}
  static RequestLimits Limits() {
    RequestLimits l;
    l.connectTimeout = 2000ms;
    l.stallTimeout = 20000ms;
    return l;
  }
  void OpenWithShell(const std::string& target) override { opened.push_back(target); }
  void ShowMessage(const std::string& text) override { messages.push_back(text); }
  void ReportError(const std::string& text) override { errors.push_back(text); }
  void CloseMainWindow() override {}
  // The clock the tests move by hand; the freshness labels' times and levels follow it.
  TimeOfDay LocalTime() override { return now; }

  std::vector<std::string> opened, messages, errors;
  TimeOfDay now{16, 0, 0};
};

// Members are built in this order: the service is started before the form takes its host and port,
// and the window is built last in the constructor. They are destroyed in reverse, so the window
// goes first and the service last.
struct Harness {
  SlowService service;
  TestPlatform platform;
  MainForm form{platform, service.HostPort()};
  MainWindow window;

  explicit Harness(const ImageLists& images) : window(form, platform, images) {
    window.SetTransferGuard(&platform.Transfers());
  }

  template <typename T>
  T* Find(const char* name) const {
    T* widget = window.findChild<T*>(QLatin1String(name));
    if (!widget) qFatal("no widget %s", name);
    return widget;
  }
  TransferGuard& Guard() { return platform.Transfers(); }

  // True only if the LOGIN click left the form on page 1.
  bool ShowAndLogin() {
    window.show();
    if (!QTest::qWaitForWindowExposed(&window)) return false;
    Find<QLineEdit>("loginedit")->setText(QStringLiteral("demo"));
    Find<QLineEdit>("passedit")->setText(QStringLiteral("demo"));
    QTest::mouseClick(Find<QAbstractButton>("spSkinXFormButton7"), Qt::LeftButton);
    return form.PageActive() == 1;
  }

  // Clicks Refresh and, `after` into the wait, runs `during` inside it. Gives how long the
  // click took.
  std::chrono::milliseconds RefreshWith(std::chrono::milliseconds after,
                                        const std::function<void()>& during) {
    // The window is the timer's context, so during runs only if the event loop keeps turning while
    // the click's request waits. The time returned covers the whole click, during included.
    QTimer::singleShot(after, &window, during);
    const auto start = std::chrono::steady_clock::now();
    QTest::mouseClick(Find<QAbstractButton>("ar"), Qt::LeftButton);
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                 start);
  }
};

// Counts the paint events a widget gets.
class PaintCounter final : public QObject {
 public:
  int paints = 0;
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints;
    // Returning false lets every paint reach the widget; the filter only counts.
    return false;
  }
};

}  // namespace

class TransferTest : public zelko::test::WindowTestCase {
  Q_OBJECT

 private slots:
  // The window's settings stay where they are; no config folder of the test's own is set.
  void initTestCase() { EnterFolder(false); }

  void theWindowPaintsAndResizesWhileARequestWaits() {
    Harness h(*images_);
    QVERIFY(h.ShowAndLogin());
    const int before = h.form.RX2().RowCount();
    // 2500 ms outlasts the 300 ms before the callback plus its 1200 ms wait, so everything read
    // inside the callback is read while the request still waits.
    h.service.todayDelay = 2500;
    h.service.matches = 40;
    PaintCounter counter;
    h.window.WorkBoard()->viewport()->installEventFilter(&counter);
    bool waited = false;
    QSize sizeDuring;
    int paintsDuring = 0;
    QString status;
    bool busyCursor = false;
    int rowsDuring = -1;
    // Results are copied out and checked after the click, since a QVERIFY inside the lambda would
    // return only from the lambda.
    h.RefreshWith(300ms, [&] {
      waited = h.Guard().Waiting();
      // Reset here so that only the paints made while the request waits are counted.
      counter.paints = 0;
      h.window.resize(1200, 800);
      QTest::qWait(1200);
      sizeDuring = h.window.size();
      paintsDuring = counter.paints;
      status = h.Guard().StatusLabel()->text();
      busyCursor = h.window.cursor().shape() == Qt::BusyCursor;
      rowsDuring = h.form.RX2().RowCount();
    });
    QVERIFY(waited);
    QCOMPARE(sizeDuring, QSize(1200, 800));
    QVERIFY(paintsDuring > 0);
    QVERIFY2(status.startsWith(QStringLiteral("Loading today's matches ... ")), qPrintable(status));
    QVERIFY(busyCursor);
    QCOMPARE(rowsDuring, before);  // the old board, until the reply has come
    // The board of the reply, then the window as it was.
    QVERIFY(h.form.RX2().RowCount() > before);
    QVERIFY(!h.Guard().Waiting());
    QVERIFY(h.Guard().Indicator()->isHidden());
    QVERIFY(h.window.cursor().shape() != Qt::BusyCursor);
    // The ticks of the live countdown that fell due meanwhile count as one, after the refresh
    // set the countdown to 60.
    QCOMPARE(h.form.LiveCountdown(), 59);
    QVERIFY(h.platform.errors.empty());
  }

  void aClickOnAStatusBoxDuringARefreshRunsAfterIt() {
    Harness h(*images_);
    QVERIFY(h.ShowAndLogin());
    const int before = h.form.RX2().RowCount();
    QVERIFY(before > 0);
    h.service.todayDelay = 1200;
    h.service.matches = 20;
    // No id of the new day is an id of the login's day (m0 .. m29), so the rows after the click
    // can only have come from this refresh.
    h.service.firstId = 100;  // a new day: m100 .. m119
    bool soonDuring = false;
    std::size_t heldDuring = 0;
    int rowsDuring = 0;
    h.RefreshWith(300ms, [&] {
      // Clicked while the refresh waits; the form is checked at once to see that the click has not
      // yet reached it.
      QTest::mouseClick(h.Find<QCheckBox>("checker2"), Qt::LeftButton);  // SOON off
      soonDuring = h.form.statusBoxes().soon;
      heldDuring = h.Guard().HeldCount();
      rowsDuring = h.form.RX2().RowCount();
    });
    // Nothing of the click had reached the form while the refresh waited.
    QVERIFY(soonDuring);
    QVERIFY(heldDuring >= 2);  // the press and the release
    QCOMPARE(rowsDuring, before);
    // Then the refresh's board, then the click's rebuild of it: the new day without SOON.
    QVERIFY(!h.form.statusBoxes().soon);
    QVERIFY(!h.Find<QCheckBox>("checker2")->isChecked());
    QVERIFY(h.form.RX2().RowCount() > 0);
    for (int row = 0; row < h.form.RX2().RowCount(); ++row) {
      const std::string id = h.form.RX2().CellText(col::RId, row);
      // A four-character id starting with m1 can only be m100 .. m119 here, since the login's day
      // ran m0 .. m29.
      QVERIFY2(id.size() == 4 && id.rfind("m1", 0) == 0, id.c_str());  // m100 .. m119
      QVERIFY(h.form.RX2().CellText(col::R_Status, row) != "SOON");
    }
    QCOMPARE(h.Find<QLabel>("count")->text(),
             QStringLiteral("Count: %1").arg(h.form.RX2().RowCount()));
    QCOMPARE(h.Guard().HeldCount(), std::size_t{0});
  }

  // Runs the cancel test twice, once with the Esc key and once with the cancel button.
  void escAndTheCancelButtonEndTheTransfer_data() {
    QTest::addColumn<bool>("viaButton");
    QTest::newRow("Esc") << false;
    QTest::newRow("cancel button") << true;
  }
  void escAndTheCancelButtonEndTheTransfer() {
    QFETCH(bool, viaButton);
    Harness h(*images_);
    QVERIFY(h.ShowAndLogin());
    const int before = h.form.RX2().RowCount();
    // The reply would take 15 s; the check that the click took under 5 s shows the cancel, not the
    // reply, ended it.
    h.service.todayDelay = 15000;
    h.service.matches = 10;
    bool indicatorShown = false;
    const auto took = h.RefreshWith(600ms, [&] {
      indicatorShown = h.Guard().Indicator()->isVisible();
      if (viaButton) {
        QTest::mouseClick(h.Find<QAbstractButton>("CancelTransfer"), Qt::LeftButton);
      } else {
        QTest::keyClick(h.window.WorkBoard(), Qt::Key_Escape);
      }
    });
    QVERIFY(indicatorShown);
    QVERIFY2(took < 5000ms, std::to_string(took.count()).c_str());
    // A failed request: the boards stay as they were, and the money feed counts the failure.
    QCOMPARE(h.form.RX2().RowCount(), before);
    // The other board keeps the 30 rows of the login's reply, served with the default matches.
    QCOMPARE(h.form.RX().RowCount(), 30);
    QCOMPARE(h.form.MoneyFreshness().failures, 1);
    QCOMPARE(h.form.MoneyFreshness().lastError, std::string(kCancelledError));
    QCOMPARE(h.Find<QLabel>("MoneyFreshness")->property("freshness").toString(),
             QStringLiteral("amber"));
    // The Refresh's live request that followed was not cancelled.
    QCOMPARE(h.form.LiveFreshness().failures, 0);
    QVERIFY(h.platform.errors.empty());
  }

  // The login happened at the platform's starting time, 16:00:00, so both labels show that time.
  void theFreshnessLabelsTurnAmberAndRedAndBack() {
    Harness h(*images_);
    QVERIFY(h.ShowAndLogin());
    QLabel* live = h.Find<QLabel>("LiveFreshness");
    QLabel* money = h.Find<QLabel>("MoneyFreshness");
    const auto level = [](QLabel* label) { return label->property("freshness").toString(); };
    QCOMPARE(live->text(), QStringLiteral("Live 16:00:00"));
    QCOMPARE(money->text(), QStringLiteral("Money 16:00:00"));
    QCOMPARE(level(live), QStringLiteral("fresh"));
    QCOMPARE(level(money), QStringLiteral("fresh"));

    // Only the live request fails from here on; the money request still succeeds and takes the new
    // time 16:01:00.
    h.service.liveStatus = 500;
    h.platform.now = {16, 1, 0};
    QTest::mouseClick(h.Find<QAbstractButton>("ar"), Qt::LeftButton);
    QCOMPARE(level(live), QStringLiteral("amber"));
    QCOMPARE(level(money), QStringLiteral("fresh"));
    QCOMPARE(live->text(), QStringLiteral("Live 16:00:00"));
    QCOMPARE(money->text(), QStringLiteral("Money 16:01:00"));
    QVERIFY2(live->toolTip().contains(QStringLiteral("HTTP 500")), qPrintable(live->toolTip()));

    // A second live failure in a row lifts the live label from amber to red.
    QTest::mouseClick(h.Find<QAbstractButton>("ar"), Qt::LeftButton);
    QCOMPARE(level(live), QStringLiteral("red"));

    h.service.liveStatus = 200;
    QTest::mouseClick(h.Find<QAbstractButton>("ar"), Qt::LeftButton);
    QCOMPARE(level(live), QStringLiteral("fresh"));
    QCOMPARE(live->text(), QStringLiteral("Live 16:01:00"));
    QVERIFY(!live->toolTip().contains(QStringLiteral("HTTP 500")));

    // Older than two periods without a failure: live (60 s) turns red, money (300 s) not yet.
    h.platform.now = {16, 3, 1};
    // 16:03:01 is 181 s after the last live success at 16:01:00, over the 120 s of two live
    // periods; 16:11:01 is 601 s after the money's 16:01:00, over its 600 s. No click follows, so
    // each check waits up to 3 s for the label to change.
    QTRY_COMPARE_WITH_TIMEOUT(level(live), QStringLiteral("red"), 3000);
    QCOMPARE(level(money), QStringLiteral("fresh"));
    h.platform.now = {16, 11, 1};
    QTRY_COMPARE_WITH_TIMEOUT(level(money), QStringLiteral("red"), 3000);
  }

  // Runs this same program as a child with the service's address in kChildEnv and watches it from
  // outside.
  void closingDuringATransferEndsTheApplication() {
    SlowService service;
    // 20 s outlasts every wait here, so the child can only end without the today reply.
    service.todayDelay = 20000;
    zelko::test::TempDir dir("zelko-transfer-close");
    ::setenv(kChildEnv, service.HostPort().c_str(), 1);
    zelko::test::ChildProcess child({QCoreApplication::applicationFilePath().toStdString()},
                                    dir.path(), dir.path() / "stderr.txt");
    ::unsetenv(kChildEnv);
    // The child prints "closing" just before it closes its window; its stderr is the failure
    // message if that never comes.
    QVERIFY2(child.ReadUntil("closing", 20s).has_value(), child.Stderr().c_str());
    const auto closed = std::chrono::steady_clock::now();
    // The child's exit deadline of 900 ms keeps it under this one-second limit.
    QVERIFY2(child.Wait(1000ms), "still running a second after the window closed");
    const auto took = std::chrono::steady_clock::now() - closed;
    qInfo("the child ended %lld ms after the close",
          static_cast<long long>(
              std::chrono::duration_cast<std::chrono::milliseconds>(took).count()));
    QVERIFY(took < 1000ms);
    QCOMPARE(child.ExitCode(), 0);
    // The login's today request was under way, and nothing was said about its end.
    QCOMPARE(service.todayRequests.load(), 1);
    // The child's stderr must not contain the word "message".
    QVERIFY2(child.Stderr().find("message") == std::string::npos, child.Stderr().c_str());
  }
};

namespace {

// The child of the closing test: the desktop window as `zelko` runs it, logged in to a service
// whose today reply stalls; the window is closed while the login waits for it.
int RunClosingChild(int argc, char** argv, const std::string& service) {
  // Mirrors the desktop start-up with the real platform, the only difference being the 900 ms exit
  // deadline and the scripted login and close.
  QApplication app(argc, argv);
  QtPlatform platform;
  MainForm form(platform, service);
  const ImageLists images;
  MainWindow window(form, platform, images);
  platform.SetMainWindow(&window);
  window.SetTransferGuard(&platform.Transfers());
  // 900 ms, under the parent's one-second wait for the child to end.
  platform.Transfers().SetExitDeadline(900ms);
  window.show();
  form.SetLoginText("demo");
  form.SetPasswordText("demo");
  // A zero-delay timer, so the LOGIN click is made only once exec's event loop runs.
  QTimer::singleShot(0, &window, [&window] {
    QTest::mouseClick(window.findChild<QAbstractButton*>(QStringLiteral("spSkinXFormButton7")),
                      Qt::LeftButton);
  });
  // Closes only for a wait begun after a login to this service, and only if that wait is still
  // going 300 ms later. "closing" is flushed at once so the parent reads it before the close
  // starts.
  QObject::connect(&platform.Transfers(), &TransferGuard::waitStarted, &window, [&] {
    if (!form.CurrentLogin().empty() && form.ServiceHost() == service) {
      QTimer::singleShot(300, &window, [&window, &platform] {
        if (!platform.Transfers().Waiting()) return;
        std::printf("closing\n");
        std::fflush(stdout);
        window.close();
      });
    }
  });
  return QApplication::exec();
}

}  // namespace

// A main of its own rather than QTEST_MAIN, so that the same program can run as the closing test's
// child.
int main(int argc, char** argv) {
  if (const char* service = std::getenv(kChildEnv)) return RunClosingChild(argc, argv, service);
  QApplication app(argc, argv);
  TransferTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "transfer_test.moc"
