/*
 * Reports each HTTP request to the form's events. WatchedClient wraps a client and raises
 * RequestStarted, then RequestEnded or RequestFailed with the steady time it took. WatchedNetwork
 * hands out only such wrappers, each with one fixed request kind. RequestName and ReplyCutNotice
 * give the kinds their words for the user.
 */
#include "app/request_watch.h"

#include <exception>
#include <utility>

namespace zelko {

std::string_view RequestName(Request request) {
  switch (request) {
    case Request::kProbe:
      return "probe";
    case Request::kLogin:
      return "login";
    case Request::kToday:
      return "today";
    case Request::kLive:
      return "live";
    case Request::kAnalysis:
      return "analysis";
    case Request::kStrangeBet:
      return "strangebet";
    case Request::kBigBet:
      return "bigbet";
  }
  // A value outside the listed enumerators gets this generic name.
  return "request";
}

std::string ReplyCutNotice(const ReplyCut& cut) {
  const std::string kept = std::to_string(cut.kept);
  // For example, kept 500 on a today cut reads: "The today feed sent more than 500 matches in one
  // reply: the first 500 are shown, the rest were left out."
  return "The " + std::string(RequestName(cut.request)) + " feed sent more than " + kept +
         " matches in one reply: the first " + kept + " are shown, the rest were left out.";
}

WatchedClient::WatchedClient(std::unique_ptr<HttpClient> inner, const FormEvents& events,
                             Platform& clock, std::function<Request(const std::string& url)> kind)
    : inner_(std::move(inner)), events_(events), clock_(clock), kind_(std::move(kind)) {}

HttpReply WatchedClient::Get(const std::string& url) {
  const Request request = kind_(url);
  events_.Raise(RequestStarted{request});
  const auto start = clock_.SteadyNow();
  HttpReply reply;
  try {
    reply = inner_->Get(url);
  } catch (const std::exception& error) {
    // A thrown error is reported as a failure with its message, then rethrown, so the caller still
    // gets the exception.
    events_.Raise(RequestFailed{request, clock_.SteadyNow() - start, error.what()});
    throw;
  }
  const auto took = clock_.SteadyNow() - start;
  // A reply marked failed does not throw: it is reported as failed and still returned.
  if (reply.failed) {
    events_.Raise(RequestFailed{request, took, reply.error});
  } else {
    events_.Raise(RequestEnded{request, took});
  }
  return reply;
}

std::unique_ptr<HttpClient> WatchedNetwork::MakeClient(ClientProfile profile, std::string name) {
  // The kind is captured by value, so every client made reports the same request kind whatever its
  // address.
  const Request kind = kind_;
  return std::make_unique<WatchedClient>(platform_.MakeClient(profile, std::move(name)), events_,
                                         platform_, [kind](const std::string&) { return kind; });
}

ProbeOutcome WatchedNetwork::ProbeStatus(const std::string& url) {
  return platform_.ProbeStatus(url);
}

}  // namespace zelko
