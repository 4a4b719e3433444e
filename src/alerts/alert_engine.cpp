/*
 * Turns successive snapshots of board matches into alerts. Update stores each match's latest
 * facts, its first-seen odds, per-market money sums, a pruned history of money points and parsed
 * live figures; Evaluate then checks every match that has facts against the spike and move
 * settings and the user rules. StrangeBet, BigBet, Goal, StatusChanged and Verdicts each raise at
 * most one alert from an outside event. Every alert except a goal passes through Fire, which keys
 * on rule, match and selection and enforces the cooldown; goals are counted per side instead.
 */
#include "alerts/alert_engine.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <utility>

namespace zelko::alerts {

namespace {

// Windows and cooldowns are set in minutes while times are seconds since the epoch.
constexpr std::int64_t kMinute = 60;

// The leading number of a text ("55%" is 55, "67" is 67); nothing when it starts with none.
std::optional<double> LeadingNumber(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  // from_chars stops at the first character that is not part of a number, so "55%" reads as 55; it
  // does not accept a leading '+'.
  double value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // end equal to the start means no digits were read; the isfinite check rejects "inf" and "nan",
  // which from_chars accepts.
  if (ec != std::errc() || end == text.data() || !std::isfinite(value)) return std::nullopt;
  return value;
}

// "home:away" as two numbers ("55%:45%", "12:8", "2:1").
bool ReadPair(std::string_view text, std::array<double, 2>& pair) {
  // Splits at the first colon; "2:1" gives {2, 1}, and pair is left untouched when either side
  // fails.
  const auto colon = text.find(':');
  if (colon == std::string_view::npos) return false;
  const auto home = LeadingNumber(text.substr(0, colon));
  const auto away = LeadingNumber(text.substr(colon + 1));
  if (!home || !away) return false;
  pair = {*home, *away};
  return true;
}

// Position in history::kSelectionNames; an unknown or empty name yields nullopt.
std::optional<std::size_t> SelectionIndex(std::string_view name) {
  for (std::size_t i = 0; i < history::kSelectionCount; ++i) {
    if (history::kSelectionNames[i] == name) return i;
  }
  return std::nullopt;
}

// Odds are held in thousandths: 1850 prints as "1.85".
std::string OddsText(std::int32_t thousandths) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", static_cast<double>(thousandths) / 1000.0);
  return text;
}

std::string Fixed(double value, int decimals) {
  char text[48];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

// kEqual and kNotEqual compare doubles exactly; a value outside the enum gives false.
bool Compare(double left, Comparison comparison, double right) {
  switch (comparison) {
    case Comparison::kLess:
      return left < right;
    case Comparison::kLessOrEqual:
      return left <= right;
    case Comparison::kEqual:
      return left == right;
    case Comparison::kNotEqual:
      return left != right;
    case Comparison::kGreaterOrEqual:
      return left >= right;
    case Comparison::kGreater:
      return left > right;
  }
  return false;
}

// Any status text other than LIVE and FINISH, an empty one included, counts as before kick-off.
bool BeforeKickOff(std::string_view status) {
  return status != "LIVE" && status != "FINISH";
}

}  // namespace

// Turns the form's 1X2 labels into selection names; every other label passes through unchanged, so
// "O2.5" stays "O2.5".
std::string SelectionFromLabel(std::string_view label) {
  if (label == "WIN1") return "W1";
  if (label == "DRAW") return "X";
  if (label == "WIN2") return "W2";
  return std::string(label);
}

// isFavourite may be empty; each use tests it first, so an empty one means no match is a
// favourite.
AlertEngine::AlertEngine(AlertSettings settings, IsFavourite isFavourite)
    : isFavourite_(std::move(isFavourite)) {
  SetSettings(std::move(settings));
}

// Each rule's selection is resolved once here, by the rule's position, with an unknown name
// falling back to selection 0; fired times and match data are kept, so cooldowns survive a change
// of settings.
void AlertEngine::SetSettings(AlertSettings settings) {
  settings_ = std::move(settings);
  ruleSelections_.clear();
  for (const UserRule& rule : settings_.rules) {
    ruleSelections_.push_back(SelectionIndex(rule.selection).value_or(0));
  }
  muted_.clear();
  for (const std::string& id : settings_.mutedMatches) muted_[id] = true;
}

// Keeps the settings' list and the lookup map in step; muting an already muted match adds nothing.
void AlertEngine::MuteMatch(std::string_view matchId, bool muted) {
  auto& list = settings_.mutedMatches;
  const auto found = std::find(list.begin(), list.end(), matchId);
  if (muted && found == list.end()) list.emplace_back(matchId);
  if (!muted && found != list.end()) list.erase(found);
  if (muted) {
    muted_[std::string(matchId)] = true;
  } else if (const auto it = muted_.find(matchId); it != muted_.end()) {
    muted_.erase(it);
  }
}

// Muted while the global mute runs (now strictly before muteAllUntil) or while the match is
// listed.
bool AlertEngine::Muted(std::string_view matchId, std::int64_t now) const {
  return now < settings_.muteAllUntil || muted_.find(matchId) != muted_.end();
}

AlertEngine::Match* AlertEngine::Find(std::string_view matchId) {
  const auto found = index_.find(matchId);
  return found == index_.end() ? nullptr : &matches_[found->second];
}

// A new match holds only its ID; hasFacts stays false until Update, so Evaluate skips matches
// created by Goal or Verdicts.
AlertEngine::Match& AlertEngine::FindOrAdd(std::string_view matchId) {
  if (Match* match = Find(matchId)) return *match;
  index_.emplace(std::string(matchId), matches_.size());
  Match& match = matches_.emplace_back();
  match.facts.id = std::string(matchId);
  return match;
}

const AlertEngine::Match* AlertEngine::Find(std::string_view matchId) const {
  const auto found = index_.find(matchId);
  return found == index_.end() ? nullptr : &matches_[found->second];
}

// The longest window of the spike setting and of every rule, disabled ones included, in seconds:
// how far back the point history must reach.
std::int64_t AlertEngine::Horizon() const {
  std::int64_t longest = settings_.spike.windowMinutes;
  for (const UserRule& rule : settings_.rules)
    longest = std::max<std::int64_t>(longest, rule.windowMinutes);
  return longest * kMinute;
}

void AlertEngine::Update(const MatchFacts& facts, std::int64_t now) {
  Match* match = Find(facts.id);
  if (match == nullptr) match = &FindOrAdd(facts.id);
  match->facts = facts;
  match->hasFacts = true;
  const history::SnapshotFigures& figures = match->facts.figures;
  for (std::size_t i = 0; i < history::kSelectionCount; ++i) {
    // Set once per selection: the facts' opening odds when given, else the first odds seen; a 0
    // stays open to be filled by a later update.
    if (match->opening[i] == 0) {
      match->opening[i] = facts.opening[i] != 0 ? facts.opening[i] : figures.odds[i];
    }
  }
  // Rebuilt from scratch on each update: every selection's money is added to its market's sum
  // through kSelectionMarket.
  match->marketMoney = {};
  for (std::size_t i = 0; i < history::kSelectionCount; ++i) {
    match->marketMoney[static_cast<std::size_t>(history::kSelectionMarket[i])] += figures.money[i];
  }
  // A point is added only when some selection's money changed, so a window's baseline is the last
  // change at or before its start.
  if (match->points.empty() || match->points.back().money != figures.money) {
    match->points.push_back(Point{now, figures.money});
    // Keep one point at or before the start of the longest window.
    const std::int64_t start = now - Horizon();
    std::size_t drop = 0;
    while (drop + 1 < match->points.size() && match->points[drop + 1].time <= start) ++drop;
    if (drop > 0) {
      match->points.erase(match->points.begin(),
                          match->points.begin() + static_cast<std::ptrdiff_t>(drop));
    }
  }
  // Verdicts are taken from the figures only the first time; later changes arrive through
  // Verdicts, which needs the stored value to compare with.
  if (!match->verdictsKnown) {
    match->book = figures.bukm;
    match->people = figures.people;
    match->verdictsKnown = true;
  }
  Live& live = match->live;
  // Reset on every update, so a match that leaves LIVE loses its minute, score and statistics.
  live = Live{};
  live.inPlay = figures.status == "LIVE";
  if (!live.inPlay) return;
  // "HT" or any other minute without a leading number becomes -1, which minute conditions treat as
  // unknown.
  live.minute = LeadingNumber(figures.minute).value_or(-1);
  std::array<double, 2> score{};
  live.hasScore = ReadPair(figures.score, score);
  // When the score cannot be read the difference is 0, but hasScore stays false and keeps
  // conditions from using it.
  live.scoreDifference = score[0] - score[1];
  for (std::size_t i = 0; i < history::kStatisticCount; ++i) {
    live.hasStatistic[i] = ReadPair(figures.statistics[i], live.statistics[i]);
  }
}

// Expects at least one point; points are appended with each update's now, so the binary search
// relies on now never going backwards.
const AlertEngine::Point& AlertEngine::WindowStart(const Match& match, std::int64_t now,
                                                   std::int64_t window) const {
  const std::int64_t start = now - window;
  // The last point at or before the window's start; the first one kept when none is.
  const auto after = std::upper_bound(match.points.begin(), match.points.end(), start,
                                      [](std::int64_t t, const Point& p) { return t < p.time; });
  return after == match.points.begin() ? match.points.front() : *(after - 1);
}

// If the history is shorter than the window, the oldest point serves as the baseline, so the
// figure covers less time than asked.
std::int64_t AlertEngine::AddedWithin(const Match& match, std::size_t selection, std::int64_t now,
                                      std::int64_t window) const {
  if (match.points.empty()) return 0;
  return match.points.back().money[selection] - WindowStart(match, now, window).money[selection];
}

// favourite caches the callback's answer across one match's rules: -1 until asked, then 0 or 1.
bool AlertEngine::InScope(RuleScope scope, const std::vector<std::string>& leagues,
                          const Match& match, int& favourite) const {
  switch (scope) {
    case RuleScope::kAll:
      return true;
    case RuleScope::kFavourites:
      if (favourite < 0) favourite = isFavourite_ && isFavourite_(match.facts.id) ? 1 : 0;
      return favourite == 1;
    case RuleScope::kLeagues:
      return std::find(leagues.begin(), leagues.end(), match.facts.league) != leagues.end();
  }
  return false;
}

// The 0x1f separator keeps the three parts from running together. A first firing always succeeds;
// afterwards a cooldown of 0 or less blocks the key for good, and otherwise it refires once the
// cooldown has passed and restarts it, so with 5 minutes and a firing at 1000, the next comes at
// 1300 or later.
bool AlertEngine::Fire(std::string_view rule, std::string_view matchId, std::string_view selection,
                       int cooldownMinutes, std::int64_t now) {
  key_.assign(rule);
  key_ += '\x1f';
  key_ += matchId;
  key_ += '\x1f';
  key_ += selection;
  const auto found = fired_.find(key_);
  if (found != fired_.end()) {
    if (cooldownMinutes <= 0) return false;
    if (now - found->second < static_cast<std::int64_t>(cooldownMinutes) * kMinute) return false;
    found->second = now;
    return true;
  }
  fired_.emplace(key_, now);
  return true;
}

std::optional<Alert> AlertEngine::Make(std::string_view rule, AlertKind kind,
                                       std::string_view matchId, std::string_view selection,
                                       std::string text, int cooldownMinutes, std::int64_t now) {
  // Muting is checked before Fire, so a muted alert neither fires nor starts a cooldown.
  if (Muted(matchId, now)) return std::nullopt;
  if (!Fire(rule, matchId, selection, cooldownMinutes, now)) return std::nullopt;
  return Alert{std::string(rule), kind, std::string(matchId), std::string(selection),
               std::move(text),   now};
}

// Names passed in win; when both are empty the stored facts supply them, and with none at all the
// text falls back to the ID.
std::string AlertEngine::Teams(std::string_view matchId, std::string_view home,
                               std::string_view away) const {
  if (home.empty() && away.empty()) {
    if (const Match* match = Find(matchId)) {
      home = match->facts.home;
      away = match->facts.away;
    }
  }
  if (home.empty() && away.empty()) return "match " + std::string(matchId);
  return std::string(home) + " - " + std::string(away);
}

std::vector<Alert> AlertEngine::Evaluate(std::int64_t now) {
  std::vector<Alert> out;
  // The global mute suppresses the whole pass, before any cooldown is touched.
  if (now < settings_.muteAllUntil) return out;
  for (Match& match : matches_) {
    if (match.hasFacts) EvaluateMatch(match, now, out);
  }
  return out;
}

void AlertEngine::EvaluateMatch(Match& match, std::int64_t now, std::vector<Alert>& out) {
  if (!muted_.empty() && muted_.find(match.facts.id) != muted_.end()) return;
  const history::SnapshotFigures& figures = match.facts.figures;
  const SpikeSettings& spike = settings_.spike;
  // A spike needs at least two points, since one point has nothing to compare against.
  if (spike.kind.enabled && match.points.size() > 1) {
    const Point& last = match.points.back();
    const Point& start =
        WindowStart(match, now, static_cast<std::int64_t>(spike.windowMinutes) * kMinute);
    for (std::size_t i = 0; i < history::kSelectionCount; ++i) {
      const std::int64_t added = last.money[i] - start.money[i];
      // Both the absolute amount and the share of the market's current money must be reached: 500
      // added to a market now holding 2000 is 25%.
      if (added < spike.amount) continue;
      const std::int64_t market =
          match.marketMoney[static_cast<std::size_t>(history::kSelectionMarket[i])];
      const double share =
          market > 0 ? 100.0 * static_cast<double>(added) / static_cast<double>(market) : 0.0;
      if (share < spike.percent) continue;
      const std::string_view name = history::kSelectionNames[i];
      if (!Fire("spike", match.facts.id, name, spike.kind.cooldownMinutes, now)) continue;
      out.push_back(Alert{"spike", AlertKind::kSpike, match.facts.id, std::string(name),
                          Teams(match.facts.id, {}, {}) + ": " + std::to_string(added) +
                              " added to " + std::string(name) + " in " +
                              std::to_string(spike.windowMinutes) + " min, " + Fixed(share, 0) +
                              "% of its market",
                          now});
    }
  }
  const MoveSettings& move = settings_.move;
  if (move.kind.enabled) {
    for (std::size_t i = 0; i < history::kSelectionCount; ++i) {
      const std::int32_t opening = match.opening[i];
      const std::int32_t odds = figures.odds[i];
      // Missing odds and odds back at the opening price raise nothing.
      if (opening <= 0 || odds <= 0 || odds == opening) continue;
      // Relative change from the opening odds: 2000 falling to 1800 is -10% and reads as
      // shortened.
      const double change =
          100.0 * static_cast<double>(odds - opening) / static_cast<double>(opening);
      if (std::fabs(change) < move.percent) continue;
      const std::string_view name = history::kSelectionNames[i];
      if (!Fire("move", match.facts.id, name, move.kind.cooldownMinutes, now)) continue;
      out.push_back(Alert{"move", AlertKind::kMove, match.facts.id, std::string(name),
                          Teams(match.facts.id, {}, {}) + ": " + std::string(name) + " " +
                              (change < 0 ? "shortened" : "drifted") + " from " +
                              OddsText(opening) + " to " + OddsText(odds) + " (" +
                              (change > 0 ? "+" : "") + Fixed(change, 1) + "%)",
                          now});
    }
  }
  int favourite = -1;
  for (std::size_t r = 0; r < settings_.rules.size(); ++r) {
    const UserRule& rule = settings_.rules[r];
    // A rule without conditions never fires, because Holds would otherwise pass it vacuously.
    if (!rule.enabled || rule.conditions.empty()) continue;
    if (!InScope(rule.scope, rule.leagues, match, favourite)) continue;
    // Resolved in SetSettings, falling back to selection 0 when the rule names an unknown
    // selection.
    const std::size_t selection = ruleSelections_[r];
    if (!Holds(rule, selection, match, now)) continue;
    const std::string_view name = history::kSelectionNames[selection];
    if (!Fire(rule.name, match.facts.id, name, rule.cooldownMinutes, now)) continue;
    std::string text = Teams(match.facts.id, {}, {}) + ": " + rule.name + " (" + std::string(name) +
                       " " + OddsText(figures.odds[selection]);
    // In play the text also carries the minute and the score as the figures give them.
    if (match.live.inPlay) {
      text += ", " + figures.minute + "' " + figures.score;
    }
    text += ")";
    out.push_back(Alert{rule.name, AlertKind::kUser, match.facts.id, std::string(name),
                        std::move(text), now});
  }
}

// Every condition must hold; a figure that is missing, non-positive or unreadable fails the rule
// instead of skipping the condition.
bool AlertEngine::Holds(const UserRule& rule, std::size_t selection, const Match& match,
                        std::int64_t now) const {
  const history::SnapshotFigures& figures = match.facts.figures;
  const Live& live = match.live;
  for (const Condition& c : rule.conditions) {
    // For the verdict fields only kEqual asks for equality; every other comparison asks for a
    // different text.
    if (IsTextField(c.field)) {
      const std::string& verdict = c.field == Field::kBookVerdict ? figures.bukm : figures.people;
      const bool equal = verdict == c.text;
      if (equal != (c.comparison == Comparison::kEqual)) return false;
      continue;
    }
    // Fails a live field outside play, whatever its comparison.
    if (IsLiveField(c.field) && !live.inPlay) return false;
    double value = 0;
    switch (c.field) {
      case Field::kOdds:
        if (figures.odds[selection] <= 0) return false;
        value = static_cast<double>(figures.odds[selection]) / 1000.0;
        break;
      case Field::kShare: {
        const std::int64_t market =
            match.marketMoney[static_cast<std::size_t>(history::kSelectionMarket[selection])];
        if (market <= 0) return false;
        value = 100.0 * static_cast<double>(figures.money[selection]) / static_cast<double>(market);
        break;
      }
      case Field::kMoney:
        value = static_cast<double>(figures.money[selection]);
        break;
      case Field::kAdded:
        value = static_cast<double>(AddedWithin(
            match, selection, now, static_cast<std::int64_t>(rule.windowMinutes) * kMinute));
        break;
      case Field::kChange: {
        const std::int32_t opening = match.opening[selection];
        const std::int32_t odds = figures.odds[selection];
        if (opening <= 0 || odds <= 0) return false;
        value = 100.0 * static_cast<double>(odds - opening) / static_cast<double>(opening);
        break;
      }
      case Field::kMinute:
        if (live.minute < 0) return false;
        value = live.minute;
        break;
      case Field::kScoreDifference:
        if (!live.hasScore) return false;
        value = live.scoreDifference;
        break;
      // Statistic fields follow kHomePossession in home/away pairs: offset 3 is statistic 1, away
      // side.
      default: {
        // The statistics come in home/away pairs, in the order of the history's statistics.
        const auto offset =
            static_cast<std::size_t>(c.field) - static_cast<std::size_t>(Field::kHomePossession);
        const std::size_t statistic = offset / 2;
        const std::size_t side = offset % 2;
        if (statistic >= history::kStatisticCount || !live.hasStatistic[statistic]) return false;
        value = live.statistics[statistic][side];
        break;
      }
    }
    if (!Compare(value, c.comparison, c.value)) return false;
  }
  return true;
}

std::optional<Alert> AlertEngine::StrangeBet(std::string_view matchId, std::string_view home,
                                             std::string_view away, std::string_view selection,
                                             std::string_view oddsText, int money,
                                             std::int64_t now) {
  if (!settings_.strangeBet.enabled) return std::nullopt;
  // The cooldown key uses the converted name, so "WIN1" and "W1" share one cooldown.
  const std::string name = SelectionFromLabel(selection);
  return Make("strangebet", AlertKind::kStrangeBet, matchId, name,
              Teams(matchId, home, away) + ": StrangeBet on " + name + " at " +
                  std::string(oddsText) + ", " + std::to_string(money) + " staked",
              settings_.strangeBet.cooldownMinutes, now);
}

std::optional<Alert> AlertEngine::BigBet(std::string_view matchId, std::string_view home,
                                         std::string_view away, std::string_view verdict,
                                         std::string_view oddsText, std::int64_t now) {
  if (!settings_.bigBet.enabled) return std::nullopt;
  // The verdict text stands as the selection, so each verdict has its own cooldown.
  return Make("bigbet", AlertKind::kBigBet, matchId, verdict,
              Teams(matchId, home, away) + ": BigBet on " + std::string(verdict) + " at " +
                  std::string(oddsText),
              settings_.bigBet.cooldownMinutes, now);
}

std::optional<Alert> AlertEngine::Goal(std::string_view matchId, std::string_view home,
                                       std::string_view away, bool homeScored,
                                       std::string_view minute, std::string_view score,
                                       std::int64_t now) {
  if (!settings_.goal.enabled) return std::nullopt;
  // Only the favourites scope restricts goals here; every other scope lets all matches through.
  if (settings_.goalScope == RuleScope::kFavourites && !(isFavourite_ && isFavourite_(matchId))) {
    return std::nullopt;
  }
  if (Muted(matchId, now)) return std::nullopt;
  // Each goal is its own alert, told once however often a pass repeats it: a side's goal is
  // new while fewer of its goals have been told than the score gives it. Two goals of a side
  // in one pass both carry the score after the second.
  Match& match = FindOrAdd(matchId);
  const std::size_t side = homeScored ? 0 : 1;
  std::array<double, 2> goals{};
  // With home told once and the score "2:0", the goal is told and the count becomes 2; the same
  // score again is suppressed. An unreadable score always tells the goal.
  if (ReadPair(score, goals) && match.goalsTold[side] >= static_cast<int>(goals[side])) {
    return std::nullopt;
  }
  ++match.goalsTold[side];
  std::string scorer(homeScored ? home : away);
  if (scorer.empty()) scorer = homeScored ? "home side" : "away side";
  return Alert{"goal",
               AlertKind::kGoal,
               std::string(matchId),
               {},
               Teams(matchId, home, away) + ": goal " + scorer + ", " + std::string(minute) + "' " +
                   std::string(score),
               now};
}

std::optional<Alert> AlertEngine::StatusChanged(std::string_view matchId, std::string_view to,
                                                std::int64_t now) {
  const bool kickOff = to == "LIVE";
  // Only a change to LIVE or to FINISH can alert, and only for a favourite, so no alert is
  // possible without the callback.
  if (!kickOff && to != "FINISH") return std::nullopt;
  const KindSettings& kind = kickOff ? settings_.kickOff : settings_.fullTime;
  if (!kind.enabled || !isFavourite_ || !isFavourite_(matchId)) return std::nullopt;
  std::string text = Teams(matchId, {}, {}) + (kickOff ? ": kick-off" : ": full time");
  if (!kickOff) {
    // The full-time text adds the last score the facts held, when there is one.
    if (const Match* match = Find(matchId); match && !match->facts.figures.score.empty()) {
      text += " " + match->facts.figures.score;
    }
  }
  return Make(kickOff ? "kickoff" : "fulltime",
              kickOff ? AlertKind::kKickOff : AlertKind::kFullTime, matchId, {}, std::move(text),
              kind.cooldownMinutes, now);
}

std::optional<Alert> AlertEngine::Verdicts(std::string_view matchId, std::string_view book,
                                           std::string_view people, std::int64_t now) {
  Match* match = Find(matchId);
  if (match == nullptr) {
    // Not on the board yet: what it says now is where changes are measured from.
    match = &FindOrAdd(matchId);
    match->book = std::string(book);
    match->people = std::string(people);
    match->verdictsKnown = true;
    return std::nullopt;
  }
  // The new verdicts are stored even when no alert follows, so the next call compares against the
  // latest.
  const std::string oldBook = std::exchange(match->book, std::string(book));
  const std::string oldPeople = std::exchange(match->people, std::string(people));
  const bool known = std::exchange(match->verdictsKnown, true);
  if (!known || !settings_.verdict.enabled) return std::nullopt;
  // After kick-off the change is recorded but not alerted.
  if (!BeforeKickOff(match->facts.figures.status)) return std::nullopt;
  // A verdict that appears where there was none is not a change of mind.
  const bool bookChanged = !oldBook.empty() && !book.empty() && oldBook != book;
  const bool peopleChanged = !oldPeople.empty() && !people.empty() && oldPeople != people;
  if (!bookChanged && !peopleChanged) return std::nullopt;
  std::string text = Teams(matchId, {}, {}) + ": verdict changed before kick-off:";
  if (bookChanged) text += " Bukm. " + oldBook + " to " + std::string(book);
  if (bookChanged && peopleChanged) text += ",";
  if (peopleChanged) text += " People " + oldPeople + " to " + std::string(people);
  // The new People verdict is the selection when it changed, else the new book verdict, so each
  // new verdict keeps its own cooldown.
  const std::string selection(peopleChanged ? people : book);
  return Make("verdict", AlertKind::kVerdict, matchId, selection, std::move(text),
              settings_.verdict.cooldownMinutes, now);
}

}  // namespace zelko::alerts
