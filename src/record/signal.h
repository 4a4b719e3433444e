#pragma once

#include <cstdint>
#include <string>

#include "record/grading.h"

namespace zelko::record {

// One recorded signal and, once graded, its result.
struct Signal {
  std::int64_t seq = 0;  // its number in the record; 0 until stored
  // The match, as the board showed it when the signal came.
  std::string matchId;
  std::string date;  // "DD.MM.YYYY"
  std::string league;
  std::string home;
  std::string away;
  std::string kickoff;  // "hh:mm"
  SignalKind kind = SignalKind::kStrangeBet;
  std::string source;        // the alert's rule; empty for the other kinds
  int selection = 0;         // 0 to 12, W1 X W2 O0.5 ... U4.5
  std::int32_t odds = 0;     // thousandths; 0 when the board had none
  std::int64_t money = 0;    // the StrangeBet's money; 0 for the other kinds
  std::int64_t time = 0;     // seconds since the epoch
  std::string day;           // the local day of `time`, "YYYY-MM-DD"
  std::string status;        // the match's status when the signal came
  std::int32_t closing = 0;  // the closing odds, thousandths; 0 while unknown
  Result result = Result::kOpen;
  std::string score;  // the final score graded by; empty while open or void
  std::int64_t gradedAt = 0;

  double Profit() const { return record::Profit(result, odds); }
};

// "YYYY-MM-DD" of the local day of `time`.
std::string DayOf(std::int64_t time);

}  // namespace zelko::record
