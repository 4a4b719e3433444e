/*
 * Drives the main window through a fixed run of screens and saves a picture of each into the
 * plan's directory, printing each written path to standard output and each failure to standard
 * error. TakeScreenshots logs in with the plan's credentials and can move the demo service's
 * clock. It then pictures the board in two views, two cards, the legend, the favourites after
 * three picks, the LIVE tab and lastly a match chart. A failed picture marks the run failed, but
 * the later pictures are still taken. Events are pumped before each grab so the widgets have
 * painted.
 */
#include "ui/screenshots.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTime>
#include <QTimer>
#include <iostream>

#include "app/main_form.h"
#include "app/market_recorder.h"
#include "app/platform.h"
#include "feed/http_client.h"
#include "grid/columns.h"
#include "history/market_history.h"
#include "ui/card_picture.h"
#include "ui/card_view.h"
#include "ui/legend_dialog.h"
#include "ui/main_window.h"
#include "ui/match_chart_window.h"

namespace zelko::ui {
namespace {

// Runs a local event loop for `ms` milliseconds, so timers, layouts and painting go on while the
// run waits.
void Wait(int ms) {
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
}

// A left click as the mouse gives it: press and release at one place.
void Click(QWidget* widget, const QPoint& pos) {
  const QPointF local(pos);
  const QPointF global(widget->mapToGlobal(pos));
  QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QCoreApplication::sendEvent(widget, &press);
  QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
  QCoreApplication::sendEvent(widget, &release);
}

// Pending events are processed first, so what was just clicked or shown is painted in the grab.
bool Save(QWidget& widget, const QDir& dir, const char* name) {
  QCoreApplication::processEvents();
  const QString path = dir.filePath(QLatin1String(name));
  if (!widget.grab().save(path)) {
    std::cerr << "cannot write " << path.toStdString() << '\n';
    return false;
  }
  std::cout << path.toStdString() << '\n';
  return true;
}

// The window's child named `name`, or null if it has no such child.
template <typename T>
T* Find(MainWindow& window, const char* name) {
  return window.findChild<T*>(QLatin1String(name));
}

// The chart window of a running match with goals: the service's clock is moved on in steps,
// each with a refresh of the board and a live pass, recorded into a market history of the
// pictures' own at the service's time, and the match with the most goals then is pictured
// (chart.png).
bool SaveMatchChart(MainWindow& window, Platform& platform, const ScreenshotPlan& plan,
                    const QDir& dir) {
  MainForm& form = window.Form();
  QTime clock = QTime::fromString(plan.advanceClockTo, QStringLiteral("HH:mm"));
  // Without a valid HH:mm time in the plan, or with an empty board, there is nothing to chart and
  // the step counts as done.
  if (!clock.isValid() || form.RX().RowCount() == 0) return true;
  // The history's files go to a temporary directory. It is declared first, so it is removed last,
  // after the history and the chart window below.
  const QTemporaryDir data;
  history::HistoryOptions options;
  options.dataDir = data.path().toStdString();
  // Turns a time of day into the service's time, on the date of the board's first row.
  const auto serviceTime = [&form](QTime at) {
    history::MatchIdentity day;
    day.date = std::string(form.RX().TextView(col::RDate, 0));
    day.kickoff = at.toString(QStringLiteral("HH:mm")).toStdString();
    return KickOffTime(day);
  };
  std::int64_t now = serviceTime(clock);
  const auto history = history::MarketHistory::Start(
      options, now, [](const std::string& text) { std::cerr << text << '\n'; });
  // The recorder reads `now` by reference, so each step's records carry that step's time.
  const MarketRecorder recorder(form, *history, [&now] { return now; });
  // 45 steps of two minutes move the clock 90 minutes past the plan's time: from 15:00, the last
  // step sets 16:30.
  for (int step = 0; step < 45; ++step) {
    clock = clock.addSecs(120);
    now = serviceTime(clock);
    const std::string url = "http://" + form.ServiceHost() + "/demo/clock?set=" +
                            clock.toString(QStringLiteral("HH:mm")).toStdString() + "&speed=0";
    // A failed clock request ends the stepping; what was recorded up to then is still charted.
    if (platform.MakeClient(ClientProfile::SingleRequest, "clock")->Get(url).failed) break;
    Find<QAbstractButton>(window, "ar")->click();
    // The live countdown runs out: one live pass.
    for (int tick = 0; tick <= 60 && form.Timer1().enabled; ++tick) form.Timer1Timer();
  }
  window.SyncFromForm();
  const GridTable& rx = form.RX();
  int pictured = -1;
  int mostGoals = 0;
  for (int row = 0; row < rx.RowCount(); ++row) {
    if (rx.TextView(col::R_Status, row) != "LIVE") continue;
    int goals = 0;
    // Adds up the score's digits: "2-1" counts 3.
    for (char c : rx.TextView(col::R_Score, row)) goals += c >= '0' && c <= '9' ? c - '0' : 0;
    // Strictly greater: on a tie the earlier row is kept, and a match without goals is never
    // pictured, since mostGoals starts at 0.
    if (goals > mostGoals) {
      mostGoals = goals;
      pictured = row;
    }
  }
  if (pictured < 0) {
    std::cerr << "no match in play with goals for the chart's picture\n";
    return false;
  }
  // The chart window lives on the stack: it is shown, given time to paint, grabbed and destroyed
  // on return.
  MatchChartWindow chart(form, history.get(), std::string(rx.TextView(col::RId, pictured)));
  chart.resize(1180, 880);
  chart.show();
  Wait(200);
  return Save(chart, dir, "chart.png");
}

}  // namespace

// Gives 0 when every picture was written, and 1 otherwise. It also gives 1 at once if the
// directory cannot be made or the login does not reach the board.
int TakeScreenshots(MainWindow& window, Platform& platform, const ScreenshotPlan& plan) {
  QDir dir(plan.dir);
  if (!dir.mkpath(QStringLiteral("."))) return 1;
  MainForm& form = window.Form();
  window.show();
  Wait(200);
  bool ok = Save(window, dir, "login.png");

  Find<QLineEdit>(window, "loginedit")->setText(plan.login);
  Find<QLineEdit>(window, "passedit")->setText(plan.password);
  Find<QAbstractButton>(window, "spSkinXFormButton7")->click();
  // The login button's click must leave the board page active; otherwise no later screen can be
  // reached.
  if (form.PageActive() != kBoardPage) {
    std::cerr << "the login did not open the board\n";
    return 1;
  }
  if (!plan.advanceClockTo.isEmpty()) {
    const std::string url = "http://" + form.ServiceHost() +
                            "/demo/clock?set=" + plan.advanceClockTo.toStdString() + "&speed=0";
    const HttpReply reply = platform.MakeClient(ClientProfile::SingleRequest, "clock")->Get(url);
    // A failed move is reported and the run goes on with the board at the service's own time.
    if (reply.failed) std::cerr << "the service's clock did not move: " << reply.error << '\n';
    Find<QAbstractButton>(window, "ar")->click();
  }
  // Both countdowns tick once, so their labels show.
  Wait(1300);
  // Save comes before `&& ok`, so each picture is taken even after an earlier one failed.
  ok = Save(window, dir, "work_market.png") && ok;
  Find<QAbstractButton>(window, "checker6")->click();
  ok = Save(window, dir, "work_score.png") && ok;
  Find<QAbstractButton>(window, "checker5")->click();

  // A card that shows the most: a match to come or running with both verdicts, else the first.
  const GridTable& work = form.RX2();
  // The first LIVE row with both verdicts ends the search. Before that, each qualifying SOON row
  // replaces the last one, so without a LIVE row the last SOON row is pictured. It stays -1 only
  // on an empty board.
  int pictured = work.RowCount() > 0 ? 0 : -1;
  for (int row = 0; row < work.RowCount(); ++row) {
    const std::string_view status = work.TextView(col::R_Status, row);
    if ((status == "SOON" || status == "LIVE") && !work.TextView(col::Bet, row).empty() &&
        !work.TextView(col::Bet2, row).empty()) {
      pictured = row;
      if (status == "LIVE") break;
    }
  }
  for (const auto& [mode, name] : {std::pair{CardMode::Market, "card_market.png"},
                                   std::pair{CardMode::Score, "card_score.png"}}) {
    const QString path = dir.filePath(QLatin1String(name));
    if (CardPicture(work, pictured, mode, window.Images(), true).save(path)) {
      std::cout << path.toStdString() << '\n';
    } else {
      std::cerr << "cannot write " << path.toStdString() << '\n';
      ok = false;
    }
  }
  // The pictured row is current while the legend is open and is cleared once the legend closes.
  if (pictured >= 0)
    window.WorkBoard()->setCurrentIndex(window.WorkBoard()->model()->index(pictured, 0));
  window.ShowLegend();
  window.Legend()->resize(1080, 760);
  ok = Save(*window.Legend(), dir, "legend.png") && ok;
  window.Legend()->close();
  window.WorkBoard()->setCurrentIndex({});

  // Three favourites among the matches still to come or running, picked by their boxes.
  CardView* board = window.WorkBoard();
  const GridTable& rx2 = form.RX2();
  int picked = 0;
  // At most three rows. Each is scrolled into view and painted before the click, so its cell
  // rectangle is on screen.
  for (int row = 0; row < rx2.RowCount() && picked < 3; ++row) {
    const std::string_view status = rx2.TextView(col::R_Status, row);
    if (status != "LIVE" && status != "SOON") continue;
    board->scrollTo(board->model()->index(row, 0));
    QCoreApplication::processEvents();
    Click(board->viewport(), board->CellRect(col::RCh, row).center());
    ++picked;
  }
  board->scrollToTop();
  // Inner page 1 holds the favourites; page 0 is restored after their picture.
  window.InnerPages()->setCurrentIndex(1);
  QCoreApplication::processEvents();
  // A double click on the first favourite analyses it afresh (and may post StrangeBets).
  CardView* favourites = window.Favourites();
  if (form.RX3().RowCount() > 0) {
    const QPoint at = favourites->CellRect(col::RHome, 0).center();
    QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(at),
                    QPointF(favourites->viewport()->mapToGlobal(at)), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(favourites->viewport(), &dbl);
  }
  ok = Save(window, dir, "favourites.png") && ok;
  window.InnerPages()->setCurrentIndex(0);

  // The LIVE tab stays hidden in use; it is shown here for its picture only.
  window.Pages()->setTabVisible(2, true);
  window.Pages()->setCurrentIndex(2);
  ok = Save(window, dir, "live.png") && ok;
  window.SyncFromForm();
  window.Pages()->setCurrentIndex(1);
  // The chart comes last; its failure changes only the result.
  ok = SaveMatchChart(window, platform, plan, dir) && ok;
  return ok ? 0 : 1;
}

// Gives 0 and prints the path when the PNG is written, 1 when it cannot be.
int SaveWindowPicture(MainWindow& window, const QString& file) {
  window.show();
  Wait(200);
  QCoreApplication::processEvents();
  if (!window.grab().save(file, "PNG")) {
    std::cerr << "cannot write " << file.toStdString() << '\n';
    return 1;
  }
  std::cout << file.toStdString() << '\n';
  return 0;
}

}  // namespace zelko::ui
