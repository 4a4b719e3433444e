// zelko-cli: the monitor's main form without a window, driven by a script or run for a person
// in the terminal.
//
//   zelko-cli [--service HOST[:PORT]] [--script FILE]       commands from FILE or stdin
//   zelko-cli watch --login L [--password-file FILE] [--service ...]
//                   [--live] [--league TEXT] [--team TEXT]   the live schedule until Ctrl-C
//   (the password: --password P, else --password-file FILE, else $ZELKO_PASSWORD, else asked
//   for on the terminal without echo)
//   zelko-cli history MATCH_ID [--csv|--json]                a match's stored day
//   zelko-cli movers [--window MINUTES] [--top N] [--json]   where the money went
//   zelko-cli record [--from DATE] [--to DATE] [--by kind|league|odds|day] [--json|--csv]
//                    [--signals]                             how the signals fared
//
// Both modes record the market history (--data-dir, --no-history, --keep-days) and, in it, the
// signal record.

#include <unistd.h>

#include <csignal>
#include <cstdlib>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>

#include <CLI/CLI.hpp>

#include "alerts/alert_settings.h"
#include "app/alert_watch.h"
#include "app/main_form.h"
#include "app/market_recorder.h"
#include "app/signal_recorder.h"
#include "cli/alert_output.h"
#include "cli/cli_platform.h"
#include "cli/history_commands.h"
#include "cli/network_wait.h"
#include "cli/password.h"
#include "cli/record_command.h"
#include "cli/script.h"
#include "cli/terminal.h"
#include "cli/watch.h"
#include "feed/service_url.h"
#include "history/market_history.h"
#include "zelko_version.h"

