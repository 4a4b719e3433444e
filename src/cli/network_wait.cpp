/*
 * Tracks, in a flag that a signal handler may read, whether a network request is in progress.
 * Waiting raises the flag for its own scope. MarkedWatchPlatform wraps every client it makes in a
 * MarkedClient, so each Get runs under such a mark, and it marks ProbeStatus too. OnInterrupt in
 * main.cpp reads the flag through WaitingOnNetwork.
 */
#include "cli/network_wait.h"

#include <csignal>
#include <utility>

namespace zelko::cli {

namespace {

volatile std::sig_atomic_t waiting = 0;

// Marks one request; requests do not nest.
class Waiting {
 public:
  Waiting() { waiting = 1; }
  // The destructor clears the flag even when the wrapped call throws.
  ~Waiting() { waiting = 0; }
  Waiting(const Waiting&) = delete;
  Waiting& operator=(const Waiting&) = delete;
};

class MarkedClient final : public HttpClient {
 public:
  explicit MarkedClient(std::unique_ptr<HttpClient> inner) : inner_(std::move(inner)) {}
  HttpReply Get(const std::string& url) override {
    const Waiting mark;
    return inner_->Get(url);
  }
  const std::string& Name() const override { return inner_->Name(); }

 private:
  std::unique_ptr<HttpClient> inner_;
};

}  // namespace

bool WaitingOnNetwork() {
  return waiting != 0;
}

std::unique_ptr<HttpClient> MarkedWatchPlatform::MakeClient(ClientProfile profile,
                                                            std::string name) {
  return std::make_unique<MarkedClient>(WatchPlatform::MakeClient(profile, std::move(name)));
}

ProbeOutcome MarkedWatchPlatform::ProbeStatus(const std::string& url) {
  const Waiting mark;
  return WatchPlatform::ProbeStatus(url);
}

}  // namespace zelko::cli
