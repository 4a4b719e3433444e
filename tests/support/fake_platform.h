/*
 * FakePlatform hands out clients that all send their Get calls to one shared FakeNetwork. The
 * network splits each URL into path and query, records the request, and then answers it from a
 * handler for that path, or else from the path's reply queue, or else with a failed 404. Before
 * the code under test runs, a test sets replies, files, the probe outcome and the clock through
 * public fields. Afterwards it reads the recorded requests, probes, messages, errors and counters.
 * Clients are counted both as made and as alive, so a test can check that none outlive their
 * owner.
 */
#pragma once

// A platform for tests: an in-memory network with canned replies per path, files in memory,
// and a record of every request, message, shell call, error report and pending-events call.

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/platform.h"
#include "feed/codec.h"

namespace zelko::testing {

// One entry of FakeNetwork::requests. Serve records it before choosing any reply, so failed and
// handled requests are recorded too.
struct SentRequest {
  std::string client;  // the client's name ("IdHTTP1", "IdHTTP2", "analysis", ...)
  std::string url;     // the whole URL as the client was given it
  std::string path;    // the path without the query
  std::string query;   // the query without "?"
};

// Replies by path. A path with queued replies answers them in order and then repeats the last;
// a path without any answers 404 (a failed request).
class FakeNetwork {
 public:
  // `body` is UTF-8 here and goes out as Windows-1251, as the service sends it.
  void Reply(const std::string& path, const std::string& body) {
    // Appends rather than replaces. After Reply("/a", "x") and then Reply("/a", "y"), the first
    // request to /a gets x and every later one gets y.
    replies_[path].push_back(Ok(body));
  }
  void Fail(const std::string& path, int status = 500) {
    HttpReply r;
    r.failed = true;
    r.status = status;
    // A status of 0 stands for a refused connection. Any other status keeps its number in the
    // error text, so the default gives "HTTP 500".
    r.error = status == 0 ? "connection refused" : "HTTP " + std::to_string(status);
    replies_[path].push_back(r);
  }
  void Handle(const std::string& path, std::function<HttpReply(const SentRequest&)> handler) {
    // A handler wins over any queued replies for the same path and stays until it is replaced; it
    // sees the parsed request.
    handlers_[path] = std::move(handler);
  }
  // Drops the whole queue, so the path answers 404 again unless a handler is set for it.
  void ClearReplies(const std::string& path) { replies_.erase(path); }

  static HttpReply Ok(const std::string& utf8Body) {
    HttpReply r;
    r.status = 200;
    // The body is stored converted, so the client sees the same bytes the real service would send.
    r.body = Utf8ToCp1251(utf8Body);
    return r;
  }

  HttpReply Serve(const std::string& client, const std::string& url) {
    SentRequest req{client, url, {}, {}};
    std::string rest = url;
    if (auto p = rest.find("://"); p != std::string::npos) rest = rest.substr(p + 3);
    auto slash = rest.find('/');
    rest = slash == std::string::npos ? "/" : rest.substr(slash);
    auto q = rest.find('?');
    req.path = rest.substr(0, q);
    req.query = q == std::string::npos ? "" : rest.substr(q + 1);
    requests.push_back(req);
    if (auto h = handlers_.find(req.path); h != handlers_.end()) return h->second(req);
    auto it = replies_.find(req.path);
    if (it == replies_.end() || it->second.empty()) {
      HttpReply r;
      r.failed = true;
      r.status = 404;
      r.error = "HTTP 404";
      return r;
    }
    HttpReply r = it->second.front();
    // The front is popped only while more than one reply is queued, so the last reply repeats for
    // every later request.
    if (it->second.size() > 1) it->second.pop_front();
    return r;
  }

  // Requests to one path, in order.
  std::vector<SentRequest> To(const std::string& path) const {
    std::vector<SentRequest> out;
    for (const auto& r : requests)
      if (r.path == path) out.push_back(r);
    return out;
  }

  // Public so that a test can read it or clear it between steps.
  std::vector<SentRequest> requests;

 private:
  std::map<std::string, std::deque<HttpReply>> replies_;
  std::map<std::string, std::function<HttpReply(const SentRequest&)>> handlers_;
};

class FakeHttpClient final : public HttpClient {
 public:
  FakeHttpClient(FakeNetwork& network, std::string name, ClientProfile profile)
      : network_(network), name_(std::move(name)), profile_(profile) {}
  HttpReply Get(const std::string& url) override { return network_.Serve(name_, url); }
  const std::string& Name() const override { return name_; }
  ClientProfile Profile() const { return profile_; }

 private:
  FakeNetwork& network_;
  std::string name_;
  ClientProfile profile_;
};

class FakePlatform : public Platform {
 public:
  std::unique_ptr<HttpClient> MakeClient(ClientProfile profile, std::string name) override {
    ++clientsMade;
    ++clientsAlive;
    // The wrapper decrements the platform's clientsAlive when it is destroyed. It holds a
    // reference to that counter, so the platform must outlive every client it made.
    struct Counted final : HttpClient {
      Counted(FakeNetwork& n, std::string nm, ClientProfile p, int& alive)
          : inner(n, std::move(nm), p), alive_(alive) {}
      ~Counted() override { --alive_; }
      HttpReply Get(const std::string& url) override { return inner.Get(url); }
      const std::string& Name() const override { return inner.Name(); }
      FakeHttpClient inner;
      int& alive_;
    };
    return std::make_unique<Counted>(network, std::move(name), profile, clientsAlive);
  }
  ProbeOutcome ProbeStatus(const std::string& url) override {
    probes.push_back(url);
    return probeOutcome;
  }
  std::optional<std::string> ReadFile(const std::string& name) override {
    auto it = files.find(name);
    if (it == files.end()) return std::nullopt;
    return it->second;
  }
  bool WriteFile(const std::string& name, const std::string& bytes, bool ownerOnly) override {
    // A name listed in unwritable makes the write fail and leaves both files and ownerOnlyFiles
    // unchanged.
    if (unwritable.count(name)) return false;
    files[name] = bytes;
    // The flag is kept per name from the last write and is not cleared by RemoveFile.
    ownerOnlyFiles[name] = ownerOnly;
    return true;
  }
  void RemoveFile(const std::string& name) override { files.erase(name); }
  void OpenWithShell(const std::string& target) override { opened.push_back(target); }
  void ShowMessage(const std::string& text) override { messages.push_back(text); }
  void ReportError(const std::string& text) override { errors.push_back(text); }
  void ProcessPendingEvents() override {
    ++pendingEventCalls;
    // The hook lets a test act while the code under test is waiting in a loop that pumps events.
    if (onPendingEvents) onPendingEvents();
  }
  void CloseMainWindow() override { closed = true; }
  // Returns now unchanged, so the clock stands still unless a test sets it.
  TimeOfDay LocalTime() override { return now; }

  FakeNetwork network;
  ProbeOutcome probeOutcome = ProbeOutcome::Exists;
  std::vector<std::string> probes;
  std::map<std::string, std::string> files;  // raw bytes (Windows-1251)
  std::map<std::string, bool> ownerOnlyFiles;
  std::map<std::string, bool> unwritable;
  std::vector<std::string> opened;
  std::vector<std::string> messages;
  std::vector<std::string> errors;
  int pendingEventCalls = 0;
  std::function<void()> onPendingEvents;
  bool closed = false;
  TimeOfDay now{14, 5};
  int clientsMade = 0;
  int clientsAlive = 0;
};

}  // namespace zelko::testing
