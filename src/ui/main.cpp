// The desktop window of the monitor: the form bound to Qt, on the service given by --service,
// else ZELKO_SERVICE, else the default host.
#include <QApplication>
#include <QCommandLineParser>
#include <QStyleFactory>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "alerts/alert_settings.h"
#include "app/alert_watch.h"
#include "app/main_form.h"
#include "app/market_recorder.h"
#include "app/signal_recorder.h"
#include "feed/service_url.h"
#include "history/market_history.h"
#include "ui/alert_desk.h"
#include "ui/history_notices.h"
#include "ui/image_lists.h"
#include "ui/main_window.h"
#include "ui/qt_platform.h"
#include "ui/screenshots.h"
#include "ui/shortcuts.h"
#include "ui/window_settings.h"
#include "zelko_version.h"

namespace {

// Literal concatenation with the version macro. The same text is the parser's description and the
// first line of the help printed by AnswerWithoutDisplay.
constexpr const char* kDescription = "zelko " ZELKO_VERSION ": the Zelko monitor's desktop window";

// Every option of the program. It is built twice, once for the display-less help and once in main,
// and AddTo registers the same set in both, so the help lists exactly what main parses.
struct Options {
  QCommandLineOption service{QStringLiteral("service"),
                             QStringLiteral("The data service, HOST[:PORT] (else $ZELKO_SERVICE, "
                                            "else 127.0.0.1:8024)."),
                             QStringLiteral("host")};
  QCommandLineOption screenshot{
      QStringLiteral("screenshot"),
      QStringLiteral("Save a picture of the window as it opens into FILE (PNG) and exit."),
      QStringLiteral("file")};
  QCommandLineOption dataDir{
      QStringLiteral("data-dir"),
      QStringLiteral("The folder of the market history (else $ZELKO_DATA_DIR, else "
                     "$XDG_DATA_HOME/zelko, else ~/.local/share/zelko)."),
      QStringLiteral("dir")};
  QCommandLineOption noHistory{QStringLiteral("no-history"),
                               QStringLiteral("Record no market history.")};
  QCommandLineOption alerts{
      QStringLiteral("alerts"),
      QStringLiteral(
          "The alert rules (else $XDG_CONFIG_HOME/zelko/alerts.json, made when missing)."),
      QStringLiteral("file")};
  // The default is kDefaultKeepDays written as a string; main rejects any value that is not a
  // number above zero.
  QCommandLineOption keepDays{
      QStringLiteral("keep-days"),
      QStringLiteral("Days of market history kept; older ones are removed at start-up."),
      QStringLiteral("n"), QString::number(zelko::history::kDefaultKeepDays)};
  // Pictures of the pages for the documentation; not a user option.
  QCommandLineOption screenshots{QStringLiteral("screenshots"), QString(), QStringLiteral("dir")};
  // Defaults to "demo:demo", which main splits at the colon into a login and a password.
  QCommandLineOption login{QStringLiteral("screenshot-login"), QString(),
                           QStringLiteral("login:password"), QStringLiteral("demo:demo")};
  QCommandLineOption clock{QStringLiteral("screenshot-clock"), QString(), QStringLiteral("hh:mm")};

