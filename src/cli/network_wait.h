#pragma once

#include <filesystem>
#include <memory>
#include <ostream>
#include <string>

#include "cli/watch.h"

namespace zelko::cli {

// True while the process waits on a request; safe to read in a signal handler.
bool WaitingOnNetwork();

// The terminal mode's platform with its requests marked, so that a Ctrl-C that comes while one
// waits can end the program at once instead of after the transfer.
class MarkedWatchPlatform final : public WatchPlatform {
 public:
  using WatchPlatform::WatchPlatform;
  std::unique_ptr<HttpClient> MakeClient(ClientProfile profile, std::string name) override;
  ProbeOutcome ProbeStatus(const std::string& url) override;
};

}  // namespace zelko::cli
