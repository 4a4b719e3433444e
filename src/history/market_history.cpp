/*
 * Connects the boards to the store and to the in-memory market movement. Start opens the store,
 * prunes old matches and replays today's snapshots through LoadSince, which fills `tracked_` with
 * each match's last figures. RecordBoard compares each RX row with its tracked figures and writes
 * the changed ones in one transaction, each chained to the previous one by `lastSeq`; it also
 * feeds `movement_`. RecordEvent writes one event per transaction. Any HistoryError calls TurnOff,
 * which rolls back, drops the store and gives the notice once; after that only the movement is
 * kept.
 */
#include "history/market_history.h"

#include <utility>

#include "grid/columns.h"
#include "grid/row_memo.h"
#include "history/grid_reading.h"
#include "history/snapshot_codec.h"

namespace zelko::history {

MarketHistory::MarketHistory(std::unique_ptr<HistoryStore> store, Notice notice,
                             MovementSettings settings)
    : store_(std::move(store)), notice_(std::move(notice)), movement_(settings) {}

// With keepDays 3, matches with nothing since now - 259200 are pruned.
std::unique_ptr<MarketHistory> MarketHistory::Start(const HistoryOptions& options, std::int64_t now,
                                                    Notice notice, MovementSettings settings) {
  if (!options.enabled) {
    return std::make_unique<MarketHistory>(nullptr, std::move(notice), settings);
  }
  const std::filesystem::path dir = ResolveDataDir(options.dataDir);
  std::string error;
  if (!EnsurePrivateDir(dir, error)) {
    auto history = std::make_unique<MarketHistory>(nullptr, std::move(notice), settings);
    history->TurnOff(error);
    return history;
  }
  OpenedStore opened = HistoryStore::Open(dir / kStoreFileName, now);
  // `notice` is copied here, not moved, because it is still called below.
  auto history = std::make_unique<MarketHistory>(std::move(opened.store), notice, settings);
  if (!opened.notice.empty()) {
    // An open that failed has already been reported, so `noticed_` blocks a second notice. A store
    // started after moving a damaged file aside leaves `noticed_` false, so a later failure is
    // still reported.
    history->noticed_ = !history->Active();
    if (notice) notice(opened.notice);
  }
  if (!history->Active()) return history;
  try {
    history->store_->Prune(now - static_cast<std::int64_t>(options.keepDays) * 86400);
    history->LoadSince(LocalDayStart(now));
  } catch (const HistoryError& failure) {
    history->TurnOff(failure.what());
  }
  return history;
}

void MarketHistory::TurnOff(const std::string& why) {
  if (store_) store_->Rollback();
  store_.reset();
  if (noticed_) return;
  noticed_ = true;
  if (notice_) {
    notice_("Market history is off: " + why + ". The monitor goes on without it.");
  }
}

// A different key for the same ID (for example, the match on another date) resets its entry.
// `lastSeq` stays 0, so the first snapshot this process writes of each loaded match is a
// standalone one.
void MarketHistory::LoadSince(std::int64_t since) {
  if (!store_) return;
  store_->ForEachSnapshotSince(since, [this](std::int64_t key, const MatchIdentity& identity,
                                             std::int64_t time, const SnapshotFigures& figures) {
    Tracked& tracked = TrackedFor(identity.id);
    if (tracked.key != key) {
      tracked = Tracked{};
      tracked.id = identity.id;
      tracked.key = key;
      tracked.date = identity.date;
      tracked.place = movement_.Add(identity.id, time, figures);
    } else {
      tracked.place = movement_.Add(identity.id, time, figures);
    }
    tracked.last = figures;
    tracked.seen = true;
  });
}

// The transparent hash lets a string_view find an entry without building a string first.
MarketHistory::Tracked& MarketHistory::TrackedFor(std::string_view id) {
  auto found = tracked_.find(id);
  if (found == tracked_.end()) {
    found = tracked_.emplace(std::string(id), Tracked{}).first;
    found->second.id = std::string(id);
  }
  return found->second;
}

void MarketHistory::RecordBoard(const GridTable& rx, const GridTable& liveGrid, std::int64_t now) {
  if (!store_) {
    // Off: the movement of this session still follows the board.
    for (int row = 0; row < rx.RowCount(); ++row) {
      ReadFigures(rx, row, liveGrid, scratch_);
      movement_.Add(rx.TextView(col::RId, row), now, scratch_);
    }
    return;
  }
  bool open = false;
  // Pointers into the map stay valid when it grows, because unordered_map never moves its
  // elements; each cached pointer is checked by its ID before use.
  byRow_.resize(static_cast<std::size_t>(rx.RowCount()), nullptr);
  const std::span<const int> figureColumns = FigureColumns();
  try {
    for (int row = 0; row < rx.RowCount(); ++row) {
      // Each row's cells lie apart from the others': the pass waits on memory, not on work.
      RowMemo::FetchRow(rx, row + 2, figureColumns);
      const std::string_view id = rx.TextView(col::RId, row);
      if (id.empty()) continue;
      Tracked*& cached = byRow_[static_cast<std::size_t>(row)];
      if (cached == nullptr || cached->id != id) cached = &TrackedFor(id);
      Tracked& tracked = *cached;
      const std::string_view date = rx.TextView(col::RDate, row);
      if (tracked.key != 0 && tracked.date != date) {
        tracked = Tracked{};  // the ID on a new day
        tracked.id = std::string(id);
      }
      ReadFigures(rx, row, liveGrid, scratch_);
      // Unchanged rows are skipped before any transaction opens, so a pass with no change writes
      // nothing.
      if (tracked.seen && tracked.last == scratch_) continue;
      if (!open) {
        store_->Begin();
        open = true;
      }
      if (tracked.key == 0) {
        const MatchIdentity identity = ReadIdentity(rx, row);
        tracked.key = store_->MatchKey(identity);
        tracked.date = identity.date;
      }
      // The first snapshot this process writes of a match stands on its own: another process
      // may have written the store's last one.
      const SnapshotFigures empty;
      const SnapshotFigures& base = tracked.lastSeq != 0 ? tracked.last : empty;
      tracked.lastSeq =
          store_->AddSnapshot(tracked.key, now, tracked.lastSeq, EncodeFigures(scratch_, base));
      tracked.last = scratch_;
      tracked.seen = true;
      if (tracked.place.Valid()) {
        movement_.Add(tracked.place, now, scratch_);
      } else {
        tracked.place = movement_.Add(id, now, scratch_);
      }
    }
    if (open) store_->Commit();
  } catch (const HistoryError& failure) {
    // What the transaction held is gone; the next snapshots would be differences from it.
    for (auto& [id, tracked] : tracked_) tracked.lastSeq = 0;
    TurnOff(failure.what());
  }
}

// Even a single event gets its own transaction, so a match key entered here leaves the key cache
// if the write fails. A match not met before takes its identity from its last RX row, else from
// the live grid (which gives no date), else from its ID alone.
void MarketHistory::RecordEvent(std::string_view id, EventKind kind,
                                const nlohmann::ordered_json& figures, const GridTable& rx,
                                const GridTable& liveGrid, std::int64_t now) {
  if (!store_ || id.empty()) return;
  try {
    store_->Begin();
    Tracked& tracked = TrackedFor(id);
    if (tracked.key == 0) {
      MatchIdentity identity;
      if (const int row = rx.LastRowWithId(id); row >= 0) {
        identity = ReadIdentity(rx, row);
      } else if (const int live = liveGrid.LastRowWithId(id); live >= 0) {
        identity.id = std::string(id);
        identity.my = liveGrid.TextView(col::live::MyScore, live);
        identity.league = liveGrid.CellHint(col::live::Flag, live);
        identity.home = liveGrid.TextView(col::live::Home, live);
        identity.away = liveGrid.TextView(col::live::Away, live);
        identity.kickoff = liveGrid.TextView(col::live::Time, live);
      } else {
        identity.id = std::string(id);
      }
      tracked.key = store_->MatchKey(identity);
      tracked.date = identity.date;
    }
    store_->AddEvent(tracked.key, now, kind, figures.dump());
    store_->Commit();
  } catch (const HistoryError& failure) {
    // Every chain is broken, because the rolled-back transaction may have held the snapshots the
    // next ones would be differences from.
    for (auto& [key, tracked] : tracked_) tracked.lastSeq = 0;
    TurnOff(failure.what());
  }
}

}  // namespace zelko::history
