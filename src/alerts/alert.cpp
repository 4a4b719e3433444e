/*
 * Maps each AlertKind to its lowercase name and back through one nine-entry table, searched
 * linearly in both directions.
 */
#include "alerts/alert.h"

#include <array>
#include <utility>

namespace zelko::alerts {

namespace {

constexpr std::array<std::pair<AlertKind, std::string_view>, 9> kKindNames{{
    {AlertKind::kStrangeBet, "strangebet"},
    {AlertKind::kBigBet, "bigbet"},
    {AlertKind::kGoal, "goal"},
    {AlertKind::kKickOff, "kickoff"},
    {AlertKind::kFullTime, "fulltime"},
    {AlertKind::kSpike, "spike"},
    {AlertKind::kMove, "move"},
    {AlertKind::kVerdict, "verdict"},
    {AlertKind::kUser, "user"},
}};

}  // namespace

// A value missing from the table falls back to "user".
std::string_view KindName(AlertKind kind) {
  for (const auto& [k, name] : kKindNames) {
    if (k == kind) return name;
  }
  return "user";
}

// Matching is exact and case-sensitive; an unknown name yields nullopt.
std::optional<AlertKind> KindFromName(std::string_view name) {
  for (const auto& [k, n] : kKindNames) {
    if (n == name) return k;
  }
  return std::nullopt;
}

}  // namespace zelko::alerts
