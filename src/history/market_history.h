#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "grid/grid_table.h"
#include "history/data_dir.h"
#include "history/history_store.h"
#include "history/movement.h"

namespace zelko::history {

// The monitor's memory of the day: after each reply merged into the boards it stores a
// snapshot of every match whose figures changed since its last one, in one transaction, and
// the events as they happen; and it keeps the markets' movement in memory.
//
// Time is the caller's: every call that records is given the wall-clock time.
//
// When the store cannot be used (it cannot be opened, a folder is read-only, the disk is
// full, another process holds it too long), the history turns itself off: the notice is
// given once, nothing is stored any more, and the monitor goes on. The movement of the
// session goes on in memory.
class MarketHistory {
 public:
  using Notice = std::function<void(const std::string&)>;

  // A history on an open store (null: off from the start).
  MarketHistory(std::unique_ptr<HistoryStore> store, Notice notice, MovementSettings settings = {});

  // Opens the store of the options' data folder, removes the days older than the options'
  // keep-days, and loads the snapshots of the local day of `now`, so that the movement goes
  // on where it stopped. With the history off by the options, a history that stores nothing.
  static std::unique_ptr<MarketHistory> Start(const HistoryOptions& options, std::int64_t now,
                                              Notice notice, MovementSettings settings = {});

  bool Active() const { return store_ != nullptr; }
  HistoryStore* Store() { return store_.get(); }
  const MarketMovement& Movement() const { return movement_; }

  // Loads the snapshots of the matches met since `since` into the movement and into what
  // the next snapshots are compared with.
  void LoadSince(std::int64_t since);

  // After a today reply (load or money refresh) or a live reply merged: a snapshot of each
  // match of RX whose figures changed since its last one.
  void RecordBoard(const GridTable& rx, const GridTable& liveGrid, std::int64_t now);

  // An event of the match with this ID; `figures` is a JSON object. The match is the one of
  // that ID met last; one not met before is entered from its RX row (or, for a live match
  // that is on no board, from what `liveGrid` has of it).
  void RecordEvent(std::string_view id, EventKind kind, const nlohmann::ordered_json& figures,
                   const GridTable& rx, const GridTable& liveGrid, std::int64_t now);

 private:
  struct Tracked {
    std::string id;
    std::int64_t key = 0;      // the match's key in the store; 0 until entered
    std::int64_t lastSeq = 0;  // the last snapshot this process wrote of it; 0: none yet
    std::string date;
    SnapshotFigures last;
    bool seen = false;            // `last` holds a snapshot
    MarketMovement::Place place;  // its movement, once it has one
  };
  void TurnOff(const std::string& why);
  Tracked& TrackedFor(std::string_view id);

  std::unique_ptr<HistoryStore> store_;
  Notice notice_;
  bool noticed_ = false;
  MarketMovement movement_;
  struct Hash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const {
      return std::hash<std::string_view>{}(text);
    }
  };
  std::unordered_map<std::string, Tracked, Hash, std::equal_to<>> tracked_;  // by match ID
  // The match each RX row held at the last pass: a board mostly keeps its rows in place, so
  // that a pass finds each match without a lookup.
  std::vector<Tracked*> byRow_;
  SnapshotFigures scratch_;
};

}  // namespace zelko::history
