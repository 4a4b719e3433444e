#pragma once

// What the window tests share: a loopback service that serves a day of matches, the window on
// it in the test's working directory, and the user's ways into the window (a widget by its
// object name, the login, keys and typing).
//
//   struct Harness : zelko::test::WindowHarness<> {
//     explicit Harness(const ImageLists& images)
//         : WindowHarness(images, {TodayReply(PlainDay(12))}) {}
//   };
//   Harness h(images);
//   QVERIFY(h.ShowActive());
//   h.LogIn();
//   h.Press(Qt::Key_F5);
//
// A test object derives from WindowTestCase and calls EnterFolder from its initTestCase.

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QLineEdit>
#include <QObject>
#include <QTemporaryDir>
#include <QTest>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/main_form.h"
#include "app/system_platform.h"
#include "support/feed_builder.h"
#include "support/loopback_server.h"
#include "ui/image_lists.h"
#include "ui/main_window.h"

namespace zelko::test {

// Short enough that a request to a loopback service that never answers fails the test soon.
inline RequestLimits LoopbackLimits() {
  RequestLimits limits;
  limits.connectTimeout = std::chrono::milliseconds(2000);
  limits.stallTimeout = std::chrono::milliseconds(5000);
  return limits;
}

// The system platform with the window's dialogs, opened files and closing recorded instead of
// shown or done.
class RecordingPlatform final : public SystemPlatform {
 public:
  explicit RecordingPlatform(RequestLimits limits = LoopbackLimits())
      : SystemPlatform(limits, std::filesystem::current_path()) {}
  void OpenWithShell(const std::string& target) override { opened.push_back(target); }
  void ShowMessage(const std::string& text) override { messages.push_back(text); }
  void ReportError(const std::string& text) override { errors.push_back(text); }
  void ProcessPendingEvents() override { QCoreApplication::processEvents(); }
  void CloseMainWindow() override { closed = true; }

  std::vector<std::string> opened, messages, errors;
  bool closed = false;
};

// One match of the day as the today feed lists it. PlainMatch gives the usual figures; a test
// changes what its cards are about.
struct DayMatch {
  std::string id, my;
  std::string status = "SOON";
  std::string league = "England. Premier League";
  std::string date = "01.06.2025";
  std::string vr, home, away;
  std::string s1 = "5000>>6000>>2.10>>";
  std::string sx = "5000>>3000>>3.20>>";
  std::string s2 = "5000>>2000>>3.60>>";
  std::string score;
  std::vector<std::pair<std::string, std::string>> more;  // after the score
  // The radar: the money, its shares and odds, any further figures, and its time.
  std::string fsum;
  std::string f1 = "40", fx = "30", f2 = "30";
  std::string fk1 = "2.10", fkx = "3.20", fk2 = "3.60";
  std::vector<std::pair<std::string, std::string>> moreRadar;
  std::string last = "12:00";
};

// The i-th match of a plain day: "Home i" against "Away i" at (10 + i):00, not started, the
// money growing with i.
inline DayMatch PlainMatch(int i) {
  DayMatch m;
  m.id = "m" + std::to_string(i);
  m.my = "my" + std::to_string(i);
  m.vr = std::to_string(10 + i) + ":00";
  m.home = "Home " + std::to_string(i);
  m.away = "Away " + std::to_string(i);
  m.fsum = std::to_string(10000 + 100 * i);
  return m;
}

// The statuses a day runs through, match by match, so that the board holds every kind of card.
inline std::string CycleStatus(int i) {
  static const char* const kStatus[] = {"SOON", "LIVE", "SOON", "FINISH", "CANCEL"};
  return kStatus[i % 5];
}

inline std::vector<DayMatch> PlainDay(int count) {
  std::vector<DayMatch> day;
  for (int i = 0; i < count; ++i) day.push_back(PlainMatch(i));
  return day;
}

// A plain day whose matches run through the statuses.
inline std::vector<DayMatch> CycleDay(int count) {
  std::vector<DayMatch> day = PlainDay(count);
  for (std::size_t i = 0; i < day.size(); ++i) day[i].status = CycleStatus(static_cast<int>(i));
  return day;
}

// The today feed's reply for the day, in UTF-8.
inline std::string TodayReply(const std::vector<DayMatch>& day) {
  std::vector<zelko::testing::Element> records;
  for (const DayMatch& m : day) {
    zelko::testing::Element radar;
    radar.Add("fsum", m.fsum)
        .Add("f1", m.f1)
        .Add("fx", m.fx)
        .Add("f2", m.f2)
        .Add("fk1", m.fk1)
        .Add("fkx", m.fkx)
        .Add("fk2", m.fk2);
    for (const auto& [name, value] : m.moreRadar) radar.Add(name, value);
    radar.Add("last", m.last);
    zelko::testing::Element r;
    r.Add("status", m.status)
        .Add("id", m.id)
        .Add("day", "1")
        .Add("liga", m.league)
        .Add("my", m.my)
        .Add("date", m.date)
        .Add("vr", m.vr)
        .Add("home", m.home)
        .Add("away", m.away)
        .Add("s1", m.s1)
        .Add("sx", m.sx)
        .Add("s2", m.s2)
        .Add("score", m.score);
    for (const auto& [name, value] : m.more) r.Add(name, value);
    r.Nested("radar", radar);
    records.push_back(r);
  }
  return zelko::testing::Reply(records);
}

// The live feed's reply: the day's LIVE matches, 35 minutes in at 1:0, all listed in the
// Premier League and started at `vr`.
inline std::string LiveReply(const std::vector<DayMatch>& day, const std::string& vr) {
  std::vector<zelko::testing::Element> records;
  for (const DayMatch& m : day) {
    if (m.status != "LIVE") continue;
    zelko::testing::Element r;
    r.Add("id", m.id)
        .Add("liga", "England. Premier League")
        .Add("vr", vr)
        .Add("time", "35")
        .Add("home", m.home)
        .Add("away", m.away)
        .Add("score", "1:0")
        .Add("tv", "-");
    records.push_back(r);
  }
  return zelko::testing::Reply(records);
}

// What the loopback service answers: the version check, the login (every one welcome unless
// `checkPassword`: then only demo/demo), the today and the live feed, and whatever further
// routes a test adds.
struct ServiceDay {
  ServiceDay(std::string todayReply, std::string liveReply = zelko::testing::Reply({}))
      : today(std::move(todayReply)), live(std::move(liveReply)) {}

