/*
 * Bridges the form's events to the alert engine. The constructor subscribes to six events. The
 * board, money and live events refresh the engine's facts for the affected RX rows through
 * UpdateRow, then let the engine Evaluate. Signal and analysis events go straight to the engine's
 * matching call. Every alert produced is raised again on the form as AlertRaised. The
 * subscriptions live in subscriptions_, so they end when the watch is destroyed.
 */
#include "app/alert_watch.h"

#include <utility>

#include "grid/columns.h"
#include "history/grid_reading.h"

namespace zelko {

// The engine's favourite test asks RX3 at each call whether it holds a row with the id, so
// favourites follow RX3 as it changes; the captured form must outlive the watch.
AlertWatch::AlertWatch(MainForm& form, alerts::AlertSettings settings, Clock clock,
                       const history::MarketMovement* movement)
    : form_(form),
      clock_(std::move(clock)),
      movement_(movement),
      engine_(std::move(settings),
              [&form](std::string_view id) { return form.RX3().LastRowWithId(id) >= 0; }) {
  FormEvents& events = form_.Events();
  // A freshly loaded board reloads the facts of every RX row before evaluating.
  subscriptions_.push_back(events.Subscribe<TodayBoardLoaded>([this](const TodayBoardLoaded&) {
    const std::int64_t now = clock_();
    UpdateAll(now);
    Evaluate(now);
  }));
  subscriptions_.push_back(
      events.Subscribe<MoneyRefreshMerged>([this](const MoneyRefreshMerged& merged) {
        const std::int64_t now = clock_();
        // Both changed and added matches are refreshed; an id no longer in RX is skipped inside
        // UpdateIds.
        UpdateIds(merged.changed, now);
        UpdateIds(merged.added, now);
        Evaluate(now);
      }));
  subscriptions_.push_back(events.Subscribe<LivePassMerged>([this](const LivePassMerged& pass) {
    const std::int64_t now = clock_();
    // Every match in play has new statistics after a live pass.
    const GridTable& rx = form_.RX();
    for (int row = 0; row < rx.RowCount(); ++row) {
      if (rx.TextView(col::R_Status, row) == "LIVE") UpdateRow(row, now);
    }
    UpdateIds(pass.finished, now);
    // All facts are brought up to date before any goal or status alert is asked for below.
    for (const LiveStatusChange& change : pass.statusChanges) {
      if (const int row = rx.LastRowWithId(change.matchId); row >= 0) UpdateRow(row, now);
    }
    // The goals of the matches on the boards, as LiveStatGrid lists them.
    for (const LiveGoal& goal : pass.goals) {
      // Goals of matches that are not on the boards raise nothing.
      if (!goal.onBoard) continue;
      Raise(engine_.Goal(goal.matchId, goal.home, goal.away, goal.side == GoalSide::kHome,
                         goal.minute, goal.score, now));
    }
    for (const LiveStatusChange& change : pass.statusChanges) {
      Raise(engine_.StatusChanged(change.matchId, change.to, now));
    }
    // A finished match reaches the engine as a status change to "FINISH".
    for (const std::string& id : pass.finished) Raise(engine_.StatusChanged(id, "FINISH", now));
    Evaluate(now);
  }));
  subscriptions_.push_back(
      events.Subscribe<StrangeBetListed>([this](const StrangeBetListed& listed) {
        Raise(engine_.StrangeBet(listed.matchId, listed.home, listed.away, listed.selection,
                                 listed.oddsText, listed.money, clock_()));
      }));
  subscriptions_.push_back(events.Subscribe<BigBetSent>([this](const BigBetSent& sent) {
    Raise(
        engine_.BigBet(sent.matchId, sent.home, sent.away, sent.verdict, sent.oddsText, clock_()));
  }));
  subscriptions_.push_back(events.Subscribe<AnalysisDone>([this](const AnalysisDone& done) {
    Raise(engine_.Verdicts(done.matchId, done.bookVerdict, done.peopleVerdict, clock_()));
  }));
}

// scratch_ is reused across calls, so every field is rewritten here. The opening odds are cleared
// first so that, without a market history, none carry over from the previous row.
void AlertWatch::UpdateRow(int row, std::int64_t now) {
  const GridTable& rx = form_.RX();
  const history::MatchIdentity identity = history::ReadIdentity(rx, row);
  scratch_.id = identity.id;
  scratch_.league = identity.league;
  scratch_.home = identity.home;
  scratch_.away = identity.away;
  history::ReadFigures(rx, row, form_.LiveGrid(), scratch_.figures);
  scratch_.opening = {};
  if (movement_ != nullptr) {
    for (std::size_t i = 0; i < history::kSelectionCount; ++i) {
      // The opening odds are taken per selection from the history as seen at `now`.
      scratch_.opening[i] = movement_->Of(scratch_.id, i, now).opening;
    }
  }
  // A row without an id is read but never given to the engine.
  if (!scratch_.id.empty()) engine_.Update(scratch_, now);
}

void AlertWatch::UpdateAll(std::int64_t now) {
  const GridTable& rx = form_.RX();
  for (int row = 0; row < rx.RowCount(); ++row) UpdateRow(row, now);
}

void AlertWatch::UpdateIds(const std::vector<std::string>& ids, std::int64_t now) {
  const GridTable& rx = form_.RX();
  for (const std::string& id : ids) {
    // A negative row means RX holds no match with this id, and the id is skipped.
    if (const int row = rx.LastRowWithId(id); row >= 0) UpdateRow(row, now);
  }
}

// Each alert is moved into its event, since the engine's returned list is not used afterwards.
void AlertWatch::Evaluate(std::int64_t now) {
  for (alerts::Alert& alert : engine_.Evaluate(now)) {
    form_.Events().Raise(AlertRaised{std::move(alert)});
  }
}

void AlertWatch::Raise(const std::optional<alerts::Alert>& alert) {
  // The alert is copied into the event, because the optional is only held by const reference.
  if (alert) form_.Events().Raise(AlertRaised{*alert});
}

}  // namespace zelko
