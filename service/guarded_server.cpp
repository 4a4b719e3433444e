/*
 * Keeps every accepted HTTP connection in one poll loop until its request has arrived whole, and
 * only then hands it to a worker thread that runs httplib's request processing on it. httplib's
 * accept loop calls process_and_close_socket, which only queues the socket in adopted_ and wakes
 * the watcher through the eventfd. Watch peeks at the bytes and judges them with CheckHead: it
 * refuses them with an error reply, keeps waiting, or pushes a Job to jobs_ for Work. Handle
 * serves exactly the request's bytes and then returns a kept-alive connection to the guard through
 * Adopt. mutex_ guards adopted_, jobs_ and stopping_, and Serve starts and ends both kinds of
 * thread around listen_after_bind.
 */
#include "guarded_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

namespace zelko_service {
namespace {

using Clock = std::chrono::steady_clock;

// A refused connection is read and dropped for this long, so that the refusal reaches the peer
// before the close (a close with unread bytes would reset the connection and lose it).
constexpr std::chrono::milliseconds kDrainTime{1000};

// Compares header names, which HTTP matches without regard to case.
bool SameNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

// Strips the spaces and tabs HTTP allows around a header's name and value.
std::string_view Trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// Phrases for the statuses the guard itself refuses with; any other status gets "Error".
const char* Reason(int status) {
  switch (status) {
    case 400:
      return "Bad Request";
    case 408:
      return "Request Timeout";
    case 411:
      return "Length Required";
    case 413:
      return "Payload Too Large";
    case 414:
      return "URI Too Long";
    case 431:
      return "Request Header Fields Too Large";
  }
  return "Error";
}

// SO_RCVLOWAT makes poll report a socket readable only once this many bytes are buffered. A value
// of 0 is raised to 1.
void SetLowWater(int fd, std::size_t bytes) {
  const int value = static_cast<int>(std::max<std::size_t>(bytes, 1));
  setsockopt(fd, SOL_SOCKET, SO_RCVLOWAT, &value, sizeof value);
}

// Rounds up, so a deadline 0.3 ms away waits 1 ms instead of making poll return at once and spin.
// A passed deadline gives 0, and one wait never exceeds 60 s.
int MillisecondsUntil(Clock::time_point deadline) {
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
  return static_cast<int>(std::clamp<long long>(left.count(), 0, 60'000));
}

// Retries when a signal interrupts poll, with the time left recomputed. Returns false on a
// time-out or on any other error.
bool WaitFor(int fd, short events, Clock::time_point deadline) {
  while (true) {
    pollfd p{fd, events, 0};
    const int ready = poll(&p, 1, MillisecondsUntil(deadline));
    if (ready > 0) return true;
    if (ready == 0 || errno != EINTR) return false;
  }
}

// If the address cannot be read, ip and port stay as they were. For a family other than IPv4 or
// IPv6, ip becomes empty and port is left alone.
void Endpoint(int fd, bool peer, std::string& ip, int& port) {
  sockaddr_storage address{};
  socklen_t size = sizeof address;
  auto* raw = reinterpret_cast<sockaddr*>(&address);
  if ((peer ? getpeername(fd, raw, &size) : getsockname(fd, raw, &size)) != 0) return;
  char text[INET6_ADDRSTRLEN] = {};
  if (address.ss_family == AF_INET) {
    const auto* v4 = reinterpret_cast<const sockaddr_in*>(&address);
    inet_ntop(AF_INET, &v4->sin_addr, text, sizeof text);
    port = ntohs(v4->sin_port);
  } else if (address.ss_family == AF_INET6) {
    const auto* v6 = reinterpret_cast<const sockaddr_in6*>(&address);
    inet_ntop(AF_INET6, &v6->sin6_addr, text, sizeof text);
    port = ntohs(v6->sin6_port);
  }
  ip = text;
}

// One request of a connection, already whole in the kernel's buffer: reads never go past its
// last byte (a pipelined next request stays in the socket for the guard), writes wait at most
// the write time-out.
class RequestStream final : public httplib::Stream {
 public:
  // requestBytes is the head and body length CheckHead found, so the stream ends exactly where the
  // request ends.
  RequestStream(int fd, std::size_t requestBytes, std::chrono::milliseconds timeout)
      : fd_(fd), left_(requestBytes), timeout_(timeout) {}

  // Readable while bytes remain buffered, or while request bytes are still due and arrive within
  // the time-out.
  bool is_readable() const override {
    return at_ < filled_ || (left_ > 0 && WaitFor(fd_, POLLIN, Clock::now() + timeout_));
  }
  bool is_writable() const override { return WaitFor(fd_, POLLOUT, Clock::now() + timeout_); }

  // Returns 0 once the whole request has been handed over, which httplib sees as the end of the
  // stream, and -1 on a time-out or a failed recv.
  ssize_t read(char* ptr, size_t size) override {
    if (at_ == filled_) {
      if (left_ == 0) return 0;
      if (!WaitFor(fd_, POLLIN, Clock::now() + timeout_)) return -1;
      // The read is capped by left_, so it never takes bytes of a pipelined next request.
      const ssize_t n = recv(fd_, buffer_, std::min(sizeof buffer_, left_), MSG_DONTWAIT);
      if (n <= 0) return -1;
      left_ -= static_cast<std::size_t>(n);
      filled_ = static_cast<std::size_t>(n);
      at_ = 0;
    }
    const std::size_t count = std::min(size, filled_ - at_);
    std::memcpy(ptr, buffer_ + at_, count);
    at_ += count;
    return static_cast<ssize_t>(count);
  }

  using httplib::Stream::write;
  ssize_t write(const char* ptr, size_t size) override {
    if (!is_writable()) return -1;
    // MSG_NOSIGNAL turns a write to a closed peer into an error return instead of SIGPIPE.
    const ssize_t n = send(fd_, ptr, size, MSG_NOSIGNAL);
    return n < 0 ? -1 : n;
  }

  void get_remote_ip_and_port(std::string& ip, int& port) const override {
    Endpoint(fd_, true, ip, port);
  }
  void get_local_ip_and_port(std::string& ip, int& port) const override {
    Endpoint(fd_, false, ip, port);
  }
  socket_t socket() const override { return fd_; }

  // Whether httplib read the whole request, so that the next one starts at the socket's front.
  bool Consumed() const { return left_ == 0 && at_ == filled_; }

 private:
  int fd_;
  std::size_t left_;
  std::chrono::milliseconds timeout_;
  char buffer_[4096];
  std::size_t filled_ = 0;
  std::size_t at_ = 0;
};

// httplib hands each accepted connection to its task queue; this one runs the hand-over at
// once, on the accepting thread, since all it does is give the socket to the guard.
class AtOnce final : public httplib::TaskQueue {
 public:
  // The task only calls process_and_close_socket, which returns at once, so running it inline
  // never holds up accept for long.
  void enqueue(std::function<void()> task) override { task(); }
  void shutdown() override {}
};

}  // namespace

// Scans the peeked bytes line by line. An incomplete verdict means wait for more bytes. Example: a
// head ending at byte 120 with Content-Length 30 becomes ready, with requestBytes 150, only once
// 150 bytes are buffered.
HeadCheck CheckHead(std::string_view bytes, const PeerLimits& limits) {
  HeadCheck check;
  const auto refuse = [&check](int status) {
    check.verdict = HeadCheck::Verdict::kRefused;
    check.status = status;
    return check;
  };
  std::size_t at = 0;
  std::size_t headers = 0;
  std::size_t body = 0;
  bool requestLine = true;
  while (true) {
    const std::size_t newline = bytes.find('\n', at);
    const std::size_t end = newline == std::string_view::npos ? bytes.size() : newline;
    // The limit counts the line without its CR LF.
    if (requestLine && end - at > limits.maxRequestLine + 1) return refuse(414);
    if (newline == std::string_view::npos) break;
    std::string_view line = bytes.substr(at, newline - at);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    at = newline + 1;
    if (requestLine) {
      requestLine = false;
      continue;
    }
    if (line.empty()) {
      if (at > limits.maxHeadBytes) return refuse(431);
      // The body has not fully arrived yet, so the verdict stays incomplete.
      if (bytes.size() < at + body) return check;
      check.verdict = HeadCheck::Verdict::kReady;
      check.requestBytes = at + body;
      return check;
    }
    if (++headers > limits.maxHeaders) return refuse(431);
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos) continue;  // httplib answers that one itself
    const std::string_view name = Trim(line.substr(0, colon));
    const std::string_view value = Trim(line.substr(colon + 1));
    // A body must say its length up front, so that it can be judged before it is read.
    if (SameNoCase(name, "Transfer-Encoding")) return refuse(411);
    if (SameNoCase(name, "Content-Length")) {
      // At most 18 digits, so stoull cannot overflow.
      if (value.empty() || value.size() > 18 ||
          !std::all_of(value.begin(), value.end(),
                       [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; })) {
        return refuse(400);
      }
      const std::size_t length = std::stoull(std::string(value));
      if (length > limits.maxBodyBytes) return refuse(413);
      // A repeated Content-Length must carry the same value.
      if (body != 0 && length != body) return refuse(400);
      body = length;
    }
  }
  // No blank line yet: a head already past the limit is refused instead of being waited for.
  if (bytes.size() > limits.maxHeadBytes) return refuse(431);
  return check;
}

// AtOnce makes every accepted socket go straight to the guard. The write time-out is truncated to
// whole seconds, so 1500 ms becomes 1 s.
GuardedServer::GuardedServer(const PeerLimits& limits) : limits_(limits) {
  new_task_queue = [] { return new AtOnce; };
  set_payload_max_length(limits_.maxBodyBytes);
  set_write_timeout(std::chrono::duration_cast<std::chrono::seconds>(limits_.writeTimeout).count(),
                    0);
  wake_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
}

GuardedServer::~GuardedServer() {
  if (wake_ >= 0) close(wake_);
}

int GuardedServer::Bind(const std::string& host, int port) {
  // With port 0 httplib picks a free port and returns it. Otherwise the result is the requested
  // port, or -1 on failure.
  const int bound = port == 0 ? bind_to_any_port(host) : (bind_to_port(host, port) ? port : -1);
  // httplib listens with a backlog of 5; a burst of peers would wait for SYN retries.
  if (bound > 0) ::listen(svr_sock_, SOMAXCONN);
  return bound;
}

bool GuardedServer::Serve() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = false;
  }
  // The threads start before listen_after_bind blocks, so the first accepted connection already
  // has a watcher and workers.
  watcher_ = std::thread([this] { Watch(); });
  for (int i = 0; i < std::max(1, limits_.workers); ++i) workers_.emplace_back([this] { Work(); });
  const bool ok = listen_after_bind();
  {
    std::lock_guard lock(mutex_);
    // listen_after_bind has returned after stop(). From here Adopt closes new sockets instead of
    // queueing them.
    stopping_ = true;
  }
  jobReady_.notify_all();
  const std::uint64_t one = 1;
  (void)::write(wake_, &one, sizeof one);
  // The eventfd write above breaks the watcher out of poll and notify_all wakes the workers, so
  // both joins return.
  watcher_.join();
  for (std::thread& worker : workers_) worker.join();
  workers_.clear();
  std::lock_guard lock(mutex_);
  // Sockets queued after the threads stopped are closed here, under the lock.
  for (const Waiting& waiting : adopted_) close(waiting.fd);
  for (const Job& job : jobs_) close(job.fd);
  adopted_.clear();
  jobs_.clear();
  return ok;
}

