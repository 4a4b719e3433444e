#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "history/snapshot.h"

namespace zelko::history {

// The steam rule and how much of each market's recent past is kept.
struct MovementSettings {
  double steamShortening = 5.0;  // the odds fell by at least this many percent ...
  double steamShareRise = 5.0;   // ... while the share of the market's money rose this many points
  std::int64_t steamWindow = 30 * 60;  // ... within this many seconds
  std::int64_t horizon = 60 * 60;      // seconds of past kept for the windows
};

// The movement of one selection of one match, at a moment.
struct SelectionMovement {
  std::int32_t opening = 0;  // odds of the first snapshot that had odds, thousandths; 0: none
  std::int32_t odds = 0;     // odds now
  double change = 0.0;       // odds against the opening, percent (negative: shortened)
  std::int64_t addedSincePrevious = 0;
  std::int64_t added15 = 0;  // money added over the last 15 minutes
  std::int64_t added60 = 0;  // ... and the last 60
  bool steam = false;
};

// A whole market of a match at a glance, as a card shows it: per selection the opening odds,
// the odds now and the money added within a window.
struct MarketGlance {
  std::array<std::int32_t, kSelectionCount> opening{};
  std::array<std::int32_t, kSelectionCount> odds{};
  std::array<std::int64_t, kSelectionCount> money{};  // money now
  std::array<std::int64_t, kSelectionCount> added{};  // money added within the window
};

struct Mover {
  std::string match;
  std::size_t selection = 0;
  std::int64_t added = 0;  // money added within the window
  std::int32_t opening = 0;
  std::int32_t odds = 0;
  double change = 0.0;
  bool steam = false;
};

// The movement of each match's market over the day, from its snapshots in time order, kept
// in memory: per match the opening odds and the market's points of the last `horizon`
// seconds (one point older, where the windows start).
class MarketMovement {
  struct Series;

 public:
  // Where a match's movement is kept, for a caller that adds to the same match refresh after
  // refresh and would otherwise look it up each time. It stays valid until Clear.
  class Place {
   public:
    bool Valid() const { return series_ != nullptr; }

   private:
    friend class MarketMovement;
    Series* series_ = nullptr;
  };

  explicit MarketMovement(MovementSettings settings = {}) : settings_(settings) {}

  const MovementSettings& Settings() const { return settings_; }
  // A snapshot of the match at `time`, no earlier than its last one. Snapshots whose market is
  // that of the last point (a live pass moves the clock, not the market) add no point.
  Place Add(std::string_view match, std::int64_t time, const SnapshotFigures& figures);
  // The same, for the match kept at `place`.
  void Add(Place place, std::int64_t time, const SnapshotFigures& figures);
  void Clear() { matches_.clear(); }
  std::size_t MatchCount() const { return matches_.size(); }
  bool Has(std::string_view match) const { return Find(match) != nullptr; }

  // The movement of a selection at `now`; all zero for a match never seen.
  SelectionMovement Of(std::string_view match, std::size_t selection, std::int64_t now) const;
  // Money added to the selection over the `window` seconds before `now`.
  std::int64_t AddedWithin(std::string_view match, std::size_t selection, std::int64_t now,
                           std::int64_t window) const;
  // The match's market with the money added over the `window` seconds before `now`, in one
  // lookup; false (and `glance` untouched) for a match never seen.
  bool Glance(std::string_view match, std::int64_t now, std::int64_t window,
              MarketGlance& glance) const;
  // The selections with the most money added within `window` seconds of `now`, then the
  // biggest odds moves against the opening; at most `top`.
  std::vector<Mover> Movers(std::int64_t now, std::int64_t window, std::size_t top) const;

 private:
  struct Point {
    std::int64_t time = 0;
    std::array<std::int32_t, kSelectionCount> odds{};
    std::array<std::int64_t, kSelectionCount> money{};
  };
  struct Series {
    std::array<std::int32_t, kSelectionCount> opening{};
    std::vector<Point> points;  // by time; never empty
  };
  struct Hash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const {
      return std::hash<std::string_view>{}(text);
    }
  };
  const Series* Find(std::string_view match) const;
  void AddTo(Series& series, std::int64_t time, const SnapshotFigures& figures) const;
  // The point a window of `window` seconds before `now` starts from: the last point at or
  // before its start, else the first point kept.
  static const Point& WindowStart(const Series& series, std::int64_t now, std::int64_t window);
  bool Steam(const Series& series, std::size_t selection, std::int64_t now) const;

  MovementSettings settings_;
  std::unordered_map<std::string, Series, Hash, std::equal_to<>> matches_;
};

// The selection's share, in percent, of the money of its market.
double MarketShare(const std::array<std::int64_t, kSelectionCount>& money, std::size_t selection);

}  // namespace zelko::history
