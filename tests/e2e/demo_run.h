#pragma once

// The real demo data service on a free loopback port, and the named pipe zelko-cli reads its
// script from: the pieces of the end-to-end runs over a simulated afternoon. The including
// target defines ZELKO_DEMO_SERVICE_PATH.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>

#include "support/child_process.h"

namespace zelko::e2e {

using Steady = std::chrono::steady_clock;

// Simulated seconds per real second of every run.
inline constexpr double kDemoSpeed = 600;

// The demo service with 120 matches of the seed's day, its clock running at kDemoSpeed from
// `startMinute` (minutes after midnight), storing the signals it is sent in `db` (":memory:"
// for nowhere).
class DemoService {
 public:
  DemoService(const std::string& db, int seed, int startMinute,
              const std::filesystem::path& directory)
      : process_(ZELKO_DEMO_SERVICE_PATH,
                 {"--bind", "127.0.0.1", "--port", "0", "--db", db, "--matches", "120", "--seed",
                  std::to_string(seed), "--clock", Clock(startMinute), "--speed",
                  std::to_string(static_cast<int>(kDemoSpeed))},
                 directory),
        banner_(process_.ReadLine(std::chrono::seconds(10)).value_or("")),
        // The simulated clock runs from here.
        started_(Steady::now()),
        startMinute_(startMinute) {
    static const std::string prefix = "zelko-demo-service listening on http://127.0.0.1:";
    if (banner_.rfind(prefix, 0) == 0) port_ = std::stoi(banner_.substr(prefix.size()));
  }

  // False when the service did not say where it listens; Banner() tells what it said instead.
  bool Listening() const { return port_ > 0; }
  const std::string& Banner() const { return banner_; }
  int Port() const { return port_; }
  std::string Host() const { return "127.0.0.1:" + std::to_string(port_); }
  Steady::time_point Started() const { return started_; }
  test::ChildProcess& Process() { return process_; }

  // A look at the afternoon, `at` after the clock started (waited for): the simulated minute
  // then, and the seconds of the monitor's own clock gone by since the previous look, which its
  // timers are to be handed.
  struct Look {
    int minute;
    long long ticks;
  };
  Look LookAt(Steady::duration at) {
    std::this_thread::sleep_until(started_ + at);
    const double realSeconds = std::chrono::duration<double>(Steady::now() - started_).count();
    const long long ticks = static_cast<long long>(realSeconds * kDemoSpeed) - ticksSent_;
    ticksSent_ += ticks;
    return {startMinute_ + static_cast<int>(realSeconds * kDemoSpeed / 60), ticks};
  }

 private:
  static std::string Clock(int minute) {
    const auto two = [](int n) { return (n < 10 ? "0" : "") + std::to_string(n); };
    return two(minute / 60) + ":" + two(minute % 60);
  }

  test::ChildProcess process_;
  std::string banner_;
  Steady::time_point started_;
  int startMinute_;
  int port_ = 0;
  long long ticksSent_ = 0;
};

// The write end of a named pipe that zelko-cli reads as its script, one command a line.
class CommandPipe {
 public:
  explicit CommandPipe(std::filesystem::path path) : path_(std::move(path)) {
    if (::mkfifo(path_.c_str(), 0600) != 0) throw std::runtime_error("mkfifo");
  }
  CommandPipe(const CommandPipe&) = delete;
  CommandPipe& operator=(const CommandPipe&) = delete;
  ~CommandPipe() { Close(); }

  // Waits until the reader has opened the pipe; false when it has not within the limit.
  bool Connect(std::chrono::milliseconds limit) {
    const auto deadline = Steady::now() + limit;
    while (Steady::now() < deadline) {
      fd_ = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
      if (fd_ >= 0) {
        // From here on a write waits for room, as a terminal's would.
        ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) & ~O_NONBLOCK);
        return true;
      }
      if (errno != ENXIO) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
  }
  void Send(const std::string& lines) {
    std::size_t done = 0;
    while (done < lines.size()) {
      const ssize_t n = ::write(fd_, lines.data() + done, lines.size() - done);
      if (n <= 0) throw std::runtime_error("zelko-cli stopped reading its commands");
      done += static_cast<std::size_t>(n);
    }
  }
  // The end of the script.
  void Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

 private:
  std::filesystem::path path_;
  int fd_ = -1;
};

}  // namespace zelko::e2e