bool GuardedServer::process_and_close_socket(socket_t sock) {
  Adopt(sock, 0);
  return true;
}

// served counts the requests already answered on this connection. Each adoption starts a fresh
// request deadline.
void GuardedServer::Adopt(int fd, std::size_t served) {
  {
    std::lock_guard lock(mutex_);
    if (stopping_) {
      close(fd);
      return;
    }
    adopted_.push_back({fd, Clock::now() + limits_.requestDeadline, served, 0, false});
  }
  const std::uint64_t one = 1;
  (void)::write(wake_, &one, sizeof one);
}

void GuardedServer::Watch() {
  std::vector<Waiting> waiting;
  std::vector<pollfd> polled;
  // Large enough to peek any acceptable request whole plus one byte, so CheckHead can tell an
  // oversized request.
  std::vector<char> buffer(limits_.maxHeadBytes + limits_.maxBodyBytes + 1);
  while (true) {
    {
      std::lock_guard lock(mutex_);
      if (stopping_) break;
      for (const Waiting& w : adopted_) waiting.push_back(w);
      adopted_.clear();
    }
    // Too many waiting: the one that has waited longest makes room.
    std::size_t live = static_cast<std::size_t>(
        std::count_if(waiting.begin(), waiting.end(), [](const Waiting& w) { return !w.refused; }));
    // waiting keeps adoption order, so the first non-refused entries have waited longest. Refused
    // connections are not counted and are never evicted.
    for (auto it = waiting.begin(); live > limits_.maxWaiting && it != waiting.end();) {
      if (it->refused) {
        ++it;
        continue;
      }
      close(it->fd);
      it = waiting.erase(it);
      --live;
    }

    Clock::time_point next = Clock::now() + std::chrono::seconds(60);
    polled.assign(1, pollfd{wake_, POLLIN, 0});
    for (const Waiting& w : waiting) {
      polled.push_back(pollfd{w.fd, POLLIN, 0});
      next = std::min(next, w.deadline);
    }
    // polled[0] is the eventfd, so waiting[i] pairs with polled[i + 1]. Any error other than EINTR
    // ends the loop.
    if (poll(polled.data(), polled.size(), MillisecondsUntil(next)) < 0 && errno != EINTR) break;
    if (polled[0].revents != 0) {
      std::uint64_t count = 0;
      (void)::read(wake_, &count, sizeof count);
    }
    const Clock::time_point now = Clock::now();
    std::vector<Waiting> kept;
    kept.reserve(waiting.size());
    for (std::size_t i = 0; i < waiting.size(); ++i) {
      Waiting& w = waiting[i];
      bool keep = true;
      if (polled[i + 1].revents != 0) keep = Inspect(w, buffer);
      // Checked even when bytes keep coming: a peer that trickles must not outlive its deadline.
      if (keep && now >= w.deadline) {
        if (w.refused) {
          close(w.fd);
          keep = false;
        } else if (recv(w.fd, buffer.data(), 1, MSG_PEEK | MSG_DONTWAIT) > 0) {
          Refuse(w, 408);  // a request begun but not finished in time
        } else {
          close(w.fd);  // idle
          keep = false;
        }
      }
      if (keep) kept.push_back(w);
    }
    waiting.swap(kept);
  }
  for (const Waiting& w : waiting) close(w.fd);
}

