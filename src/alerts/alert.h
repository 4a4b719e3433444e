#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zelko::alerts {

// What made an alert fire: a signal of the form, a fact of a live match, a movement of the
// market, or one of the user's own rules.
enum class AlertKind : std::uint8_t {
  kStrangeBet,
  kBigBet,
  kGoal,
  kKickOff,
  kFullTime,
  kSpike,
  kMove,
  kVerdict,
  kUser,
};

// "strangebet", "bigbet", "goal", "kickoff", "fulltime", "spike", "move", "verdict", "user".
std::string_view KindName(AlertKind kind);
std::optional<AlertKind> KindFromName(std::string_view name);

// One alert, raised once for its match and selection until its rule's cooldown has passed.
struct Alert {
  std::string rule;  // the name of the rule that fired
  AlertKind kind = AlertKind::kUser;
  std::string matchId;    // the match's ID on the board
  std::string selection;  // "W1", "X", "W2", "O0.5" ... "U4.5"; empty when the alert names none
  std::string text;       // one line for the user: the match, the reason and the figures
  std::int64_t time = 0;  // seconds since the epoch, when it fired
};

}  // namespace zelko::alerts