  std::string today;
  std::string live;
  bool checkPassword = false;
  std::function<void(httplib::Server&)> routes;
};

inline void Serve(LoopbackServer& server, const ServiceDay& day) {
  server.http().Get("/refresh/zelko2.4.txt", [](const httplib::Request&, httplib::Response& res) {
    res.set_content("2.4", "text/plain");
  });
  server.http().Get("/login/zelko.php", [day](const httplib::Request& req, httplib::Response& res) {
    const std::string menu = req.get_param_value("menu");
    if (menu == "today") {
      res.set_content(day.today, "text/plain");
    } else if (menu == "live") {
      res.set_content(day.live, "text/plain");
    } else {
      const bool ok = !day.checkPassword || (req.get_param_value("login") == "demo" &&
                                             req.get_param_value("pass") == "demo");
      res.set_content(ok ? "Welcome" : "Login Fail", "text/plain");
    }
  });
  if (day.routes) day.routes(server.http());
}

// One window on its own loopback service, in the test's working directory. A test with a
// platform of its own serves the day first and opens the window on its platform after.
template <typename Platform = RecordingPlatform>
class WindowHarness {
 public:
  LoopbackServer server;
  std::unique_ptr<Platform> platform;
  std::unique_ptr<MainForm> form;
  std::unique_ptr<ui::MainWindow> window;

  explicit WindowHarness(const ServiceDay& day) {
    Serve(server, day);
    server.Start();
  }
  WindowHarness(const ui::ImageLists& images, const ServiceDay& day) : WindowHarness(day) {
    Open(images, std::make_unique<Platform>());
  }
  WindowHarness(const WindowHarness&) = delete;
  WindowHarness& operator=(const WindowHarness&) = delete;

  void Open(const ui::ImageLists& images, std::unique_ptr<Platform> own) {
    platform = std::move(own);
    form = std::make_unique<MainForm>(*platform, server.HostPort());
    window = std::make_unique<ui::MainWindow>(*form, *platform, images);
  }

  template <typename T>
  T* Find(const char* name) const {
    T* widget = window->findChild<T*>(QLatin1String(name));
    if (!widget) qFatal("no widget %s", name);
    return widget;
  }

  // Shown and holding the keyboard, as a window the user just opened.
  bool ShowActive() {
    window->show();
    window->activateWindow();
    return QTest::qWaitForWindowActive(window.get());
  }
  bool ShowExposed() {
    window->show();
    return QTest::qWaitForWindowExposed(window.get());
  }
  // Types the login and the password and presses LOGIN.
  void LogIn(const QString& password = QStringLiteral("demo")) {
    Find<QLineEdit>("loginedit")->setText(QStringLiteral("demo"));
    Find<QLineEdit>("passedit")->setText(password);
    QTest::mouseClick(Find<QAbstractButton>("spSkinXFormButton7"), Qt::LeftButton);
    QCoreApplication::processEvents();
  }
  // A key as the user presses it: to whatever has the keyboard in the window.
  void Press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* target = QApplication::focusWidget();
    QTest::keyClick(target ? target : window.get(), static_cast<Qt::Key>(key), modifiers);
    QCoreApplication::processEvents();
  }
  // Typed key by key as a keyboard with that layout types it; QTest's own typing knows only
  // ASCII.
  static void Type(QWidget* target, const QString& text) {
    for (const QChar ch : text) {
      QTest::sendKeyEvent(QTest::Click, target, Qt::Key_unknown, QString(ch), Qt::NoModifier);
      QCoreApplication::processEvents();
    }
  }
};

// The test object of a window test: a temporary folder as the run's working directory (the
// window reads and writes "log.log" there) and the window's pictures, made once.
class WindowTestCase : public QObject {
 protected:
  // For initTestCase; with `ownSettings` the window keeps its settings in a "config" folder
  // there, never the user's.
  void EnterFolder(bool ownSettings) {
    QVERIFY(dir_.isValid());
    QVERIFY(QDir::setCurrent(dir_.path()));
    if (ownSettings) {
      qputenv("XDG_CONFIG_HOME", QDir(dir_.path()).filePath(QStringLiteral("config")).toUtf8());
    }
    images_ = std::make_unique<ui::ImageLists>();
  }

  QTemporaryDir dir_;
  std::unique_ptr<ui::ImageLists> images_;
};

}  // namespace zelko::test
