#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "app/system_platform.h"
#include "ui/transfer_guard.h"

namespace zelko::ui {

// The system platform with every request of the form (its clients' GETs and the version
// probe) run off the window's thread through a TransferGuard, and pending events that take
// what the guard held first. Front ends derive from it for messages, the shell and the window.
class AsyncPlatform : public SystemPlatform {
 public:
  explicit AsyncPlatform(RequestLimits limits = RequestLimits::Default(),
                         std::filesystem::path directory = {});

  TransferGuard& Transfers() { return guard_; }

  std::unique_ptr<HttpClient> MakeClient(ClientProfile profile, std::string name) override;
  ProbeOutcome ProbeStatus(const std::string& url) override;
  // What was held waits its turn no longer, then the event loop's own pending events.
  void ProcessPendingEvents() override;

 private:
  TransferGuard guard_;
};

}  // namespace zelko::ui
