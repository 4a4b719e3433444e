#pragma once

#include <climits>
#include <string>
#include <string_view>

#include "simulation.h"

namespace zelko_service {

// The feed replies in UTF-8, as a sequence of "<match>...</match>" records, one a line. The
// routes convert them to Windows-1251 on the way out.

// Every match of the day and of tomorrow, in kick-off order. Record-level elements come before
// the nested "radar", "bfpr" and "bf_live", whose element names repeat some of theirs.
std::string TodayFeed(const Day& day, int minute);

// The matches in play at the minute.
std::string LiveFeed(const Day& day, int minute);

// One record of each kind, for tests and the status page.
std::string TodayRecord(const Match& match, int minute);
std::string LiveRecord(const Match& match, int minute);

// What a today record says of a match, for a writer of days of its own (the benchmarks make
// thousands of matches without simulating them): TodayRecord is AppendTodayRecord with the
// parts the simulation gives.
struct TodayParts {
  std::string_view status;  // "SOON", "LIVE", "FINISH" or "CANCEL"
  std::string_view id;
  std::string_view day;  // "1" today, "0" tomorrow
  std::string_view league;
  std::string_view my;
  std::string_view date;
  int kickoff = 0;
  std::string_view home;
  std::string_view away;
  std::string_view score;   // "-" before kick-off
  std::string_view score1;  // the half-time score, once reached
  const MarketPicture& current;
  const MarketPicture& prematch;  // what "bfpr" shows
};
void AppendTodayRecord(std::string& out, const TodayParts& parts);

// What a live record says of a match in play; the odds are the current picture's.
struct LiveParts {
  std::string_view id;
  std::string_view league;
  int kickoff = 0;
  std::string_view minuteText;
  std::string_view home;
  std::string_view away;
  std::string_view score;
  std::string_view score1;
  const MarketPicture& current;
  const LiveStats& stats;
  std::string_view tv;
  std::string_view my;
};
void AppendLiveRecord(std::string& out, const LiveParts& parts);

// "W1", "X", "W2", "O0.5", "U0.5" ... "U4.5".
const char* SelectionName(int selection);

// For tests and people watching the market: every burst of money that has reached the feed by
// the minute and landed at or after `since`, by minute, as one JSON object with "clock",
// "minute" and "bursts", each burst with "id", "my", "home", "away", "selection", "kind",
// "minute", "clock" and "amount". Minutes count from the day's midnight, as the clock does.
std::string BurstsJson(const Day& day, int minute, int since = INT_MIN);

}  // namespace zelko_service
