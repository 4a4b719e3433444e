// `zelko-cli watch` and Ctrl-C: the first one ends the program at once, also while a request
// waits on a service that does not answer.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "support/child_process.h"
#include "support/loopback_server.h"

#if defined(ZELKO_CLI_PATH)

namespace zelko {
namespace {

using namespace std::chrono_literals;

// Answers the probe and the login; the today request stalls until released (or 20 s).
class StallingService {
 public:
  StallingService() {
    server_.http().Get("/refresh/zelko2.4.txt",
                       [](const httplib::Request&, httplib::Response& res) {
                         res.set_content("zelko 2.4", "text/plain");
                       });
    server_.http().Get("/login/zelko.php",
                       [this](const httplib::Request& req, httplib::Response& res) {
                         if (req.get_param_value("menu") == "today") {
                           stalled_ = true;
                           const auto until = std::chrono::steady_clock::now() + 20s;
                           while (!released_ && std::chrono::steady_clock::now() < until) {
                             std::this_thread::sleep_for(10ms);
                           }
                         }
                         res.set_content("OK", "text/plain");
                       });
    server_.Start();
  }
  ~StallingService() { released_ = true; }
  StallingService(const StallingService&) = delete;
  StallingService& operator=(const StallingService&) = delete;

  std::string HostPort() const { return server_.HostPort(); }
  bool Stalled() const { return stalled_; }

 private:
  std::atomic<bool> stalled_{false};
  std::atomic<bool> released_{false};
  test::LoopbackServer server_;
};

TEST(WatchInterrupt, AFirstCtrlCEndsTheProgramDuringAStalledRequest) {
  StallingService service;
  test::TempDir dir("zelko-interrupt");
  test::ChildProcess watch({ZELKO_CLI_PATH, "watch", "--login", "demo", "--password", "demo",
                            "--service", service.HostPort()},
                           dir.path(), dir.path() / "stderr.txt");
  ASSERT_TRUE(watch.ReadUntil("Logging in", 10s));
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  while (!service.Stalled() && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(10ms);
  }
  ASSERT_TRUE(service.Stalled());
  std::this_thread::sleep_for(200ms);  // the request is well under way

  ::kill(watch.pid(), SIGINT);
  const auto sent = std::chrono::steady_clock::now();
  // The stall lasts 20 s; "at once" is far below that even on a loaded machine.
  ASSERT_TRUE(watch.Wait(3s)) << "still running after Ctrl-C";
  EXPECT_LT(std::chrono::steady_clock::now() - sent, 3s);
  EXPECT_EQ(watch.ExitCode(), 0) << watch.Stderr();
  EXPECT_TRUE(watch.ReadUntil("Stopped.", 1s));
}

}  // namespace
}  // namespace zelko

#endif
