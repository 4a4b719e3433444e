/*
 * Turns the form's events into market history: each merged today, money or live reply stores a
 * snapshot of RX and LiveGrid, and goals, StrangeBets, BigBets and analyses become events. The
 * constructor subscribes once, and each Subscription field holds one handler for as long as the
 * recorder lives. Every record reads the grids as they are when the event is raised and is stamped
 * by the injected clock.
 */
#include "app/market_recorder.h"

#include <utility>

#include "grid/columns.h"

namespace zelko {

MarketRecorder::MarketRecorder(MainForm& form, history::MarketHistory& history, Clock clock)
    : form_(form), history_(history), clock_(std::move(clock)) {
  FormEvents& events = form_.Events();
  todayLoaded_ =
      events.Subscribe<TodayBoardLoaded>([this](const TodayBoardLoaded&) { BoardMerged(); });
  moneyMerged_ =
      events.Subscribe<MoneyRefreshMerged>([this](const MoneyRefreshMerged&) { BoardMerged(); });
  livePassMerged_ = events.Subscribe<LivePassMerged>([this](const LivePassMerged& pass) {
    // The goals of the matches on the boards, as LiveStatGrid lists them, before the snapshot
    // that shows their score.
    for (const LiveGoal& goal : pass.goals) {
      // Goals of matches not on the boards are skipped. The rest are recorded before BoardMerged,
      // so each goal comes before the snapshot that shows its score.
      if (!goal.onBoard) continue;
      Event(goal.matchId, history::EventKind::Goal,
            {{"side", goal.side == GoalSide::kHome ? "home" : "away"},
             {"minute", goal.minute},
             {"score", goal.score}});
    }
    BoardMerged();
  });
  strangeBets_ = events.Subscribe<StrangeBetListed>([this](const StrangeBetListed& listed) {
    Event(listed.matchId, history::EventKind::StrangeBet,
          {{"selection", listed.selection}, {"odds", listed.oddsText}, {"money", listed.money}});
  });
  bigBets_ = events.Subscribe<BigBetSent>([this](const BigBetSent& sent) {
    Event(sent.matchId, history::EventKind::BigBet,
          {{"selection", sent.verdict}, {"odds", sent.oddsText}});
  });
  analyses_ = events.Subscribe<AnalysisDone>([this](const AnalysisDone& done) {
    const GridTable& rx = form_.RX();
    const int row = rx.LastRowWithId(done.matchId);
    // An analysis of a match no longer on RX has no row to read, so nothing is recorded. With
    // duplicate ids, the last row is read.
    if (row < 0) return;
    Event(done.matchId, history::EventKind::Analysis,
          {{"bukm", rx.TextView(col::rbet, row)},
           {"people", rx.TextView(col::rbet2, row)},
           {"home_plus", rx.TextView(col::home_plus, row)},
           {"now", rx.TextView(col::rnow, row)},
           {"away_plus", rx.TextView(col::awayplus, row)}});
  });
}

void MarketRecorder::BoardMerged() {
  history_.RecordBoard(form_.RX(), form_.LiveGrid(), clock_());
}

void MarketRecorder::Event(std::string_view id, history::EventKind kind,
                           const nlohmann::ordered_json& figures) {
  history_.RecordEvent(id, kind, figures, form_.RX(), form_.LiveGrid(), clock_());
}

}  // namespace zelko
