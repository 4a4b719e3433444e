/*
 * Works out how fresh the live and money feeds are, from the clock text of their last reply and
 * their failure count, and formats both for a status line. Times are handled as seconds within one
 * day, so a gap across midnight wraps instead of going negative.
 */
#include "app/freshness.h"

#include <cstdio>

namespace zelko {

namespace {

constexpr int kSecondsADay = 24 * 60 * 60;

// Reads two decimal digits at `at`, or gives -1 if either is not a digit; the caller has already
// checked the length.
int Digits(const std::string& text, std::size_t at) {
  const char high = text[at];
  const char low = text[at + 1];
  if (high < '0' || high > '9' || low < '0' || low > '9') return -1;
  return (high - '0') * 10 + (low - '0');
}

std::string FeedText(const char* name, const FeedFreshness& feed) {
  std::string text = std::string(name) + ' ' + (feed.updated.empty() ? "--:--:--" : feed.updated);
  if (feed.failures > 0) text += " (" + std::to_string(feed.failures) + " failed)";
  return text;
}

}  // namespace

std::string ClockText(TimeOfDay time) {
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", time.hour, time.minute, time.second);
  return text;
}

int SecondsSince(const std::string& since, TimeOfDay now) {
  if (since.size() != 8 || since[2] != ':' || since[5] != ':') return -1;
  const int hour = Digits(since, 0);
  const int minute = Digits(since, 3);
  const int second = Digits(since, 6);
  if (hour < 0 || minute < 0 || second < 0) return -1;
  const int then = hour * 3600 + minute * 60 + second;
  const int current = now.hour * 3600 + now.minute * 60 + now.second;
  // The double modulo keeps the result in 0..86399. For since 23:59:50 and now 00:00:10: (10 -
  // 86390) % 86400 = -86380, plus 86400 gives 20.
  return ((current - then) % kSecondsADay + kSecondsADay) % kSecondsADay;
}

FreshnessLevel JudgeFreshness(const FeedFreshness& feed, TimeOfDay now, int periodSeconds) {
  // Two failures are stale whatever the age. An unreadable time gives -1, which is never above a
  // non-negative limit.
  if (feed.failures >= 2) return FreshnessLevel::Stale;
  if (!feed.updated.empty() && SecondsSince(feed.updated, now) > 2 * periodSeconds) {
    return FreshnessLevel::Stale;
  }
  if (feed.failures == 1) return FreshnessLevel::Doubtful;
  return FreshnessLevel::Fresh;
}

std::string FreshnessLine(const FeedFreshness& live, const FeedFreshness& money) {
  return FeedText("Live", live) + " \u00b7 " + FeedText("Money", money);
}

}  // namespace zelko
