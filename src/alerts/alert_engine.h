#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "alerts/alert.h"
#include "alerts/alert_settings.h"
#include "history/snapshot.h"

namespace zelko::alerts {

// What the engine is told of a match after a merged refresh: who plays, where, and its
// figures as the history reads them from the boards.
struct MatchFacts {
  std::string id;
  std::string league;
  std::string home;
  std::string away;
  history::SnapshotFigures figures;
  // The opening odds of each selection as the market history knows them from earlier in the
  // day (thousandths; 0 where it knows none): a restart measures moves from the same opening.
  std::array<std::int32_t, history::kSelectionCount> opening{};
};

// Evaluates the alert rules: the market's and the live statistics' rules after every merged
// refresh, the signals and the live facts as they happen. Each alert fires once per match and
// selection, again only once its rule's cooldown has passed, and never for a muted match or
// while all alerts are muted. Time is the caller's: every call is given it.
class AlertEngine {
 public:
  using IsFavourite = std::function<bool(std::string_view matchId)>;

  explicit AlertEngine(AlertSettings settings = DefaultAlertSettings(),
                       IsFavourite isFavourite = {});

  const AlertSettings& Settings() const { return settings_; }
  // New settings count from the next evaluation; what has fired stays fired.
  void SetSettings(AlertSettings settings);
  void MuteMatch(std::string_view matchId, bool muted);
  void MuteAllUntil(std::int64_t until) { settings_.muteAllUntil = until; }
  bool Muted(std::string_view matchId, std::int64_t now) const;

  // The figures of a match after a merged refresh, at `now`; no earlier than its last ones.
  void Update(const MatchFacts& facts, std::int64_t now);
  // The spikes, the moves and the user's rules over every match known, after a refresh.
  std::vector<Alert> Evaluate(std::int64_t now);

  // The signals and the facts of the form, each raised once.
  std::optional<Alert> StrangeBet(std::string_view matchId, std::string_view home,
                                  std::string_view away, std::string_view selection,
                                  std::string_view oddsText, int money, std::int64_t now);
  std::optional<Alert> BigBet(std::string_view matchId, std::string_view home,
                              std::string_view away, std::string_view verdict,
                              std::string_view oddsText, std::int64_t now);
  std::optional<Alert> Goal(std::string_view matchId, std::string_view home, std::string_view away,
                            bool homeScored, std::string_view minute, std::string_view score,
                            std::int64_t now);
  // A match's status changed to "LIVE" (kick-off) or "FINISH" (full time).
  std::optional<Alert> StatusChanged(std::string_view matchId, std::string_view to,
                                     std::int64_t now);
  // The verdicts an analysis gave the match; a change before kick-off alerts.
  std::optional<Alert> Verdicts(std::string_view matchId, std::string_view book,
                                std::string_view people, std::int64_t now);

  std::size_t MatchCount() const { return matches_.size(); }

 private:
  static constexpr std::size_t kMarketCount = 6;  // 1X2 and the five Over/Under lines
  // A market point: the money of each selection at a time.
  struct Point {
    std::int64_t time = 0;
    std::array<std::int64_t, history::kSelectionCount> money{};
  };
  // The live statistics as numbers, home and away; -1 when the feed gives none.
  struct Live {
    bool inPlay = false;
    double minute = -1;
    double scoreDifference = 0;
    bool hasScore = false;
    std::array<std::array<double, 2>, history::kStatisticCount> statistics{};
    std::array<bool, history::kStatisticCount> hasStatistic{};
  };
  struct Match {
    MatchFacts facts;
    std::array<std::int32_t, history::kSelectionCount> opening{};
    std::vector<Point> points;                             // by time, within the longest window
    std::array<std::int64_t, kMarketCount> marketMoney{};  // the money of each market now
    Live live;
    std::string book;
    std::string people;
    bool verdictsKnown = false;
    bool hasFacts = false;           // a refresh has told of it (not only an event)
    std::array<int, 2> goalsTold{};  // the home and the away goals alerted
  };
  struct Hash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const {
      return std::hash<std::string_view>{}(text);
    }
  };
  using Fired = std::unordered_map<std::string, std::int64_t, Hash, std::equal_to<>>;

  Match* Find(std::string_view matchId);
  Match& FindOrAdd(std::string_view matchId);
  const Match* Find(std::string_view matchId) const;
  // `favourite` is the match's answer once asked (-1 until then): a rule scope asks it once
  // per match and evaluation at most.
  bool InScope(RuleScope scope, const std::vector<std::string>& leagues, const Match& match,
               int& favourite) const;
  const Point& WindowStart(const Match& match, std::int64_t now, std::int64_t window) const;
  // Whether an alert for this key may fire at `now`, and if so notes it as fired.
  bool Fire(std::string_view rule, std::string_view matchId, std::string_view selection,
            int cooldownMinutes, std::int64_t now);
  std::optional<Alert> Make(std::string_view rule, AlertKind kind, std::string_view matchId,
                            std::string_view selection, std::string text, int cooldownMinutes,
                            std::int64_t now);
  std::string Teams(std::string_view matchId, std::string_view home, std::string_view away) const;
  std::int64_t AddedWithin(const Match& match, std::size_t selection, std::int64_t now,
                           std::int64_t window) const;
  void EvaluateMatch(Match& match, std::int64_t now, std::vector<Alert>& out);
  bool Holds(const UserRule& rule, std::size_t selection, const Match& match,
             std::int64_t now) const;
  std::int64_t Horizon() const;

  AlertSettings settings_;
  IsFavourite isFavourite_;
  std::vector<std::size_t> ruleSelections_;  // the index of each user rule's selection
  std::unordered_map<std::string, std::size_t, Hash, std::equal_to<>> index_;
  std::vector<Match> matches_;
  std::unordered_map<std::string, bool, Hash, std::equal_to<>> muted_;
  Fired fired_;
  std::string key_;  // scratch
};

// The history's selection name ("W1", "X", "W2", "O2.5" ...) for the StrangeBets' labels
// ("WIN1", "DRAW", "WIN2", "O2.5" ...).
std::string SelectionFromLabel(std::string_view label);

}  // namespace zelko::alerts