// Returns false when the connection leaves the loop, either closed or handed to a worker as a Job.
bool GuardedServer::Inspect(Waiting& waiting, std::vector<char>& buffer) {
  if (waiting.refused) {
    // Whatever else it sends is dropped; the connection goes when the peer closes it.
    for (int reads = 0; reads < 16; ++reads) {
      const ssize_t n = recv(waiting.fd, buffer.data(), buffer.size(), MSG_DONTWAIT);
      if (n > 0) continue;
      if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return true;
      close(waiting.fd);
      return false;
    }
    return true;
  }
  // A peek leaves the bytes in the socket for httplib to read through RequestStream.
  const ssize_t n = recv(waiting.fd, buffer.data(), buffer.size(), MSG_PEEK | MSG_DONTWAIT);
  if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) return true;
  if (n <= 0) {
    close(waiting.fd);
    return false;
  }
  const std::size_t size = static_cast<std::size_t>(n);
  const HeadCheck check = CheckHead(std::string_view(buffer.data(), size), limits_);
  switch (check.verdict) {
    case HeadCheck::Verdict::kIncomplete:
      // Woken with nothing new: the peer has ended its side without finishing the request.
      if (size == waiting.peeked) {
        close(waiting.fd);
        return false;
      }
      // Wake again only when more has arrived.
      waiting.peeked = size;
      // The low water mark is one more than what was seen, so the next wake means more bytes or
      // the end of the stream. That is what makes the size == peeked test above sound.
      SetLowWater(waiting.fd, size + 1);
      return true;
    case HeadCheck::Verdict::kRefused:
      Refuse(waiting, check.status);
      return true;
    case HeadCheck::Verdict::kReady:
      break;
  }
  // Restored to 1 so that RequestStream's waits, and later polls of the same connection, wake on
  // any byte.
  SetLowWater(waiting.fd, 1);
  {
    std::lock_guard lock(mutex_);
    jobs_.push_back({waiting.fd, waiting.served, check.requestBytes});
  }
  jobReady_.notify_one();
  // The socket now belongs to the Job, and the watcher drops it without closing it.
  return false;
}