  // The three documentation options are hidden from the help but still parsed like the others.
  void AddTo(QCommandLineParser& parser) {
    parser.setApplicationDescription(QString::fromUtf8(kDescription));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addOption(service);
    parser.addOption(screenshot);
    parser.addOption(dataDir);
    parser.addOption(noHistory);
    parser.addOption(keepDays);
    parser.addOption(alerts);
    for (QCommandLineOption* hidden : {&screenshots, &login, &clock}) {
      hidden->setFlags(QCommandLineOption::HiddenFromHelp);
      parser.addOption(*hidden);
    }
  }
};

// --help and --version answer without a display, so that they work on a terminal too.
std::optional<int> AnswerWithoutDisplay(int argc, char** argv) {
  // Scans the raw arguments before any Qt application exists. A version flag anywhere returns at
  // once, even when a help flag comes before it; a help flag is only noted.
  bool help = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--version" || arg == "-v") {
      std::fputs("zelko " ZELKO_VERSION "\n", stdout);
      return 0;
    }
    if (arg == "--help" || arg == "-h" || arg == "-?" || arg == "--help-all") help = true;
  }
  if (!help) return std::nullopt;
  // A QCoreApplication, which needs no display, so the help can be printed from a terminal. The
  // parser's help text uses the application name set next.
  QCoreApplication probe(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("zelko"));
  QCommandLineParser parser;
  Options options;
  options.AddTo(parser);
  // The description first, as the other executables print it.
  QString text = parser.helpText();
  const QString description = QString::fromUtf8(kDescription);
  // Qt puts the description after the usage line; it is removed here and printed once, ahead of
  // the rest, below.
  text.remove(description + QLatin1Char('\n'));
  // The program's name, as the other executables print theirs, not the path it was started by.
  const qsizetype usageEnd = text.indexOf(QStringLiteral(" [options]"));
  if (text.startsWith(QStringLiteral("Usage: ")) && usageEnd > 0)
    text.replace(0, usageEnd, QStringLiteral("Usage: zelko"));
  std::fputs((description + QLatin1Char('\n') + text).toLocal8Bit().constData(), stdout);
  std::fputs("\nKeyboard shortcuts:\n", stdout);
  // Each shortcut row is printed with its keys padded to 24 characters, so the descriptions line
  // up in one column.
  for (const zelko::ui::ShortcutRow& row : zelko::ui::ShortcutTable()) {
    std::fputs(QStringLiteral("  %1  %2\n")
                   .arg(row.keys.leftJustified(24), row.description)
                   .toLocal8Bit()
                   .constData(),
               stdout);
  }
  return 0;
}

// Seconds since the Unix epoch from the system clock. The history, both recorders, the alert watch
// and the window all use this function as their clock.
std::int64_t WallClock() {
  return std::chrono::duration_cast<std::chrono::seconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

}  // namespace

