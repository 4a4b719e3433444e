/*
 * Serves the monitor's HTTP endpoints, a status page and demo controls over a GuardedServer. Route
 * wraps every handler so that a fault is drawn before the handler runs and applied to its response
 * afterwards. Replies to the monitor are converted from UTF-8 to Windows-1251. Login checks the
 * configured users and then either sends a feed at the simulated minute or opens a session cookie.
 * The analysis and bet endpoints store each request's values in the Store, tagged with the login
 * of that cookie's session.
 */
#include "service.h"

#include <csignal>
#include <ctime>
#include <random>

#include "cp1251.h"
#include "feed_format.h"
#include "query.h"
#include "rng.h"
#include "status_page.h"

namespace zelko_service {
namespace {

constexpr const char* kSessionCookie = "zelko_session";

// The session token of the request's Cookie header, or an empty text.
std::string SessionToken(const httplib::Request& request) {
  const std::string cookies = request.get_header_value("Cookie");
  const std::string wanted = std::string(kSessionCookie) + "=";
  std::size_t at = 0;
  // Entries are split on ';' after skipping spaces and semicolons. For example, "a=1;
  // zelko_session=ab12" first tries "a=1", then skips to "zelko_session=ab12" and returns "ab12".
  // The first matching entry wins.
  while (at < cookies.size()) {
    while (at < cookies.size() && (cookies[at] == ' ' || cookies[at] == ';')) ++at;
    const std::size_t end = cookies.find(';', at);
    const std::string_view cookie =
        std::string_view(cookies).substr(at, end == std::string::npos ? end : end - at);
    if (cookie.substr(0, wanted.size()) == wanted) return std::string(cookie.substr(wanted.size()));
    if (end == std::string::npos) break;
    at = end + 1;
  }
  return {};
}

// The request's path without its query, as the store keeps it.
std::string PathOf(const httplib::Request& request) {
  // With no '?', find gives npos and the whole target is kept.
  return request.target.substr(0, request.target.find('?'));
}

}  // namespace

void ReplyToMonitor(httplib::Response& response, const std::string& utf8) {
  response.status = 200;
  response.set_content(Utf8ToCp1251(utf8), "text/plain; charset=windows-1251");
}

DemoService::DemoService(const ServiceOptions& options)
    : options_(options),
      day_(options.day),
      clock_(options.clockStart * 60.0, options.speed),
      store_(options.dbPath),
      faults_(options.faultRate, options.faultDelaySeconds),
      server_(options.limits) {
  // Routes registered with true take part in the fault plan.
  Route("/refresh/zelko2.4.txt", &DemoService::Version, true);
  Route("/login/zelko.php", &DemoService::Login, true);
  Route("/bf/bffa.php", &DemoService::Analysis, true);
  Route("/bf/sb.php", &DemoService::StrangeOrBigBet, true);
  Route("/bf/bb.php", &DemoService::StrangeOrBigBet, true);
  // The page for people and the test clock never fail on purpose.
  Route("/", &DemoService::StatusPage, false);
  Route("/demo/bursts", &DemoService::Bursts, false);
  if (options_.clockControl) Route("/demo/clock", &DemoService::ClockControl, false);
}

DemoService::~DemoService() {
  Stop();
}

void DemoService::Route(const char* path, Handler handler, bool faults) {
  server_.Get(
      path, [this, handler, faults](const httplib::Request& request, httplib::Response& response) {
        // The handler runs even when a fault is drawn, so a faulted request is still recorded;
        // only its response is then altered.
        const Fault fault = faults ? faults_.Next() : Fault::kNone;
        (this->*handler)(request, response);
        faults_.Apply(fault, request, response);
      });
}

int DemoService::Bind(const std::string& host, int port) {
  return server_.Bind(host, port);
}

bool DemoService::Listen() {
  // Faults break connections on purpose; a write to one must not end the process.
  std::signal(SIGPIPE, SIG_IGN);
  return server_.Serve();
}

void DemoService::Stop() {
  faults_.Cancel();
  server_.stop();
}

void DemoService::Version(const httplib::Request&, httplib::Response& response) {
  // Only status 200 gives the version marker. Any other status sends "Not Found" as the body,
  // whatever the status is.
  if (options_.versionStatus == 200) {
    ReplyToMonitor(response, "zelko 2.4\r\n");
    return;
  }
  response.status = options_.versionStatus;
  response.set_content("Not Found", "text/plain");
}

void DemoService::Login(const httplib::Request& request, httplib::Response& response) {
  const auto query = ParseQuery(request.target);
  // Query values arrive in Windows-1251. They are converted because the users' logins are kept in
  // UTF-8.
  const std::string login = Cp1251ToUtf8(QueryValue(query, "login"));
  const std::string password = Cp1251ToUtf8(QueryValue(query, "pass"));
  bool known = false;
  // A request is known when any configured user matches both its login and its password.
  for (const User& user : options_.users) {
    known = known || (user.login == login && user.password == password);
  }
  if (!known) {
    ReplyToMonitor(response, "Autorization Fail");
    return;
  }
  const std::string menu = QueryValue(query, "menu");
  const int minute = clock_.Minute();
  // "today" and "live" send feeds at the current simulated minute. An empty menu signs in and is
  // the only case that creates a session. Any other menu gets an empty reply.
  if (menu == "today") {
    ReplyToMonitor(response, TodayFeed(day_, minute));
  } else if (menu == "live") {
    ReplyToMonitor(response, LiveFeed(day_, minute));
  } else if (menu.empty()) {
    response.set_header("Set-Cookie",
                        std::string(kSessionCookie) + "=" + NewSession(login) + "; Path=/");
    ReplyToMonitor(response, "Autorization OK\r\n<login>" + login + "</login>");
  } else {
    ReplyToMonitor(response, "");
  }
}

void DemoService::Analysis(const httplib::Request& request, httplib::Response& response) {
  Record(request);
  ReplyToMonitor(response, "OK<last>" + ClockText(clock_.Minute()) + "</last>");
}

void DemoService::StrangeOrBigBet(const httplib::Request& request, httplib::Response& response) {
  Record(request);
  ReplyToMonitor(response, "OK");
}

void DemoService::StatusPage(const httplib::Request&, httplib::Response& response) {
  const std::string page = RenderStatusPage(day_, clock_.Minute(), clock_.Speed(),
                                            store_.LatestSignals(50), store_.SignalCount());
  response.set_content(page, "text/html; charset=utf-8");
}

void DemoService::ClockControl(const httplib::Request& request, httplib::Response& response) {
  const auto query = ParseQuery(request.target);
  // atof gives 0 for text that is not a number, so "speed=abc" sets the speed to 0.
  if (HasKey(query, "speed")) clock_.SetSpeed(std::atof(QueryValue(query, "speed").c_str()));
  if (HasKey(query, "set")) {
    const int minute = ParseClock(QueryValue(query, "set").c_str());
    if (minute < 0) {
      response.status = 400;
      response.set_content("set=HH:MM expected", "text/plain");
      return;
    }
    // The clock works in seconds, as the constructor's clockStart * 60.0 also does.
    clock_.SetSeconds(minute * 60.0);
  }
  response.set_content(ClockText(clock_.Minute()), "text/plain");
}

void DemoService::Bursts(const httplib::Request& request, httplib::Response& response) {
  const auto query = ParseQuery(request.target);
  // INT_MIN stands for an absent "since". A given value that cannot be parsed is rejected below,
  // so only an absent one stays negative.
  int since = INT_MIN;
  if (HasKey(query, "since")) {
    since = ParseClock(QueryValue(query, "since").c_str());
    if (since < 0) {
      response.status = 400;
      response.set_content("since=HH:MM expected", "text/plain");
      return;
    }
  }
  response.set_content(BurstsJson(day_, clock_.Minute(), since), "application/json");
}

void DemoService::Record(const httplib::Request& request) {
  Signal signal;
  signal.clock = ClockText(clock_.Minute());
  const std::string token = SessionToken(request);
  // Without a session cookie, the signal keeps its default login.
  if (!token.empty()) {
    signal.login = store_.SessionLogin(token, Now(), options_.sessionLifetime.count());
  }
  signal.path = PathOf(request);
  for (auto& pair : ParseQuery(request.target)) {
    // Both keys and values are converted from Windows-1251 before storing.
    signal.values.emplace_back(Cp1251ToUtf8(pair.key), Cp1251ToUtf8(pair.value));
  }
  store_.AddSignal(signal);
}

std::string DemoService::NewSession(const std::string& login) {
  static std::random_device entropy;
  // Two random_device draws fill the high and low 32 bits of a. Then b mixes a with the steady
  // clock's tick count. Each value prints as 16 hex digits, so the 32-digit token fits the 40-byte
  // buffer.
  const std::uint64_t a = Mix((static_cast<std::uint64_t>(entropy()) << 32) ^ entropy());
  const std::uint64_t b = Mix(
      a ^ static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
  char token[40];
  std::snprintf(token, sizeof token, "%016llx%016llx", static_cast<unsigned long long>(a),
                static_cast<unsigned long long>(b));
  // The session is stored before the token is returned, so a later request with this cookie can
  // find its login.
  store_.AddSession(token, login, Now(), options_.sessionLifetime.count());
  return token;
}

std::int64_t DemoService::Now() const {
  // A clock in the options replaces the real one, for tests. Otherwise the value is seconds since
  // 1970 from time().
  return options_.now ? options_.now() : static_cast<std::int64_t>(std::time(nullptr));
}

}  // namespace zelko_service
