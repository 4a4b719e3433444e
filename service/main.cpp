// zelko-demo-service: a stand-in for the Zelko data service, so that the monitor can be seen
// working without the real one.
#include <CLI/CLI.hpp>

#include <chrono>
#include <csignal>
#include <ctime>
#include <iostream>
#include <thread>

#include "service.h"
#include "zelko_version.h"

namespace {

// Set only while Listen runs, so a signal before Bind succeeds or after Listen returns does
// nothing.
zelko_service::DemoService* running = nullptr;

extern "C" void StopOnSignal(int) {
  // httplib's stop only closes the listening socket and sets a flag: safe enough here.
  if (running != nullptr) running->Stop();
}

// Formats a time as DD.MM.YYYY in local time, the form --date takes.
std::string DateText(std::time_t when) {
  std::tm local{};
  localtime_r(&when, &local);
  char text[16];
  std::strftime(text, sizeof text, "%d.%m.%Y", &local);
  return text;
}

}  // namespace

// Exits with 2 for malformed arguments and 1 when the service cannot bind, fails to serve or
// throws.
int main(int argc, char** argv) {
  using zelko_service::ParseClock;
  zelko_service::ServiceOptions options;
  std::string bind = "127.0.0.1";
  int port = 8024;
  std::string clock = "12:00";
  std::string date;
  bool noVersion = false;
  std::vector<std::string> users;
  options.dbPath = "zelko-demo.sqlite";

  CLI::App app{"zelko-demo-service " ZELKO_VERSION ": a demo data service for the Zelko monitor",
               "zelko-demo-service"};
  app.set_version_flag("--version", "zelko-demo-service " ZELKO_VERSION,
                       "Print the version and exit");
  app.add_option("--bind", bind, "Address to listen on")->capture_default_str();
  app.add_option("--port", port, "Port to listen on; 0 picks a free one")
      ->capture_default_str()
      ->check(CLI::Range(0, 65535));
  app.add_option("--db", options.dbPath, "SQLite file for the signals received (or :memory:)")
      ->capture_default_str();
  app.add_option("--matches", options.day.matches, "Matches of the simulated day")
      ->capture_default_str()
      ->check(CLI::Range(0, 100000));
  app.add_option("--seed", options.day.seed, "Seed of the simulated day")->capture_default_str();
  app.add_option("--clock", clock, "Simulated time at start, HH:MM")->capture_default_str();
  app.add_option("--date", date, "Date of the simulated day, DD.MM.YYYY (default: today)");
  app.add_option("--speed", options.speed, "Simulated seconds per real second; 0 freezes the clock")
      ->capture_default_str()
      ->check(CLI::NonNegativeNumber);
  app.add_option("--faults", options.faultRate, "Share of requests that get a fault (0..1)")
      ->capture_default_str()
      ->check(CLI::Range(0.0, 1.0));
  app.add_option("--fault-delay", options.faultDelaySeconds,
                 "Seconds a stalled reply waits before it is sent")
      ->capture_default_str()
      ->check(CLI::NonNegativeNumber);
  app.add_option("--version-status", options.versionStatus,
                 "Status of the version marker; anything but 200 asks the monitor to update")
      ->capture_default_str();
  app.add_flag("--no-version", noVersion, "The version marker answers 404");
  // Hours become whole seconds, truncated: 1.5 gives 5400.
  app.add_option_function<double>(
         "--session-hours",
         [&options](double hours) {
           options.sessionLifetime = std::chrono::seconds(static_cast<long long>(hours * 3600));
         },
         "Hours a login's session lasts after its last use")
      ->default_str("12")
      ->check(CLI::PositiveNumber);
  app.add_option("--user", users, "LOGIN:PASSWORD of an account (repeatable; default demo:demo)");
  // For tests and scripts: GET /demo/clock?set=HH:MM&speed=X moves the simulated clock.
  app.add_flag("--clock-control", options.clockControl)->group("");
  CLI11_PARSE(app, argc, argv);

  // ParseClock gives a negative value for text that is not HH:MM.
  options.clockStart = ParseClock(clock.c_str());
  if (options.clockStart < 0) {
    std::cerr << "--clock: HH:MM expected, got \"" << clock << "\"\n";
    return 2;
  }
  // --no-version overrides any --version-status.
  if (noVersion) options.versionStatus = 404;
  // Given accounts replace the defaults instead of being added to them. The split is at the first
  // colon, so "a:b:c" is login "a" with password "b:c".
  if (!users.empty()) {
    options.users.clear();
    for (const std::string& user : users) {
      const std::size_t colon = user.find(':');
      if (colon == std::string::npos) {
        std::cerr << "--user: LOGIN:PASSWORD expected, got \"" << user << "\"\n";
        return 2;
      }
      options.users.push_back({user.substr(0, colon), user.substr(colon + 1)});
    }
  }
  const std::time_t now = std::time(nullptr);
  options.day.today = date.empty() ? DateText(now) : date;
  // Without --date, tomorrow is 24 hours from now, in local time.
  options.day.tomorrow = DateText(now + 24 * 60 * 60);
  if (!date.empty()) {
    std::tm given{};
    if (strptime(date.c_str(), "%d.%m.%Y", &given) == nullptr) {
      std::cerr << "--date: DD.MM.YYYY expected, got \"" << date << "\"\n";
      return 2;
    }
    // mktime normalises the day past the month's end into the next month's first. Noon keeps a
    // daylight-saving shift of an hour from landing the result on another day.
    given.tm_hour = 12;
    given.tm_mday += 1;
    options.day.tomorrow = DateText(std::mktime(&given));
  }

  try {
    zelko_service::DemoService service(options);
    // Binding before the signal handlers are installed means a failed bind exits without a service
    // to stop.
    const int bound = service.Bind(bind, port);
    if (bound < 0) {
      std::cerr << "zelko-demo-service: cannot listen on " << bind << ":" << port << "\n";
      return 1;
    }
    running = &service;
    std::signal(SIGINT, StopOnSignal);
    std::signal(SIGTERM, StopOnSignal);
    std::cout << "zelko-demo-service listening on http://" << bind << ":" << bound << "\n"
              << "demo login: " << options.users.front().login << " / "
              << options.users.front().password << "\n"
              << std::flush;
    // Blocks until Stop is called, by the signal handler or otherwise.
    const bool ok = service.Listen();
    running = nullptr;
    return ok ? 0 : 1;
  } catch (const std::exception& error) {
    std::cerr << "zelko-demo-service: " << error.what() << "\n";
    return 1;
  }
}
