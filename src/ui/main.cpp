// The desktop window of the monitor: the form bound to Qt, on the service given by --service,
// else ZELKO_SERVICE, else the default host.
#include <QApplication>
#include <QCommandLineParser>
#include <QMessageBox>
#include <QPointer>
#include <QStyleFactory>
#include <chrono>
#include <cstdio>
#include <optional>
#include <string>
#include <utility>

#include "app/main_form.h"
#include "app/market_recorder.h"
#include "feed/service_url.h"
#include "history/market_history.h"
#include "ui/image_lists.h"
#include "ui/main_window.h"
#include "ui/qt_platform.h"
#include "ui/screenshots.h"

namespace {

std::int64_t WallClock() {
  return std::chrono::duration_cast<std::chrono::seconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// The market history's notices: a box that does not wait for an answer, over the window once
// it is there (a notice of the start-up waits for it).
class HistoryNotices {
 public:
  void Show(const std::string& text) {
    if (!window_) {
      pending_ = text;
      return;
    }
    auto* box = new QMessageBox(QMessageBox::Warning, QStringLiteral("Market history"),
                                QString::fromStdString(text), QMessageBox::Ok, window_);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setModal(false);
    box->show();
  }
  void SetWindow(QWidget* window) {
    window_ = window;
    if (!pending_.empty()) Show(std::exchange(pending_, {}));
  }

 private:
  QPointer<QWidget> window_;
  std::string pending_;
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("zelko"));
  QApplication::setApplicationVersion(QStringLiteral("2.4"));
  QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));

  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral("Zelko monitor"));
  parser.addHelpOption();
  parser.addVersionOption();
  const QCommandLineOption service(QStringLiteral("service"),
                                   QStringLiteral("The data service, HOST[:PORT]."),
                                   QStringLiteral("host"));
  parser.addOption(service);
  const QCommandLineOption dataDir(
      QStringLiteral("data-dir"),
      QStringLiteral("The folder of the market history (else $ZELKO_DATA_DIR, else "
                     "$XDG_DATA_HOME/zelko, else ~/.local/share/zelko)."),
      QStringLiteral("dir"));
  parser.addOption(dataDir);
  const QCommandLineOption noHistory(QStringLiteral("no-history"),
                                     QStringLiteral("Record no market history."));
  parser.addOption(noHistory);
  const QCommandLineOption keepDays(
      QStringLiteral("keep-days"),
      QStringLiteral("Days of market history kept; older ones are removed at start-up."),
      QStringLiteral("n"), QString::number(zelko::history::kDefaultKeepDays));
  parser.addOption(keepDays);
  // Pictures of the pages for the documentation; not a user option.
  QCommandLineOption screenshots(QStringLiteral("screenshots"), QString(), QStringLiteral("dir"));
  screenshots.setFlags(QCommandLineOption::HiddenFromHelp);
  parser.addOption(screenshots);
  QCommandLineOption login(QStringLiteral("screenshot-login"), QString(),
                           QStringLiteral("login:password"), QStringLiteral("demo:demo"));
  login.setFlags(QCommandLineOption::HiddenFromHelp);
  parser.addOption(login);
  QCommandLineOption clock(QStringLiteral("screenshot-clock"), QString(), QStringLiteral("hh:mm"));
  clock.setFlags(QCommandLineOption::HiddenFromHelp);
  parser.addOption(clock);
  parser.process(app);

  std::optional<std::string> host;
  if (parser.isSet(service)) host = parser.value(service).toStdString();

  zelko::history::HistoryOptions historyOptions;
  // The pictures of the documentation leave the user's history alone.
  historyOptions.enabled = !parser.isSet(noHistory) && !parser.isSet(screenshots);
  if (parser.isSet(dataDir)) historyOptions.dataDir = parser.value(dataDir).toStdString();
  bool keepDaysRead = false;
  historyOptions.keepDays = parser.value(keepDays).toInt(&keepDaysRead);
  if (!keepDaysRead || historyOptions.keepDays <= 0) {
    std::fputs("zelko: --keep-days takes a number above 0\n", stderr);
    return 2;
  }

  zelko::ui::QtPlatform platform;
  zelko::MainForm form(platform, zelko::ResolveServiceHost(host));
  HistoryNotices notices;
  const auto history = zelko::history::MarketHistory::Start(
      historyOptions, WallClock(), [&notices](const std::string& text) { notices.Show(text); });
  const zelko::MarketRecorder recorder(form, *history, &WallClock);
  const zelko::ui::ImageLists images;
  zelko::ui::MainWindow window(form, platform, images);
  platform.SetMainWindow(&window);

  if (parser.isSet(screenshots)) {
    platform.SetInteractive(false);
    const QStringList credentials = parser.value(login).split(QLatin1Char(':'));
    const zelko::ui::ScreenshotPlan plan{parser.value(screenshots), credentials.value(0),
                                         credentials.value(1), parser.value(clock)};
    return zelko::ui::TakeScreenshots(window, platform, plan);
  }
  window.show();
  window.Centre();
  notices.SetWindow(&window);
  return QApplication::exec();
}
