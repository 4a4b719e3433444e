#pragma once

#include <exception>
#include <functional>
#include <string>

#include "app/platform.h"
#include "feed/http_client.h"

namespace zelko {

// How fresh one feed's data are: when its last reply came and how often it has failed since.
struct FeedFreshness {
  std::string updated;    // local time "hh:mm:ss" of the last successful reply, "" before one
  int failures = 0;       // failed attempts since that reply
  std::string lastError;  // why the latest attempt failed, "" while the feed answers
  bool operator==(const FeedFreshness&) const = default;
};

// What a user should make of a feed's data.
enum class FreshnessLevel {
  Fresh,     // the last attempt got its reply, within two periods (or no attempt yet)
  Doubtful,  // the last refresh failed
  Stale,     // two failures in a row, or data older than two periods
};

// A time of day as "hh:mm:ss".
std::string ClockText(TimeOfDay time);
// Seconds from "hh:mm:ss" `since` to `now`, across midnight; -1 when `since` is no such text.
int SecondsSince(const std::string& since, TimeOfDay now);
// The level of a feed refreshed every `periodSeconds`, judged at `now`.
FreshnessLevel JudgeFreshness(const FeedFreshness& feed, TimeOfDay now, int periodSeconds);
// "Live 16:02:10 · Money 16:00:05", "--:--:--" before a first reply; a feed with failures
// since adds " (N failed)".
std::string FreshnessLine(const FeedFreshness& live, const FeedFreshness& money);

// Forwards every request to a client and tells `onReply` what each one gave, so that the form
// learns of a feed's reply where it arrives, also when an error later ends the handler. A
// client that breaks down counts as a failed request, with the error's text.
class ObservedClient final : public HttpClient {
 public:
  using Observer = std::function<void(const std::string& url, const HttpReply& reply)>;
  ObservedClient(HttpClient& inner, Observer onReply)
      : inner_(inner), onReply_(std::move(onReply)) {}
  HttpReply Get(const std::string& url) override {
    HttpReply reply;
    try {
      reply = inner_.Get(url);
    } catch (const std::exception& error) {
      HttpReply broken;
      broken.failed = true;
      broken.error = error.what();
      onReply_(url, broken);
      throw;
    }
    onReply_(url, reply);
    return reply;
  }
  const std::string& Name() const override { return inner_.Name(); }

 private:
  HttpClient& inner_;
  Observer onReply_;
};

}  // namespace zelko
