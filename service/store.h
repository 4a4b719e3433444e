#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

struct sqlite3;

namespace zelko_service {

// One request the monitor posted: an analysis, a StrangeBet or a BigBet.
struct Signal {
  long long id = 0;
  std::string received;  // real time, "YYYY-MM-DD HH:MM:SS" UTC
  std::string clock;     // simulated time, "HH:MM"
  std::string login;     // from the session cookie; empty when the request had none
  std::string path;
  std::vector<std::pair<std::string, std::string>> values;  // in request order, UTF-8
};

// The service's SQLite file: the signals received and the sessions handed out. Requests arrive
// on several server threads, so every call takes the store's lock.
class Store {
 public:
  static constexpr long long kMaxSessions = 10'000;

  // Opens (creating when needed) the file; ":memory:" keeps nothing. Throws on failure.
  explicit Store(const std::string& path, long long maxSessions = kMaxSessions);
  ~Store();
  Store(const Store&) = delete;
  Store& operator=(const Store&) = delete;

  long long AddSignal(const Signal& signal);
  // The newest first; at most limit of them.
  std::vector<Signal> LatestSignals(int limit) const;
  long long SignalCount() const;

  // Sessions are aged in real seconds since 1970 (`now`); one unused for longer than `lifetime`
  // has ended. Adding one first removes the ended ones, and the least recently used beyond
  // kMaxSessions, so that logins cannot grow the table without bound.
  void AddSession(const std::string& token, const std::string& login, std::int64_t now,
                  std::int64_t lifetime);
  // The login of a session token that has not ended, which counts as a use; else an empty text.
  std::string SessionLogin(const std::string& token, std::int64_t now, std::int64_t lifetime);
  long long SessionCount() const;

 private:
  void Execute(const char* sql);

  mutable std::mutex mutex_;
  sqlite3* db_ = nullptr;
  long long maxSessions_;
};

}  // namespace zelko_service