namespace {

// Set by OnInterrupt and polled by the watch loop in RunWatch; volatile sig_atomic_t so the
// handler's write is seen by the loop between its checks.
volatile std::sig_atomic_t interrupted = 0;
// Set by OnResize; the watch loop clears it and asks the terminal for its new width before the
// next second's work.
volatile std::sig_atomic_t resized = 0;

// Only raises the flag: the width is read and applied on the loop, outside the handler.
extern "C" void OnResize(int /*signal*/) {
  resized = 1;
}

// The first Ctrl-C only sets the flag, and the watch loop sees it within 100 ms. If a request is
// in flight, the handler prints and leaves with write and _exit, both async-signal-safe, instead
// of waiting for the transfer to end.
extern "C" void OnInterrupt(int /*signal*/) {
  interrupted = 1;
  // A request may wait for minutes; everything the program printed is out already.
  if (zelko::cli::WaitingOnNetwork()) {
    // sizeof counts the terminating NUL, so one is taken off to write only the visible characters.
    static constexpr char kStopped[] = "\nStopped.\n";
    [[maybe_unused]] const ssize_t written = ::write(STDOUT_FILENO, kStopped, sizeof kStopped - 1);
    ::_exit(0);
  }
  // A second Ctrl-C ends the program at once, even inside a request.
  std::signal(SIGINT, SIG_DFL);
}

// Seconds since the epoch from the system clock: the time given to the history, the recorders and,
// in watch mode, the alerts.
std::int64_t WallClock() {
  return std::chrono::duration_cast<std::chrono::seconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// The history's notice goes to standard error, where a person sees it and no script reads it.
std::unique_ptr<zelko::history::MarketHistory> StartHistory(
    const zelko::history::HistoryOptions& options) {
  // The history starts at the current wall time, with its notices routed through the callback
  // below.
  return zelko::history::MarketHistory::Start(options, WallClock(), [](const std::string& text) {
    std::cerr << "zelko-cli: " << text << '\n';
  });
}

// The alert rules of --alerts FILE, else of the user's alerts.json; a problem with the file is
// told on standard error and the defaults watch this run.
zelko::alerts::AlertSettings LoadAlerts(const std::string& file) {
  // An empty --alerts falls back to the default file; if even that path is empty, the defaults are
  // returned without reading any file.
  const std::filesystem::path path =
      file.empty() ? zelko::alerts::DefaultAlertsFile() : std::filesystem::path(file);
  if (path.empty()) return zelko::alerts::DefaultAlertSettings();
  zelko::alerts::AlertsLoad load = zelko::alerts::LoadAlertSettings(path);
  if (!load.problem.empty()) {
    std::cerr << "zelko-cli: alert rules: " << load.problem << "; the default rules are used\n";
  }
  return std::move(load.settings);
}

// The signal recorder's notices, with the same prefix and stream as the history's.
void RecordNotice(const std::string& text) {
  std::cerr << "zelko-cli: " << text << '\n';
}

// Script mode. The recorders, the runner, the alert watch and the alert output all take the form
// by reference, so they are declared after it and are destroyed before it.
int RunScript(const std::string& serviceHost, const std::string& scriptPath,
              const zelko::history::HistoryOptions& historyOptions, const std::string& alertsFile) {
  zelko::cli::CliPlatform platform(std::cout);
  zelko::MainForm form(platform, serviceHost);
  const auto history = StartHistory(historyOptions);
  const zelko::MarketRecorder recorder(form, *history, &WallClock);
  const zelko::SignalRecorder signalRecorder(form, *history, &WallClock, &RecordNotice);
  zelko::cli::ScriptRunner runner(form, std::cout, std::cerr);
  // The alerts' time is the script's: its cooldowns and windows pass with the ticks.
  const zelko::AlertWatch alertWatch(
      form, LoadAlerts(alertsFile),
      [&runner, start = WallClock()] { return start + runner.TickedSeconds(); },
      &history->Movement());
  const zelko::cli::AlertOutput alertOutput(form, std::cout, zelko::cli::AlertFormat::kJsonLines);
  // Gives the runner the store, so `dump history` can read it.
  runner.SetHistoryStore(history->Store());
  // Without --script the commands come from standard input; the runner's result becomes the exit
  // code.
  if (scriptPath.empty()) return runner.Run(std::cin);
  std::ifstream script(scriptPath);
  if (!script) {
    std::cerr << "zelko-cli: cannot open the script " << scriptPath << '\n';
    // Exit code 2, the same as a command-line error.
    return 2;
  }
  return runner.Run(script);
}

// Terminal mode: builds the same objects as RunScript around a marked platform, then runs one
// second of work at a time until Ctrl-C or until the form closes.
int RunWatch(const std::string& serviceHost, const std::string& login, const std::string& password,
             const zelko::history::HistoryOptions& historyOptions, const std::string& alertsFile,
             zelko::cli::WatchOptions watchOptions) {
  // On a terminal no line is longer than the window is wide, whoever prints it.
  zelko::cli::TerminalOutput terminal(std::cout, STDOUT_FILENO);
  // Every writer below is handed this stream and not std::cout, so the terminal wrapper can fit
  // each line to the width.
  std::ostream& out = terminal.Stream();
  // The marked platform lets OnInterrupt know when a request is waiting.
  zelko::cli::MarkedWatchPlatform platform(out);
  zelko::MainForm form(platform, serviceHost);
  const auto history = StartHistory(historyOptions);
  const zelko::MarketRecorder recorder(form, *history, &WallClock);
  const zelko::SignalRecorder signalRecorder(form, *history, &WallClock, &RecordNotice);
  // Here the alerts run on the real wall clock, unlike the script's ticked clock.
  const zelko::AlertWatch alertWatch(form, LoadAlerts(alertsFile), &WallClock,
                                     &history->Movement());
  const zelko::cli::AlertOutput alertOutput(form, out, zelko::cli::AlertFormat::kTerminal);
  // The session starts at the terminal's current width and stamps its lines with the platform's
  // local time.
  watchOptions.terminalWidth = terminal.Width();
  watchOptions.clock = [&platform] { return platform.LocalTime(); };
  zelko::cli::WatchSession session(form, out, std::move(watchOptions));

  struct sigaction resize {};
  resize.sa_handler = &OnResize;
  sigemptyset(&resize.sa_mask);
  resize.sa_flags = SA_RESTART;  // a resize must not fail a request in progress
  sigaction(SIGWINCH, &resize, nullptr);

  struct sigaction action {};
  action.sa_handler = &OnInterrupt;
  sigemptyset(&action.sa_mask);
  // Without SA_RESTART, unlike the resize handler. OnInterrupt resets SIGINT to its default, so
  // this handler runs only once.
  sigaction(SIGINT, &action, nullptr);

  // A failed start, such as a failed login, exits with 1 before the loop runs.
  if (!session.Start(login, password)) return 1;
  using Clock = std::chrono::steady_clock;
  while (interrupted == 0 && !form.Closed()) {
    // The next second starts when the last one's work has ended, as a window timer does.
    const auto due = Clock::now() + std::chrono::seconds(1);
    // Sleeps in slices of at most 100 ms so a Ctrl-C ends the wait within a tenth of a second; a
    // full second is ten slices.
    while (interrupted == 0 && Clock::now() < due) {
      std::this_thread::sleep_for(
          std::min<Clock::duration>(std::chrono::milliseconds(100), due - Clock::now()));
    }
    if (interrupted != 0) break;
    // A resize is applied between seconds. An empty result from Resize leaves the session's width
    // as it was.
    if (resized != 0) {
      resized = 0;
      if (const auto width = terminal.Resize()) session.SetWidth(*width);
    }
    // One second of work, timed from the end of the previous one.
    session.Second();
  }
  out << "\nStopped.\n" << std::flush;
  return 0;
}

}  // namespace

// Parses the options, then runs the first of history, movers, record and watch that was given;
// with no subcommand it runs the script mode.
int main(int argc, char** argv) {
  CLI::App app{"zelko-cli " ZELKO_VERSION
               ": the Zelko monitor without a window, scripted or in the terminal",
               "zelko-cli"};
  app.set_version_flag("--version", "zelko-cli " ZELKO_VERSION, "Print the version and exit");
  std::string service;
  std::string scriptPath;
  app.add_option("--service", service,
                 "The data service, HOST[:PORT] (else $ZELKO_SERVICE, else 127.0.0.1:8024)");
  app.add_option("--script", scriptPath, "Read commands from FILE instead of standard input");
  std::string alertsFile;
  app.add_option("--alerts", alertsFile,
                 "The alert rules (else $XDG_CONFIG_HOME/zelko/alerts.json, made when missing)");
  // fallthrough on each subcommand lets options of the main command, such as --data-dir, also be
  // written after the subcommand's name.
  CLI::App* watch = app.add_subcommand("watch", "Log in and follow the boards until Ctrl-C");
  std::string login;
  zelko::cli::PasswordSources passwordSources;
  watch->add_option("--login", login, "Login")->required();
  watch->add_option("--password", passwordSources.option,
                    "Password (seen by every user in the process list: prefer the next ones)");
  watch->add_option("--password-file", passwordSources.file,
                    "Read the password from the first line of FILE");
  bool liveOnly = false;
  std::string league;
  std::string team;
  watch->add_flag("--live", liveOnly, "Print only the live matches");
  watch->add_option("--league", league,
                    "Print only the matches of leagues whose name holds TEXT (any case, accents "
                    "ignored)");
  watch->add_option("--team", team,
                    "Print only the matches of teams whose name holds TEXT (any case, accents "
                    "ignored)");
  watch->footer(
      "On a terminal every line fits its width (else $COLUMNS, else 80) and a wider one shows "
      "more columns; the whole board is printed once, then after every refresh a time-stamped "
      "line and only the matches it changed, live ones first. Into a pipe or a file: the whole "
      "board in fixed columns after every refresh. The password: --password, else "
      "--password-file, else $ZELKO_PASSWORD, else asked for on the terminal.");
  watch->fallthrough();

  zelko::history::HistoryOptions historyOptions;
  std::string dataDir;
  bool noHistory = false;
  app.add_option("--data-dir", dataDir,
                 "The folder of the market history (else $ZELKO_DATA_DIR, else "
                 "$XDG_DATA_HOME/zelko, else ~/.local/share/zelko)");
  app.add_flag("--no-history", noHistory, "Record no market history");
  // Zero or a negative number is a parse error; capture_default_str shows the default in the help.
  app.add_option("--keep-days", historyOptions.keepDays,
                 "Days of market history kept; older ones are removed at start-up")
      ->check(CLI::PositiveNumber)
      ->capture_default_str();

  CLI::App* historyCommand =
      app.add_subcommand("history", "Print a match's stored snapshots and events");
  std::string matchId;
  historyCommand->add_option("MATCH_ID", matchId, "The match's ID")->required();
  bool csv = false;
  bool json = false;
  auto* csvFlag = historyCommand->add_flag("--csv", csv, "Comma-separated values");
  // Giving both --csv and --json is a parse error, so the format choice below never sees both set.
  historyCommand->add_flag("--json", json, "One JSON object a line")->excludes(csvFlag);
  historyCommand->fallthrough();

  CLI::App* movers = app.add_subcommand(
      "movers", "The selections with the most money added and the biggest odds moves now");
  // The defaults, 15 minutes and the top 10, are shown in the help through capture_default_str.
  int windowMinutes = 15;
  int top = 10;
  bool moversJson = false;
  movers->add_option("--window", windowMinutes, "Minutes of money counted")
      ->check(CLI::PositiveNumber)
      ->capture_default_str();
  movers->add_option("--top", top, "How many selections")
      ->check(CLI::PositiveNumber)
      ->capture_default_str();
  movers->add_flag("--json", moversJson, "One JSON object a line");
  movers->fallthrough();

  CLI::App* recordCommand =
      app.add_subcommand("record", "How the signals fared: hit rate, return, closing-line value");
  zelko::cli::RecordQuery recordQuery;
  std::string recordBy = "kind";
  bool recordJson = false;
  bool recordCsv = false;
  recordCommand->add_option("--from", recordQuery.from, "The first day, YYYY-MM-DD");
  recordCommand->add_option("--to", recordQuery.to, "The last day, YYYY-MM-DD");
  // IsMember rejects any other name at parse time.
  recordCommand->add_option("--by", recordBy, "Group by kind, league, odds or day")
      ->check(CLI::IsMember({"kind", "league", "odds", "day"}))
      ->capture_default_str();
  recordCommand->add_flag("--signals", recordQuery.signals, "The signals instead of the groups");
  auto* recordCsvFlag = recordCommand->add_flag("--csv", recordCsv, "Comma-separated values");
  recordCommand->add_flag("--json", recordJson, "One JSON object a line")->excludes(recordCsvFlag);
  recordCommand->fallthrough();

  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& help) {
    // Help and version are printed by app.exit, which returns their exit code.
    return app.exit(help);
  } catch (const CLI::CallForVersion& version) {
    return app.exit(version);
  } catch (const CLI::ParseError& error) {
    // Any other parse error is printed by app.exit; the program then always exits with 2.
    app.exit(error);
    return 2;
  }