int main(int argc, char** argv) {
  // The display-less answers come before QApplication, which would otherwise need a display.
  if (const std::optional<int> answered = AnswerWithoutDisplay(argc, argv)) return *answered;

  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("zelko"));
  QApplication::setApplicationVersion(QStringLiteral(ZELKO_VERSION));
  QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));

  QCommandLineParser parser;
  Options options;
  options.AddTo(parser);
  // Options the parser does not know end the program here with QCommandLineParser's own error
  // message.
  parser.process(app);

  std::optional<std::string> host;
  if (parser.isSet(options.service)) host = parser.value(options.service).toStdString();

  zelko::history::HistoryOptions historyOptions;
  // The pictures of the documentation leave the user's history alone.
  historyOptions.enabled = !parser.isSet(options.noHistory) && !parser.isSet(options.screenshots) &&
                           !parser.isSet(options.screenshot);
  if (parser.isSet(options.dataDir)) {
    historyOptions.dataDir = parser.value(options.dataDir).toStdString();
  }
  // A value that is not an integer, or is zero or negative (for example "abc" or "0"), ends the
  // program with exit code 2 before anything starts.
  bool keepDaysRead = false;
  historyOptions.keepDays = parser.value(options.keepDays).toInt(&keepDaysRead);
  if (!keepDaysRead || historyOptions.keepDays <= 0) {
    std::fputs("zelko: --keep-days takes a number above 0\n", stderr);
    return 2;
  }

  // The order of these declarations matters. The history's and the signal recorder's callbacks
  // hold `notices` by reference, and the window's rules lambdas hold `alertWatch` by reference.
  // Objects are destroyed in reverse order, so each of these outlives the objects that use it.
  zelko::ui::QtPlatform platform;
  zelko::MainForm form(platform, zelko::ResolveServiceHost(host));
  zelko::ui::HistoryNotices notices;
  const auto history = zelko::history::MarketHistory::Start(
      historyOptions, WallClock(), [&notices](const std::string& text) { notices.Show(text); });
  const zelko::MarketRecorder recorder(form, *history, &WallClock);
  // The pictures of the documentation leave the user's rules alone too.
  zelko::alerts::AlertsLoad alertRules{zelko::alerts::DefaultAlertSettings(), {}, false};
  std::filesystem::path alertsFile;
  if (parser.isSet(options.alerts)) {
    alertsFile = parser.value(options.alerts).toStdString();
    alertRules = zelko::alerts::LoadAlertSettings(alertsFile);
  } else if (!parser.isSet(options.screenshots) && !parser.isSet(options.screenshot) &&
             !zelko::alerts::DefaultAlertsFile().empty()) {
    alertsFile = zelko::alerts::DefaultAlertsFile();
    alertRules = zelko::alerts::LoadAlertSettings(alertsFile);
  }
  // A problem with the rules is printed to stderr and also kept, so the rules dialog can show it.
  if (!alertRules.problem.empty()) {
    std::fprintf(stderr, "zelko: alert rules: %s; the default rules are used\n",
                 alertRules.problem.c_str());
  }
  // Copied here because the settings are moved into the alert watch on the next line.
  const std::string alertsProblem = alertRules.problem;
  zelko::AlertWatch alertWatch(form, std::move(alertRules.settings), &WallClock,
                               &history->Movement());
  // The pictures of the documentation show the board as it is: no alert list opening beside it,
  // no notification or sound on the desktop that takes them.
  if (parser.isSet(options.screenshots) || parser.isSet(options.screenshot)) {
    // The largest time value, so the engine stays muted for the whole run.
    alertWatch.Engine().MuteAllUntil(std::numeric_limits<std::int64_t>::max());
  }
  zelko::SignalRecorder signalRecorder(form, *history, &WallClock,
                                       [&notices](const std::string& text) { notices.Show(text); });
  const zelko::ui::ImageLists images;
  zelko::ui::MainWindow window(form, platform, images);
  window.SetMarketHistory(history.get());
  window.SetMarketMovement(&history->Movement(), &WallClock);
  platform.SetMainWindow(&window);
  // The rules dialog saves where the rules came from, and the engine runs with them at once.
  window.Alerts()->SetRules({alertsFile, alertsProblem,
                             [&alertWatch] { return alertWatch.Engine().Settings(); },
                             [&alertWatch](const zelko::alerts::AlertSettings& settings) {
                               alertWatch.Engine().SetSettings(settings);
                             }});
  window.SetSignalRecord(signalRecorder.Record());
  platform.SetOpenListener([&window](const std::string& target, const QUrl& url, bool opened) {
    window.NoteOpened(target, url, opened);
  });
  window.SetTransferGuard(&platform.Transfers());
  // Gives transfers still running at exit 900 ms to finish.
  platform.Transfers().SetExitDeadline(std::chrono::milliseconds(900));

  // When both picture options are given, --screenshots is handled and --screenshot is ignored.
  // Either one turns interactive mode off first.
  if (parser.isSet(options.screenshots)) {
    platform.SetInteractive(false);
    // A value without a colon, such as "demo", gives an empty password, because value(1) of a
    // one-item list is empty.
    const QStringList credentials = parser.value(options.login).split(QLatin1Char(':'));
    const zelko::ui::ScreenshotPlan plan{parser.value(options.screenshots), credentials.value(0),
                                         credentials.value(1), parser.value(options.clock)};
    return zelko::ui::TakeScreenshots(window, platform, plan);
  }
  if (parser.isSet(options.screenshot)) {
    platform.SetInteractive(false);
    return zelko::ui::SaveWindowPicture(window, parser.value(options.screenshot));
  }
  window.show();
  // The window is shown before its saved place is restored; it is centred when no saved place
  // could be restored.
  if (!zelko::ui::RestoreWindowPlace(window)) window.Centre();
  // Set only after the window is shown, so the notices gathered during start-up open together in
  // one box over the visible window.
  notices.SetWindow(&window);
  return QApplication::exec();
}
