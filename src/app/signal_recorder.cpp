/*
 * Keeps the signal record: selections named by StrangeBets, BigBets, alerts and the board's two
 * verdict columns, with their odds, closing odds and grading. The constructor opens the record in
 * the history store's file and subscribes only if history is active and the open succeeds. Each
 * merged reply runs Pass, which notes verdict changes of SOON matches, updates closing odds,
 * settles open matches and voids stale ones in one transaction. Single signals are added outside a
 * transaction. Any HistoryError turns recording off and drops every subscription.
 */
#include "app/signal_recorder.h"

#include <array>
#include <utility>

#include "grid/columns.h"
#include "history/grid_reading.h"
#include "record/grading.h"

namespace zelko {

namespace {

// Reads the odds of every selection on one RX row, in kSelections order, through OddsThousandths.
std::array<std::int32_t, history::kSelectionCount> RowOdds(const GridTable& rx, int row) {
  std::array<std::int32_t, history::kSelectionCount> odds{};
  for (std::size_t i = 0; i < odds.size(); ++i) {
    odds[i] = history::OddsThousandths(rx.TextView(kSelections[i].odds, row));
  }
  return odds;
}

// `selection` indexes kSelections; callers pass one that SelectionIndex has accepted.
std::int32_t CellOdds(const GridTable& rx, int row, int selection) {
  return history::OddsThousandths(
      rx.TextView(kSelections[static_cast<std::size_t>(selection)].odds, row));
}

}  // namespace

SignalRecorder::SignalRecorder(MainForm& form, history::MarketHistory& history, Clock clock,
                               Notice notice)
    : form_(form), history_(history), clock_(std::move(clock)), notice_(std::move(notice)) {
  // With history inactive, nothing is opened and no event is heard, so record_ stays empty and
  // Guarded does nothing.
  if (!history_.Active()) return;
  try {
    record_ = record::SignalRecord::Open(history_.Store()->File());
  } catch (const history::HistoryError& error) {
    if (notice_) notice_(std::string("The signal record is off: ") + error.what() + ".");
    return;
  }
  FormEvents& events = form_.Events();
  todayLoaded_ = events.Subscribe<TodayBoardLoaded>([this](const TodayBoardLoaded&) { Pass(); });
  moneyMerged_ =
      events.Subscribe<MoneyRefreshMerged>([this](const MoneyRefreshMerged&) { Pass(); });
  livePassMerged_ = events.Subscribe<LivePassMerged>([this](const LivePassMerged&) { Pass(); });
  strangeBets_ = events.Subscribe<StrangeBetListed>([this](const StrangeBetListed& listed) {
    Add(listed.matchId, record::SignalKind::kStrangeBet, listed.selection,
        history::OddsThousandths(listed.oddsText), listed.money, {});
  });
  bigBets_ = events.Subscribe<BigBetSent>([this](const BigBetSent& sent) {
    Add(sent.matchId, record::SignalKind::kBigBet, sent.verdict,
        history::OddsThousandths(sent.oddsText), 0, {});
  });
  alerts_ = events.Subscribe<AlertRaised>([this](const AlertRaised& raised) {
    const alerts::Alert& alert = raised.alert;
    // Alerts with no selection, or with a name SelectionIndex does not know, are not recorded.
    if (alert.selection.empty()) return;
    const auto selection = record::SelectionIndex(alert.selection);
    if (!selection) return;
    // An alert carries no odds: those of its cell when it fired.
    const GridTable& rx = form_.RX();
    const int row = rx.LastRowWithId(alert.matchId);
    // A match missing from RX goes in with odds 0.
    Add(alert.matchId, record::SignalKind::kAlert, alert.selection,
        row < 0 ? 0 : CellOdds(rx, row, *selection), 0, alert.rule);
  });
}

template <typename Work>
void SignalRecorder::Guarded(Work&& work, bool transaction) {
  // Once off_ is set, or when no record was opened, every later write is skipped.
  if (!record_ || off_) return;
  try {
    if (transaction) record_->Begin();
    work();
    if (transaction) record_->Commit();
  } catch (const history::HistoryError& error) {
    record_->Rollback();
    // The record stays open for what reads it (the window's tab); nothing more is written.
    off_ = true;
    // Resetting each subscription stops any further event from reaching Pass or Add.
    todayLoaded_.Reset();
    moneyMerged_.Reset();
    livePassMerged_.Reset();
    strangeBets_.Reset();
    bigBets_.Reset();
    alerts_.Reset();
    if (notice_) notice_(std::string("The signal record is off: ") + error.what() + ".");
  }
}

void SignalRecorder::Add(std::string_view matchId, record::SignalKind kind,
                         std::string_view selectionName, std::int32_t odds, std::int64_t money,
                         std::string source) {
  const auto selection = record::SelectionIndex(selectionName);
  // Unknown selection names are dropped before anything is read from the grid.
  if (!selection) return;
  const GridTable& rx = form_.RX();
  const int row = rx.LastRowWithId(matchId);
  record::Signal signal;
  // Without a row on RX, the identity fields and status stay empty, and only the event's match id
  // fills the signal.
  if (row >= 0) {
    history::MatchIdentity identity = history::ReadIdentity(rx, row);
    signal.date = std::move(identity.date);
    signal.league = std::move(identity.league);
    signal.home = std::move(identity.home);
    signal.away = std::move(identity.away);
    signal.kickoff = std::move(identity.kickoff);
    signal.status = rx.TextView(col::R_Status, row);
  }
  signal.matchId = matchId;
  signal.kind = kind;
  signal.source = std::move(source);
  signal.selection = *selection;
  signal.odds = odds;
  signal.money = money;
  signal.time = clock_();
  Guarded(
      [&] {
        // A match still SOON takes its current cell odds as closing. Otherwise the closing odds
        // come from the stored snapshots at its kickoff time, and only if the store knows the
        // match.
        if (row >= 0 && signal.status == "SOON") {
          signal.closing = CellOdds(rx, row, *selection);
        } else if (history::HistoryStore* store = history_.Store()) {
          // Signalled once the match is played: its closing odds are the history's.
          if (const auto key = store->FindMatch(matchId)) {
            signal.closing = record::ClosingOdds(store->Snapshots(*key), *selection,
                                                 record::KickoffTime(signal.date, signal.kickoff));
          }
        }
        // Guarded is called with false: one Add is not wrapped in Begin and Commit.
        record_->Add(signal);
      },
      false);
}

void SignalRecorder::NoteVerdict(int row, record::SignalKind kind, int column, std::int64_t now) {
  const GridTable& rx = form_.RX();
  const std::string_view id = rx.TextView(col::RId, row);
  const std::string_view verdict = rx.TextView(column, row);
  const auto selection = record::SelectionIndex(verdict);
  // Most passes change no verdict: the board's cells are compared before anything is built.
  const record::Signal* open = record_->OpenVerdict(id, kind);
  if (open == nullptr && !selection) return;
  // Same open selection at the same cell odds means nothing changed. For example, "1" noted at its
  // odds and still showing those odds returns here, while a move of those odds builds a new note.
  if (open != nullptr && selection && open->selection == *selection &&
      open->odds == CellOdds(rx, row, *selection)) {
    return;
  }
  record::Signal signal;
  history::MatchIdentity identity = history::ReadIdentity(rx, row);
  signal.matchId = std::move(identity.id);
  signal.date = std::move(identity.date);
  signal.league = std::move(identity.league);
  signal.home = std::move(identity.home);
  signal.away = std::move(identity.away);
  signal.kickoff = std::move(identity.kickoff);
  signal.kind = kind;
  // A blank or unknown verdict with an open one still noted goes in as selection -1 with odds 0.
  signal.selection = selection.value_or(-1);
  signal.odds = selection ? CellOdds(rx, row, *selection) : 0;
  // Closing starts equal to the odds at the time of noting.
  signal.closing = signal.odds;
  signal.time = now;
  signal.status = "SOON";
  record_->NoteVerdict(std::move(signal));
}

void SignalRecorder::Pass() {
  // One clock reading stamps every note, settlement and void of this pass.
  const std::int64_t now = clock_();
  Guarded(
      [&] {
        const GridTable& rx = form_.RX();
        // The verdicts of a match stand as the board shows them until it kicks off.
        for (int row = 0; row < rx.RowCount(); ++row) {
          if (rx.TextView(col::R_Status, row) != "SOON") continue;
          NoteVerdict(row, record::SignalKind::kBukm, col::rbet, now);
          NoteVerdict(row, record::SignalKind::kPeople, col::rbet2, now);
        }
        // A match that ended while the monitor was closed is graded here, by the first reply
        // that shows it finished.
        for (const std::string& id : record_->OpenMatches()) {
          const int row = rx.LastRowWithId(id);
          // A match gone from RX stays open for a later pass.
          if (row < 0) continue;
          const std::string_view status = rx.TextView(col::R_Status, row);
          // SettleMatch runs for every status, SOON included, with the status and score as RX
          // shows them.
          if (status == "SOON") record_->UpdateClosing(id, RowOdds(rx, row));
          record_->SettleMatch(id, status, rx.TextView(col::R_Score, row), now);
        }
        // Stale open entries are voided against the same pass time.
        record_->VoidStale(now);
      },
      true);
}

}  // namespace zelko