// The reply is sent without blocking and the write side is shut down. The connection then stays to
// drain whatever the peer sends, until the drain time ends.
void GuardedServer::Refuse(Waiting& waiting, int status) {
  const std::string reason = Reason(status);
  const std::string reply =
      "HTTP/1.1 " + std::to_string(status) + " " + reason +
      "\r\nContent-Type: text/plain\r\nContent-Length: " + std::to_string(reason.size()) +
      "\r\nConnection: close\r\n\r\n" + reason;
  (void)send(waiting.fd, reply.data(), reply.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
  shutdown(waiting.fd, SHUT_WR);
  SetLowWater(waiting.fd, 1);
  waiting.refused = true;
  waiting.deadline = Clock::now() + kDrainTime;
}

void GuardedServer::Work() {
  while (true) {
    Job job;
    {
      std::unique_lock lock(mutex_);
      jobReady_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
      // On stop a worker returns even if jobs remain; Serve closes their sockets.
      if (stopping_) return;
      job = jobs_.front();
      jobs_.pop_front();
    }
    Handle(job);
  }
}

void GuardedServer::Handle(const Job& job) {
  RequestStream stream(job.fd, job.requestBytes, limits_.writeTimeout);
  // On the connection's last allowed request, last is passed to process_request, and the socket is
  // closed afterwards instead of being re-adopted.
  const bool last = job.served + 1 >= limits_.requestsPerConnection;
  bool closed = false;
  const bool ok = process_request(stream, last, closed, nullptr);
  // The connection goes back to the guard only if the reply went out, it stays open and httplib
  // read exactly the request. Otherwise leftover bytes would corrupt the next request's framing.
  if (ok && !closed && !last && stream.Consumed()) {
    Adopt(job.fd, job.served + 1);
    return;
  }
  shutdown(job.fd, SHUT_RDWR);
  close(job.fd);
}

}  // namespace zelko_service
