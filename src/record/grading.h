#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "history/history_store.h"

namespace zelko::record {

// What kind of signal was recorded.
enum class SignalKind : std::uint8_t { kStrangeBet, kBigBet, kBukm, kPeople, kAlert };
inline constexpr int kSignalKindCount = 5;
// "strangebet", "bigbet", "bukm", "people", "alert".
std::string_view KindName(SignalKind kind);
std::optional<SignalKind> KindFromName(std::string_view name);

enum class Result : std::uint8_t { kOpen, kWon, kLost, kVoid };
// "open", "won", "lost", "void".
std::string_view ResultName(Result result);
std::optional<Result> ResultFromName(std::string_view name);

// The index (0 to 12, the history's order W1 X W2 O0.5 ... U4.5) of a selection named as the
// history, the verdicts and the alerts name it ("W1", "O2.5") or as the StrangeBets label does
// ("WIN1", "DRAW", "WIN2"); nullopt for any other text.
std::optional<int> SelectionIndex(std::string_view name);

struct Score {
  int home = 0;
  int away = 0;
  bool operator==(const Score&) const = default;
};
// The final score of a board's score cell, "2:1 (1:0)": the score before the parenthesis.
// Only a cell with the half-time part counts: the today feed writes it for a FINISH match,
// while the live pass marks a match FINISH with its last live score when the match leaves the
// feed, which a failed request does to every match.
std::optional<Score> FinalScore(std::string_view cell);

// Whether the selection won with this final score (the lines are halves: no push).
bool Wins(int selection, Score score);

// The result a match's status and score cells give its signals: void when the match was
// cancelled, won or lost when it finished with a final score, nullopt while it is undecided.
std::optional<Result> Settle(int selection, std::string_view status, std::string_view score);

// The kick-off of a match as seconds since the epoch, from its date "DD.MM.YYYY" and its
// kick-off "hh:mm" read in the local time zone; nullopt when either is not one.
std::optional<std::int64_t> KickoffTime(std::string_view date, std::string_view kickoff);

// The closing odds of a selection (thousandths): its odds in the last snapshot taken before
// kick-off (before `kickoff`, when known, and while the match was not yet played), 0 when no
// such snapshot has odds for it. `snapshots` are in time order.
std::int32_t ClosingOdds(const std::vector<history::StoredSnapshot>& snapshots, int selection,
                         std::optional<std::int64_t> kickoff);

// Profit of a stake of 1 at `odds` (thousandths): odds - 1 when won, -1 when lost, 0 otherwise.
double Profit(Result result, std::int32_t odds);
// Closing-line value: recorded / closing - 1; nullopt without both odds.
std::optional<double> ClosingLineValue(std::int32_t odds, std::int32_t closing);

// The 95 % Wilson score interval of a hit rate of `hits` in `count` (0 to 1 for no count).
struct Interval {
  double low = 0;
  double high = 1;
};
Interval Wilson(int hits, int count, double z = 1.959963984540054);

}  // namespace zelko::record
