/*
 * Keeps each match's market history in memory as its opening odds per selection plus a
 * time-ordered list of points (odds and money per selection), and answers how that market moved.
 * Add and AddTo store a point only when odds or money changed, then trim old points but keep one
 * at or before the horizon. Every query takes the money of the newest point minus the money of the
 * point WindowStart picks for its window. Steam also compares the odds shortening and the
 * market-share rise over the steam window.
 */
#include "history/movement.h"

#include <algorithm>
#include <cmath>

namespace zelko::history {

// The total covers only selections of the same market. For example, O2.5 at 300 and U2.5 at 100
// give O2.5 a share of 300 / 400 = 75.0.
double MarketShare(const std::array<std::int64_t, kSelectionCount>& money, std::size_t selection) {
  const int market = kSelectionMarket[selection];
  std::int64_t total = 0;
  for (std::size_t i = 0; i < kSelectionCount; ++i) {
    if (kSelectionMarket[i] == market) total += money[i];
  }
  // A market with no money gives a share of 0 rather than dividing by zero.
  if (total <= 0) return 0.0;
  return 100.0 * static_cast<double>(money[selection]) / static_cast<double>(total);
}

MarketMovement::Place MarketMovement::Add(std::string_view match, std::int64_t time,
                                          const SnapshotFigures& figures) {
  auto found = matches_.find(match);
  if (found == matches_.end()) found = matches_.emplace(std::string(match), Series{}).first;
  Place place;
  // Elements of an unordered_map keep their address when the map rehashes, so this pointer
  // survives other matches being added.
  place.series_ = &found->second;
  AddTo(found->second, time, figures);
  return place;
}

void MarketMovement::Add(Place place, std::int64_t time, const SnapshotFigures& figures) {
  // A default Place, which is not Valid, is silently ignored.
  if (place.series_ != nullptr) AddTo(*place.series_, time, figures);
}

void MarketMovement::AddTo(Series& series, std::int64_t time,
                           const SnapshotFigures& figures) const {
  for (std::size_t i = 0; i < kSelectionCount; ++i) {
    // A selection's opening stays 0 until a snapshot brings odds for it, so the first non-zero
    // odds become the opening. This runs even for a snapshot that adds no point.
    if (series.opening[i] == 0) series.opening[i] = figures.odds[i];
  }
  if (!series.points.empty()) {
    const Point& last = series.points.back();
    // Only odds and money are compared, not percent. A repeated market keeps the earlier point's
    // time and skips the trimming below.
    if (last.odds == figures.odds && last.money == figures.money) return;
  }
  series.points.push_back(Point{time, figures.odds, figures.money});
  // Drop what no window reaches any more, keeping one point at or before the horizon.
  const std::int64_t horizonStart = time - settings_.horizon;
  std::size_t drop = 0;
  while (drop + 1 < series.points.size() && series.points[drop + 1].time <= horizonStart) ++drop;
  if (drop > 0) {
    series.points.erase(series.points.begin(),
                        series.points.begin() + static_cast<std::ptrdiff_t>(drop));
  }
}

const MarketMovement::Series* MarketMovement::Find(std::string_view match) const {
  const auto found = matches_.find(match);
  return found == matches_.end() ? nullptr : &found->second;
}

// The upper_bound call needs the points sorted by time, which Add's call order provides.
const MarketMovement::Point& MarketMovement::WindowStart(const Series& series, std::int64_t now,
                                                         std::int64_t window) {
  const std::int64_t start = now - window;
  // The first point after the window's start; the one before it is where the window starts.
  const auto after = std::upper_bound(series.points.begin(), series.points.end(), start,
                                      [](std::int64_t t, const Point& p) { return t < p.time; });
  // With points at 6000, 7000 and 10000, now 10000 and window 1800, the start is 8200 and the
  // window begins at 7000. When every point is later than the start, the oldest kept point is used
  // instead. When every point is at or before the start, the newest point is returned and the
  // added money is 0.
  return after == series.points.begin() ? series.points.front() : *(after - 1);
}

// The series is never empty, so back() is always a stored point.
bool MarketMovement::Steam(const Series& series, std::size_t selection, std::int64_t now) const {
  const Point& last = series.points.back();
  const Point& start = WindowStart(series, now, settings_.steamWindow);
  const std::int32_t before = start.odds[selection];
  const std::int32_t after = last.odds[selection];
  // Odds of 0 mean the cell held none. They also rule out dividing by zero.
  if (before <= 0 || after <= 0) return false;
  const double shortening =
      100.0 * static_cast<double>(before - after) / static_cast<double>(before);
  const double rise = MarketShare(last.money, selection) - MarketShare(start.money, selection);
  return shortening >= settings_.steamShortening && rise >= settings_.steamShareRise;
}

std::int64_t MarketMovement::AddedWithin(std::string_view match, std::size_t selection,
                                         std::int64_t now, std::int64_t window) const {
  const Series* series = Find(match);
  // An unknown match or a selection out of range gives 0.
  if (series == nullptr || selection >= kSelectionCount) return 0;
  return series->points.back().money[selection] -
         WindowStart(*series, now, window).money[selection];
}

bool MarketMovement::Glance(std::string_view match, std::int64_t now, std::int64_t window,
                            MarketGlance& glance) const {
  const Series* series = Find(match);
  if (series == nullptr) return false;
  const Point& last = series->points.back();
  const Point& start = WindowStart(*series, now, window);
  glance.opening = series->opening;
  glance.odds = last.odds;
  glance.money = last.money;
  for (std::size_t i = 0; i < kSelectionCount; ++i)
    glance.added[i] = last.money[i] - start.money[i];
  return true;
}

SelectionMovement MarketMovement::Of(std::string_view match, std::size_t selection,
                                     std::int64_t now) const {
  SelectionMovement movement;
  const Series* series = Find(match);
  if (series == nullptr || selection >= kSelectionCount) return movement;
  const Point& last = series->points.back();
  movement.opening = series->opening[selection];
  movement.odds = last.odds[selection];
  if (movement.opening > 0 && movement.odds > 0) {
    // An opening of 2000 and odds of 1800 give a change of -10.0.
    movement.change = 100.0 * static_cast<double>(movement.odds - movement.opening) /
                      static_cast<double>(movement.opening);
  }
  // Repeated markets are not stored, so the previous point differs from the last one. With a
  // single point this stays 0.
  if (series->points.size() > 1) {
    movement.addedSincePrevious =
        last.money[selection] - series->points[series->points.size() - 2].money[selection];
  }
  // These windows are fixed at 900 and 3600 seconds whatever the settings. With a horizon shorter
  // than an hour, added60 counts from the oldest kept point.
  movement.added15 = last.money[selection] - WindowStart(*series, now, 15 * 60).money[selection];
  movement.added60 = last.money[selection] - WindowStart(*series, now, 60 * 60).money[selection];
  movement.steam = Steam(*series, selection, now);
  return movement;
}

std::vector<Mover> MarketMovement::Movers(std::int64_t now, std::int64_t window,
                                          std::size_t top) const {
  std::vector<Mover> movers;
  movers.reserve(matches_.size() * 2);
  for (const auto& [match, series] : matches_) {
    const Point& last = series.points.back();
    const Point& start = WindowStart(series, now, window);
    for (std::size_t i = 0; i < kSelectionCount; ++i) {
      const std::int64_t added = last.money[i] - start.money[i];
      const std::int32_t opening = series.opening[i];
      const std::int32_t odds = last.odds[i];
      const double change = opening > 0 && odds > 0 ? 100.0 * static_cast<double>(odds - opening) /
                                                          static_cast<double>(opening)
                                                    : 0.0;
      // Skips a selection whose money did not grow and whose odds did not move. The change is also
      // 0 when either the opening or the current odds are missing.
      if (added <= 0 && change == 0.0) continue;
      movers.push_back(Mover{match, i, added, opening, odds, change, false});
    }
  }
  // Sorts by added money (descending), then by absolute change (descending), then by match name,
  // then by selection. This is a total order, so ties always come out the same way.
  const auto before = [](const Mover& a, const Mover& b) {
    if (a.added != b.added) return a.added > b.added;
    const double ca = std::fabs(a.change), cb = std::fabs(b.change);
    if (ca != cb) return ca > cb;
    if (a.match != b.match) return a.match < b.match;
    return a.selection < b.selection;
  };
  const std::size_t count = std::min(top, movers.size());
  // Only the first `count` entries are put in order; the rest are cut by resize.
  std::partial_sort(movers.begin(), movers.begin() + static_cast<std::ptrdiff_t>(count),
                    movers.end(), before);
  movers.resize(count);
  // Steam is worked out only for the movers kept. Find cannot fail here, because each match comes
  // from matches_.
  for (Mover& mover : movers) mover.steam = Steam(*Find(mover.match), mover.selection, now);
  return movers;
}

}  // namespace zelko::history
