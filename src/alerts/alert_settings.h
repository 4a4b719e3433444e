#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zelko::alerts {

// Which matches a rule looks at.
enum class RuleScope : std::uint8_t {
  kAll,         // every match on the board
  kFavourites,  // the user's favourites only
  kLeagues,     // the matches of the leagues named in the rule
};

// "all", "favourites", "leagues".
std::string_view ScopeName(RuleScope scope);
std::optional<RuleScope> ScopeFromName(std::string_view name);

enum class Comparison : std::uint8_t {
  kLess,
  kLessOrEqual,
  kEqual,
  kNotEqual,
  kGreaterOrEqual,
  kGreater,
};

// "<", "<=", "=", "!=", ">=", ">".
std::string_view ComparisonName(Comparison comparison);
std::optional<Comparison> ComparisonFromName(std::string_view name);

// The figures a user rule can test. The market's figures are those of the rule's selection;
// the live statistics are named for the side they count.
enum class Field : std::uint8_t {
  // The market, of the rule's selection.
  kOdds,    // decimal odds now
  kShare,   // percent of its market's money
  kMoney,   // money on it
  kAdded,   // money added over the rule's window
  kChange,  // odds against the opening, percent (negative: shortened)
  // The verdicts of the analysis: compared as text ("W1", "X", "W2", "O2.5", "U2.5" or "").
  kBookVerdict,    // "Bukm."
  kPeopleVerdict,  // "People"
  // The live match.
  kMinute,
  kScoreDifference,  // home goals minus away goals
  kHomePossession,
  kAwayPossession,
  kHomeDangerousAttacks,
  kAwayDangerousAttacks,
  kHomeShotsOn,
  kAwayShotsOn,
  kHomeShotsOff,
  kAwayShotsOff,
  kHomeYellowCards,
  kAwayYellowCards,
  kHomeRedCards,
  kAwayRedCards,
  kHomeCorners,
  kAwayCorners,
};
inline constexpr std::size_t kFieldCount = 23;

// "odds", "share", "money", "added", "change", "book_verdict", "people_verdict", "minute",
// "score_difference", "home_possession", "away_possession", "home_dangerous_attacks", ...
// "home_corners", "away_corners".
std::string_view FieldName(Field field);
std::optional<Field> FieldFromName(std::string_view name);
// Whether the field holds text (a verdict) rather than a number.
bool IsTextField(Field field);
// Whether the field is a live statistic: a match not in play has none, and fails the condition.
bool IsLiveField(Field field);

// One test of a user rule. A number field compares with `value`; a verdict field compares
// with `text` and knows only "=" and "!=".
struct Condition {
  Field field = Field::kOdds;
  Comparison comparison = Comparison::kGreaterOrEqual;
  double value = 0;
  std::string text;
  bool operator==(const Condition&) const = default;
};

// A rule of the user's own: it fires for a match when all its conditions hold.
struct UserRule {
  std::string name;
  bool enabled = true;
  RuleScope scope = RuleScope::kAll;
  std::vector<std::string> leagues;   // the leagues' names as the board shows them (kLeagues)
  std::string selection = "W1";       // the selection the market fields read: "W1" ... "U4.5"
  int windowMinutes = 15;             // the window of the "added" field
  int cooldownMinutes = 0;            // 0: once per match
  std::vector<Condition> conditions;  // joined by "and"; a rule without any never fires
  bool operator==(const UserRule&) const = default;
};

// A built-in kind switched on or off, and how long before it may fire again for the same
// match and selection (0: once per match).
struct KindSettings {
  bool enabled = true;
  int cooldownMinutes = 0;
  bool operator==(const KindSettings&) const = default;
};

// Money of at least `amount` added to one selection within `windowMinutes`, and at least
// `percent` of its market's money.
struct SpikeSettings {
  KindSettings kind{true, 15};
  std::int64_t amount = 2000;
  int windowMinutes = 5;
  double percent = 10;
  bool operator==(const SpikeSettings&) const = default;
};

// Odds that moved against the opening by at least `percent`, shortening or drifting.
struct MoveSettings {
  KindSettings kind{true, 15};
  double percent = 20;
  bool operator==(const MoveSettings&) const = default;
};

// Everything the alerts are told by the user; what alerts.json holds.
struct AlertSettings {
  KindSettings strangeBet;
  KindSettings bigBet;
  KindSettings goal;
  RuleScope goalScope = RuleScope::kAll;  // kAll or kFavourites
  KindSettings kickOff;                   // of a favourite
  KindSettings fullTime;                  // of a favourite
  SpikeSettings spike;
  MoveSettings move;
  KindSettings verdict;  // a verdict that changed before kick-off
  std::vector<UserRule> rules;
  std::vector<std::string> mutedMatches;  // IDs of matches that never alert
  std::int64_t muteAllUntil = 0;          // seconds since the epoch; no alert before it
  bool operator==(const AlertSettings&) const = default;
};

// The settings a new user starts with, the example rule among them.
AlertSettings DefaultAlertSettings();
// The example rule: "home side presses, crowd still backs the away side".
UserRule ExampleRule();

// $XDG_CONFIG_HOME/zelko/alerts.json (~/.config/zelko when unset); empty without HOME either.
std::filesystem::path DefaultAlertsFile();

// What reading a rules file came to. On a problem `settings` holds the defaults and `problem`
// names the place in the file (a JSON pointer, "/rules/0/conditions/1/comparison") and the
// reason; the file is left as it is.
struct AlertsLoad {
  AlertSettings settings;
  std::string problem;   // empty when the file was read, or created with the defaults
  bool created = false;  // the file was missing and now holds the defaults
};

// Reads the settings from JSON text. An unknown field or a bad value is a problem; a field
// left out keeps its default.
AlertsLoad ParseAlertSettings(std::string_view text);
std::string AlertSettingsJson(const AlertSettings& settings);

// Reads `file`; a missing file is created with the defaults (its folder too, owner-only).
AlertsLoad LoadAlertSettings(const std::filesystem::path& file);
// Writes the settings whole (to a temporary file first, then renamed over). False, with
// `error` set, when it cannot.
bool SaveAlertSettings(const std::filesystem::path& file, const AlertSettings& settings,
                       std::string& error);

}  // namespace zelko::alerts
