#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "feed/http_client.h"
#include "feed/text.h"
#include "grid/grid_table.h"

namespace zelko {

// A StrangeBet just listed at the top of SBX, with what its request sends.
struct StrangeBetListed {
  std::string matchId;  // RX's ID of the match
  std::string my;       // the match's MY value, which SBX lists and the request sends
  std::string home;
  std::string away;
  std::string selection;  // the StrangeBets label ("WIN1", "DRAW", "WIN2", "O2.5", "U2.5", ...)
  std::string oddsText;   // the odds as the feed wrote them
  double odds = 0;        // the same as a number; 0 when the text is not one
  int money = 0;
  std::string listedAt;  // "hh:mm" of the local clock, as SBX shows it
  std::string status;
  std::string score;  // as SBX shows it ("0:0" for none)
};

// A BigBet just posted (its reply is never read).
struct BigBetSent {
  std::string matchId;
  std::string home;
  std::string away;
  std::string verdict;   // "W1", "X", "W2", "O2.5" or "U2.5"
  std::string oddsText;  // the verdict's odds as RX shows them
  double odds = 0;       // the same as a number; 0 when the text is not one
};

// Where the signals go: the form's second client, the service host and the local clock; and
// who hears of them.
struct SignalSender {
  HttpClient& idHttp2;
  std::string host;
  std::function<TimeOfDay()> localTime;
  std::function<void(const StrangeBetListed&)> listed = {};
  std::function<void(const BigBetSent&)> sent = {};
};

// Lists a StrangeBet at the top of SBX and posts it, unless the money is below 1000 or SBX
// already lists the match's MY value with this label. Request failures are swallowed.
void SendStrangeBet(const SignalSender& sender, const GridTable& rx, GridTable& sbx, int money,
                    int row, std::string_view odds, std::string_view bet, std::string_view status,
                    std::string_view score);

// Posts a BigBet for RX row `row`. Request failures are swallowed.
void SendBigBet(const SignalSender& sender, const GridTable& rx, int row, std::string_view odds,
                std::string_view bet);

}  // namespace zelko
