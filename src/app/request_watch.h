#pragma once

#include <functional>
#include <memory>
#include <string>

#include "app/form_events.h"
#include "app/platform.h"
#include "feed/http_client.h"

namespace zelko {

// A client that tells the form's events of each request it sends: started, then ended or
// failed with how long it took. `kind` names the request from its address.
class WatchedClient final : public HttpClient {
 public:
  WatchedClient(std::unique_ptr<HttpClient> inner, const FormEvents& events, Platform& clock,
                std::function<Request(const std::string& url)> kind);

  HttpReply Get(const std::string& url) override;
  const std::string& Name() const override { return inner_->Name(); }

 private:
  std::unique_ptr<HttpClient> inner_;
  const FormEvents& events_;
  Platform& clock_;
  std::function<Request(const std::string& url)> kind_;
};

// The platform's network as a procedure sees it, with every client it makes watched as `kind`.
class WatchedNetwork final : public Network {
 public:
  WatchedNetwork(Platform& platform, const FormEvents& events, Request kind)
      : platform_(platform), events_(events), kind_(kind) {}

  std::unique_ptr<HttpClient> MakeClient(ClientProfile profile, std::string name) override;
  ProbeOutcome ProbeStatus(const std::string& url) override;
  void ProcessPendingEvents() override { platform_.ProcessPendingEvents(); }

 private:
  Platform& platform_;
  const FormEvents& events_;
  Request kind_;
};

}  // namespace zelko
