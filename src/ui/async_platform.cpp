/*
 * Runs every request of the system platform through one TransferGuard. Clients made by MakeClient
 * are wrapped, so each of their GETs goes through the guard, and the version probe goes through it
 * too. Each Run call takes a description of the request, the work itself, and the value to return
 * when the transfer is abandoned. ProcessPendingEvents first delivers what the guard held back,
 * then lets Qt process its own events.
 */
#include "ui/async_platform.h"

#include <QCoreApplication>
#include <utility>

namespace zelko::ui {

namespace {

// One client of the form whose GETs run through the guard.
class GuardedClient final : public HttpClient {
 public:
  GuardedClient(TransferGuard& guard, std::unique_ptr<HttpClient> inner)
      : guard_(guard), inner_(std::move(inner)) {}

  HttpReply Get(const std::string& url) override {
    // Abandoning the GET returns a reply marked as failed with the cancelled error, not an empty
    // reply that looks like a success.
    HttpReply abandoned;
    abandoned.failed = true;
    abandoned.error = kCancelledError;
    return guard_.Run<HttpReply>(
        DescribeRequest(url), [this, &url] { return inner_->Get(url); }, abandoned);
  }
  const std::string& Name() const override { return inner_->Name(); }

 private:
  TransferGuard& guard_;
  std::unique_ptr<HttpClient> inner_;
};

}  // namespace

AsyncPlatform::AsyncPlatform(RequestLimits limits, std::filesystem::path directory)
    : SystemPlatform(limits, std::move(directory)) {
  // Passes the guard's cancel flag to the base platform.
  SetCancelFlag(guard_.CancelFlag());
}

std::unique_ptr<HttpClient> AsyncPlatform::MakeClient(ClientProfile profile, std::string name) {
  return std::make_unique<GuardedClient>(guard_,
                                         SystemPlatform::MakeClient(profile, std::move(name)));
}

ProbeOutcome AsyncPlatform::ProbeStatus(const std::string& url) {
  // An abandoned probe comes back as NoAnswer.
  return guard_.Run<ProbeOutcome>(
      DescribeRequest(url), [this, &url] { return SystemPlatform::ProbeStatus(url); },
      ProbeOutcome::NoAnswer);
}

void AsyncPlatform::ProcessPendingEvents() {
  // What the guard held goes out before the event loop runs.
  guard_.DeliverHeld();
  QCoreApplication::processEvents();
}

}  // namespace zelko::ui
