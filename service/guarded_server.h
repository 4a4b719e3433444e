#pragma once

#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <string_view>
#include <thread>
#include <vector>

namespace zelko_service {

// What one peer may hold of the service. Every limit is checked on bytes the kernel already
// holds, before a server thread is given the request.
struct PeerLimits {
  // A whole request, head and body, must have arrived within this of the moment the connection
  // began to wait for it (its accept, or the end of the previous reply); an idle connection is
  // closed after the same time.
  std::chrono::milliseconds requestDeadline{5000};
  std::size_t maxRequestLine = 8000;  // the method, the URI and the version
  std::size_t maxHeaders = 100;
  std::size_t maxHeadBytes = 16 * 1024;  // the request line and every header
  std::size_t maxBodyBytes = 8 * 1024;   // the service takes no bodies; a little is forgiven
  // Connections that may wait for a request at once; the one that has waited longest is closed
  // to make room for a new one.
  std::size_t maxWaiting = 2000;
  // Threads that run handlers. They only ever get whole requests, so their number bounds the
  // stalled faults served at once, not the peers.
  int workers = 32;
  std::size_t requestsPerConnection = 100;
  std::chrono::milliseconds writeTimeout{5000};
};

// What the guard makes of the bytes a connection has sent so far.
struct HeadCheck {
  enum class Verdict { kIncomplete, kReady, kRefused };
  Verdict verdict = Verdict::kIncomplete;
  int status = 0;                // the refusal's status
  std::size_t requestBytes = 0;  // head and body of a ready request
};
HeadCheck CheckHead(std::string_view bytes, const PeerLimits& limits);

// An httplib server whose connections wait for their requests in one poll loop instead of
// holding a server thread each: slow or idle peers cost a socket, never a thread, and only a
// request that has arrived whole, within the limits, reaches httplib's request processing.
class GuardedServer : public httplib::Server {
 public:
  explicit GuardedServer(const PeerLimits& limits);
  ~GuardedServer() override;
  GuardedServer(const GuardedServer&) = delete;
  GuardedServer& operator=(const GuardedServer&) = delete;

  // Binds as bind_to_port / bind_to_any_port do, with a listen backlog fit for many peers.
  int Bind(const std::string& host, int port);
  // Serves until stop(), then ends the guard's threads and closes every connection.
  bool Serve();

 private:
  struct Waiting {
    int fd = -1;
    std::chrono::steady_clock::time_point deadline;
    std::size_t served = 0;
    std::size_t peeked = 0;  // bytes seen at the last look
    bool refused = false;    // answered with an error: read and dropped until it closes
  };
  struct Job {
    int fd = -1;
    std::size_t served = 0;
    std::size_t requestBytes = 0;
  };

  // Called by httplib's accept loop for every new connection.
  bool process_and_close_socket(socket_t sock) override;

  void Adopt(int fd, std::size_t served);
  void Watch();
  // Whether the connection stays in the poll loop.
  bool Inspect(Waiting& waiting, std::vector<char>& buffer);
  void Refuse(Waiting& waiting, int status);
  void Work();
  void Handle(const Job& job);

  PeerLimits limits_;
  int wake_ = -1;  // an eventfd that wakes the poll loop
  std::mutex mutex_;
  std::condition_variable jobReady_;
  std::vector<Waiting> adopted_;
  std::deque<Job> jobs_;
  bool stopping_ = false;
  std::thread watcher_;
  std::vector<std::thread> workers_;
};

}  // namespace zelko_service
