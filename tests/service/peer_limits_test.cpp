// What one peer can hold of the demo service: connections left idle or fed a byte now and then,
// heads and bodies far beyond any request of the monitor, a request that never ends. Each is
// done for real against a service of the test's own on 127.0.0.1, bounded in count and time.

#include <fcntl.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "service_fixture.h"

namespace zelko_service {
namespace {

using testing::RunningService;
using testing::SmallDay;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

double SecondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// This process's resident memory in kB; the service runs inside it.
long ResidentKb() {
  // Reads the VmRSS line of /proc/self/status, whose figure is in kB. Returns -1 when no such line
  // is read.
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line)) {
    // rfind with position 0 tests for the prefix. strtol skips the spaces after the six characters
    // of "VmRSS:".
    if (line.rfind("VmRSS:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
  }
  return -1;
}

// A plain connection to the service, closed when the object goes.
class Connection {
 public:
  // The socket is opened in the initializer. A failed connect only leaves connected_ false, so
  // callers check Connected() before using it.
  explicit Connection(int port) : fd_(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    inet_pton(AF_INET, "127.0.0.1", &address.sin_addr);
    connected_ = connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  }
  ~Connection() {
    if (fd_ >= 0) close(fd_);
  }
  // Copying is disabled, so no descriptor is ever closed twice.
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  bool Connected() const { return connected_; }
  bool Send(const std::string& bytes) {
    // MSG_NOSIGNAL keeps a closed peer from raising SIGPIPE. A partial send counts as a failure.
    return send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL) ==
           static_cast<ssize_t>(bytes.size());
  }
  // Whatever arrives within `wait`, up to the end of the connection.
  std::string Read(std::chrono::milliseconds wait, bool* ended = nullptr) {
    std::string bytes;
    const auto deadline = Clock::now() + wait;
    char buffer[4096];
    if (ended != nullptr) *ended = false;
    // Each poll waits only for the time left before the deadline. A poll time-out or error stops
    // the reading. A recv of 0 or less marks the connection as ended.
    while (Clock::now() < deadline) {
      pollfd p{fd_, POLLIN, 0};
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
      // Clamps the time left at zero, since the deadline may pass between the loop check and this
      // line.
      if (poll(&p, 1, static_cast<int>(std::max<long long>(left.count(), 0))) <= 0) break;
      const ssize_t n = recv(fd_, buffer, sizeof buffer, 0);
      if (n <= 0) {
        if (ended != nullptr) *ended = true;
        break;
      }
      bytes.append(buffer, static_cast<std::size_t>(n));
    }
    return bytes;
  }
  int fd() const { return fd_; }

 private:
  int fd_;
  bool connected_ = false;
};

// Sends what `next` makes, piece by piece, until the service answers, the connection breaks,
// `limit` bytes are sent or `timeLimit` has passed. The peak growth of this process's resident
// memory is kept too.
struct Flood {
  std::string reply;
  std::size_t sent = 0;
  double seconds = 0;
  long growthKb = 0;
};
Flood SendUntilAnswered(int port, const std::string& head,
                        const std::function<std::string(std::size_t)>& next, std::size_t limit,
                        std::chrono::seconds timeLimit) {
  Flood flood;
  Connection connection(port);
  if (!connection.Connected()) return flood;
  const long baseline = ResidentKb();
  const auto start = Clock::now();
  // The head goes out first. After that, next is called with the number of bytes sent so far to
  // make each further piece.
  std::string pending = head;
  // Non-blocking, so a full kernel buffer never holds the loop past timeLimit.
  fcntl(connection.fd(), F_SETFL, fcntl(connection.fd(), F_GETFL) | O_NONBLOCK);
  int piece = 0;
  while (Clock::now() - start < timeLimit) {
    pollfd p{connection.fd(), POLLIN | POLLOUT, 0};
    if (poll(&p, 1, 100) < 0) break;
    // Readable data, a hang-up or an error means the service has answered or closed, and the
    // sending stops.
    if ((p.revents & (POLLIN | POLLHUP | POLLERR)) != 0) break;
    if ((p.revents & POLLOUT) == 0) continue;
    if (pending.empty()) {
      // limit counts bytes after the head. With a 100-byte head and a 1 MiB limit, no new piece is
      // made once 1 MiB plus 100 bytes are out.
      if (flood.sent >= head.size() + limit) break;
      pending = next(flood.sent);
    }
    const ssize_t n = send(connection.fd(), pending.data(), pending.size(), MSG_NOSIGNAL);
    if (n < 0) {
      // The kernel buffer is full, so the loop polls again.
      if (errno == EAGAIN || errno == EWOULDBLOCK) continue;
      break;
    }
    flood.sent += static_cast<std::size_t>(n);
    // A partial send keeps the rest pending for the next round.
    pending.erase(0, static_cast<std::size_t>(n));
    // Memory is sampled on every 16th send, which limits the reads of /proc.
    if (++piece % 16 == 0) flood.growthKb = std::max(flood.growthKb, ResidentKb() - baseline);
  }
  // The socket goes back to blocking before the final Read.
  fcntl(connection.fd(), F_SETFL, fcntl(connection.fd(), F_GETFL) & ~O_NONBLOCK);
  const auto left =
      std::chrono::duration_cast<std::chrono::milliseconds>(timeLimit - (Clock::now() - start));
  // The reply gets whatever time is left, but never less than half a second.
  flood.reply = connection.Read(std::max(left, std::chrono::milliseconds(500)));
  flood.seconds = SecondsSince(start);
  flood.growthKb = std::max(flood.growthKb, ResidentKb() - baseline);
  return flood;
}

std::string StatusLine(const std::string& reply) {
  // The first line, up to CRLF. The whole reply is returned when it has no CRLF.
  return reply.substr(0, reply.find("\r\n"));
}

// An ordinary request of the monitor: answered, and how long it took.
std::pair<std::string, double> OrdinaryRequest(int port) {
  const auto start = Clock::now();
  const auto reply = testing::RawGet(port, "/refresh/zelko2.4.txt", 3000);
  return {StatusLine(reply.bytes), SecondsSince(start)};
}

TEST(ServicePeerLimits, HeldConnectionsLeaveOrdinaryRequestsAnswered) {
  RunningService running(SmallDay());
  ASSERT_GT(running.Port(), 0);
  // 100 that never send a byte, 100 that send their head a byte at a time.
  std::vector<std::unique_ptr<Connection>> idle;
  std::vector<std::unique_ptr<Connection>> slow;
  for (int i = 0; i < 100; ++i) {
    idle.push_back(std::make_unique<Connection>(running.Port()));
    slow.push_back(std::make_unique<Connection>(running.Port()));
    ASSERT_TRUE(idle.back()->Connected() && slow.back()->Connected());
  }
  std::atomic<bool> done = false;
  std::thread trickle([&] {
    const std::string head = "GET /refresh/zelko2.4.txt HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Slow: ";
    // Every 200 ms each slow connection gets the next byte of a head whose X-Slow line never ends.
    // The index wraps around the head with a modulo.
    for (std::size_t at = 0; !done; ++at) {
      for (auto& connection : slow) connection->Send(std::string(1, head[at % head.size()]));
      std::this_thread::sleep_for(200ms);
    }
  });
  // Gives the connections and the trickle thread time to get going before the checks.
  std::this_thread::sleep_for(300ms);
  for (int attempt = 0; attempt < 3; ++attempt) {
    const auto [status, seconds] = OrdinaryRequest(running.Port());
    EXPECT_EQ(status, "HTTP/1.1 200 OK") << "attempt " << attempt;
    EXPECT_LT(seconds, 1.0) << "attempt " << attempt;
    std::this_thread::sleep_for(300ms);
  }
  done = true;
  trickle.join();
}

TEST(ServicePeerLimits, ARequestNotWholeByItsDeadlineIsRefusedAndClosed) {
  ServiceOptions options = SmallDay();
  options.limits.requestDeadline = 1s;
  RunningService running(options);
  Connection connection(running.Port());
  ASSERT_TRUE(connection.Connected());
  const auto start = Clock::now();
  const std::string head = "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Slow: ";
  bool ended = false;
  std::string reply;
  // A byte every 20 ms: never quiet long enough for a read time-out to end it.
  for (std::size_t at = 0; SecondsSince(start) < 3.5 && !ended; ++at) {
    connection.Send(std::string(1, head[at % head.size()]));
    // Waits up to 20 ms after each byte and collects whatever reply comes.
    reply += connection.Read(20ms, &ended);
  }
  EXPECT_EQ(StatusLine(reply), "HTTP/1.1 408 Request Timeout");
  EXPECT_TRUE(ended);
  // The loop would run for 3.5 s, so a refusal under 3 s comes from the 1 s deadline.
  EXPECT_LT(SecondsSince(start), 3.0);
}

TEST(ServicePeerLimits, AnIdleConnectionIsClosed) {
  ServiceOptions options = SmallDay();
  options.limits.requestDeadline = 1s;
  RunningService running(options);
  Connection connection(running.Port());
  ASSERT_TRUE(connection.Connected());
  const auto start = Clock::now();
  bool ended = false;
  // Nothing is sent. The service must close with no bytes well before the 3.5 s wait runs out.
  EXPECT_EQ(connection.Read(3500ms, &ended), "");
  EXPECT_TRUE(ended);
  EXPECT_LT(SecondsSince(start), 3.0);
}

TEST(ServicePeerLimits, KeptAliveConnectionsServeRequestAfterRequest) {
  RunningService running(SmallDay());
  auto client = running.Client();
  client.set_keep_alive(true);
  for (int i = 0; i < 5; ++i) {
    auto result = client.Get("/refresh/zelko2.4.txt");
    ASSERT_TRUE(result) << "request " << i;
    EXPECT_EQ(result->status, 200);
  }
  // Two requests sent at once on one connection get two replies, in order.
  Connection connection(running.Port());
  // The two requests are sent together in one send. The second one asks to close, so the service
  // closes the connection afterwards and the read ends there.
  ASSERT_TRUE(
      connection.Send("GET /refresh/zelko2.4.txt HTTP/1.1\r\nHost: a\r\n\r\n"
                      "GET /nothing-here HTTP/1.1\r\nHost: a\r\nConnection: close\r\n\r\n"));
  const std::string replies = connection.Read(3000ms);
  const std::size_t second = replies.find("HTTP/1.1 404");
  // The reply stream must begin with the 200 reply, with the 404 reply after it.
  EXPECT_EQ(replies.rfind("HTTP/1.1 200 OK", 0), 0u);
  EXPECT_NE(second, std::string::npos);
}

constexpr std::size_t kMiB = 1024 * 1024;

std::string Filler(std::size_t) {
  return std::string(64 * 1024, 'x');
}
std::string ChunkedFiller(std::size_t) {
  // Each chunk is 0x10000 bytes, which is 65,536, matching its hex size line.
  return "10000\r\n" + std::string(64 * 1024, 'x') + "\r\n";
}

struct BodyCase {
  const char* name;
  const char* lengthHeader;
  std::string (*piece)(std::size_t);
  const char* status;
};

class ServiceBodies : public ::testing::TestWithParam<BodyCase> {};

TEST_P(ServiceBodies, AreRefusedBeforeTheyAreRead) {
  const BodyCase& c = GetParam();
  RunningService running(SmallDay());
  const std::string head = std::string("POST /bf/bffa.php HTTP/1.1\r\nHost: 127.0.0.1\r\n") +
                           c.lengthHeader + "\r\n\r\n";
  // Offers up to 200 MiB after the head within 20 s.
  const Flood flood = SendUntilAnswered(running.Port(), head, c.piece, 200 * kMiB, 20s);
  EXPECT_EQ(StatusLine(flood.reply), c.status);
  // What the kernel's buffers take before the refusal is all a body may cost the service.
  EXPECT_LT(flood.sent, 32 * kMiB);
  EXPECT_LT(flood.growthKb, 32 * 1024) << flood.sent << " bytes sent";
}

// 209715200 is 200 × 1,048,576, so the announced length is 200 MiB.
INSTANTIATE_TEST_SUITE_P(TwoHundredMegabytes, ServiceBodies,
                         ::testing::Values(BodyCase{"announced", "Content-Length: 209715200",
                                                    Filler, "HTTP/1.1 413 Payload Too Large"},
                                           BodyCase{"chunked", "Transfer-Encoding: chunked",
                                                    ChunkedFiller, "HTTP/1.1 411 Length Required"}),
                         [](const auto& param) { return std::string(param.param.name); });

struct HeadCase {
  const char* name;
  std::string head;  // sent first
  std::string (*piece)(std::size_t);
  std::size_t limit;  // most bytes sent after the head
  const char* status;
};

std::string ManyHeaders(std::size_t sent) {
  std::string headers;
  // Each name is sent plus i. Every call adds 1000 lines of at least 9 bytes each, so sent moves
  // on by more than 999 between calls and no name repeats.
  for (std::size_t i = 0; i < 1000; ++i) headers += "X-H" + std::to_string(sent + i) + ": v\r\n";
  return headers;
}
std::string LongValue(std::size_t) {
  return std::string(16 * 1024, 'v');
}
std::string LongPath(std::size_t) {
  return std::string(16 * 1024, 'a');
}

class ServiceHeads : public ::testing::TestWithParam<HeadCase> {};

TEST_P(ServiceHeads, AreRefusedAtOnce) {
  const HeadCase& c = GetParam();
  RunningService running(SmallDay());
  const Flood flood = SendUntilAnswered(running.Port(), c.head, c.piece, c.limit, 10s);
  EXPECT_EQ(StatusLine(flood.reply), c.status);
  // The refusal must come within 2 s, well inside the 10 s limit.
  EXPECT_LT(flood.seconds, 2.0);
  // The service stays fit for ordinary requests.
  EXPECT_EQ(OrdinaryRequest(running.Port()).first, "HTTP/1.1 200 OK");
}

INSTANTIATE_TEST_SUITE_P(
    Oversized, ServiceHeads,
    ::testing::Values(
        // 200,000 headers, about 3 MB.
        HeadCase{"TwoHundredThousandHeaders", "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n", ManyHeaders,
                 3 * kMiB, "HTTP/1.1 431 Request Header Fields Too Large"},
        HeadCase{"OneMegabyteHeader", "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Big: ", LongValue,
                 kMiB, "HTTP/1.1 431 Request Header Fields Too Large"},
        HeadCase{"TenThousandCharacterUri",
                 "GET /" + std::string(10'000, 'a') + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n",
                 LongPath, 0, "HTTP/1.1 414 URI Too Long"},
        HeadCase{"OneMegabyteUri", "GET /", LongPath, kMiB, "HTTP/1.1 414 URI Too Long"}),
    [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace zelko_service
