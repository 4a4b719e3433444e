#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace zelko::history {

inline constexpr std::size_t kSelectionCount = 13;
// The selections as the history names them, in the boards' order.
inline constexpr std::array<std::string_view, kSelectionCount> kSelectionNames{
    "W1",   "X",    "W2",   "O0.5", "U0.5", "O1.5", "U1.5",
    "O2.5", "U2.5", "O3.5", "U3.5", "O4.5", "U4.5"};
// The market of each selection: 0 is 1X2, 1 to 5 the Over/Under lines 0.5 to 4.5.
inline constexpr std::array<int, kSelectionCount> kSelectionMarket{0, 0, 0, 1, 1, 2, 2,
                                                                   3, 3, 4, 4, 5, 5};

// The live statistics of a match, as the live feed gives them.
inline constexpr std::size_t kStatisticCount = 7;
inline constexpr std::array<std::string_view, kStatisticCount> kStatisticNames{
    "possession",   "dangerous_attacks", "shots_on", "shots_off",
    "yellow_cards", "red_cards",         "corners"};

// What identifies a match: stored once, whatever its snapshots.
struct MatchIdentity {
  std::string id;
  std::string my;
  std::string date;
  std::string league;
  std::string home;
  std::string away;
  std::string kickoff;
  bool operator==(const MatchIdentity&) const = default;
};

// Everything of a match that a snapshot keeps. Odds are held in thousandths (1.85 is 1850; 0
// when the cell holds no odds), percent and money as the cells' whole numbers.
struct SnapshotFigures {
  std::string status;
  std::string score;
  std::string minute;
  std::string bukm;                                       // the "Bukm." verdict
  std::string people;                                     // the "People" verdict
  std::array<std::string, kStatisticCount> statistics{};  // empty unless live
  std::array<std::int32_t, kSelectionCount> odds{};
  std::array<std::int32_t, kSelectionCount> percent{};
  std::array<std::int64_t, kSelectionCount> money{};
  bool operator==(const SnapshotFigures&) const = default;
  // Whether the market part (odds and money) equals the other's.
  bool SameMarket(const SnapshotFigures& other) const {
    return odds == other.odds && money == other.money && percent == other.percent;
  }
};

// The odds in thousandths of an odds text ("1.85", "1,85"); 0 when it is not odds.
std::int32_t OddsThousandths(std::string_view text);

enum class EventKind : std::uint8_t { Goal, StrangeBet, BigBet, Analysis };
std::string_view EventKindName(EventKind kind);  // "goal", "strangebet", "bigbet", "analysis"
bool EventKindFromName(std::string_view name, EventKind& kind);

}  // namespace zelko::history