  // An empty --service is passed on as no value, so the resolver falls back to the environment and
  // then to its default.
  const std::string host =
      zelko::ResolveServiceHost(service.empty() ? std::nullopt : std::optional(service));
  // The history options are applied before dispatch, so every mode uses the same data folder and
  // the same switch.
  historyOptions.enabled = !noHistory;
  if (!dataDir.empty()) historyOptions.dataDir = dataDir;
  // An exception from any mode is printed with the program's prefix and gives exit code 1.
  try {
    if (historyCommand->parsed()) {
      const auto format = json  ? zelko::cli::HistoryFormat::JsonLines
                          : csv ? zelko::cli::HistoryFormat::Csv
                                : zelko::cli::HistoryFormat::Text;
      return zelko::cli::RunHistoryCommand(historyOptions, matchId, format, WallClock(), std::cout,
                                           std::cerr);
    }
    if (movers->parsed()) {
      return zelko::cli::RunMoversCommand(historyOptions, windowMinutes, top, moversJson,
                                          WallClock(), std::cout, std::cerr);
    }
    if (recordCommand->parsed()) {
      // The fallback to kKind only matters if GroupByFromName does not know a name that IsMember
      // accepted.
      recordQuery.by =
          zelko::record::GroupByFromName(recordBy).value_or(zelko::record::GroupBy::kKind);
      recordQuery.format = recordJson  ? zelko::cli::RecordFormat::JsonLines
                           : recordCsv ? zelko::cli::RecordFormat::Csv
                                       : zelko::cli::RecordFormat::Text;
      return zelko::cli::RunRecordCommand(historyOptions, recordQuery, WallClock(), std::cout,
                                          std::cerr);
    }
    if (watch->parsed()) {
      // The environment is read only for watch. ChoosePassword takes the first source set, in the
      // order option, file, environment.
      if (const char* fromEnvironment = std::getenv("ZELKO_PASSWORD")) {
        passwordSources.environment = fromEnvironment;
      }
      zelko::cli::PasswordChoice choice = zelko::cli::ChoosePassword(passwordSources);
      if (!choice.error.empty()) {
        std::cerr << "zelko-cli: " << choice.error << '\n';
        return 2;
      }
      // With no source set, the password is asked for on standard input, with the prompt on
      // standard error, so standard output carries only the board.
      if (!choice.password) {
        choice.password = zelko::cli::PromptPassword(STDIN_FILENO, std::cerr, "Password: ");
      }
      // Still nothing: standard input is not a terminal, or the input ended before a whole line.
      if (!choice.password) {
        std::cerr << "zelko-cli: no password: give --password-file FILE, set ZELKO_PASSWORD or "
                     "run on a terminal to be asked\n";
        return 2;
      }
      zelko::cli::WatchOptions watchOptions;
      watchOptions.filter = zelko::cli::WatchFilter(liveOnly, league, team);
      return RunWatch(host, login, *choice.password, historyOptions, alertsFile,
                      std::move(watchOptions));
    }
    // No subcommand was parsed: script mode.
    return RunScript(host, scriptPath, historyOptions, alertsFile);
  } catch (const std::exception& error) {
    std::cerr << "zelko-cli: " << error.what() << '\n';
    return 1;
  }
}
