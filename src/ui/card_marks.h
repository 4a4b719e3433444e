#pragma once

#include <QColor>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <string_view>

#include "grid/grid_table.h"
#include "history/movement.h"

namespace zelko::ui {

// An odds cell's arrow: its odds against the opening.
enum class OddsMove : std::int8_t { None, Shortened, Drifted };

// Odds that moved this many percent from the opening, either way, get an arrow.
inline constexpr int kArrowPercent = 3;
// The badge: money added to a match over this window ...
inline constexpr std::int64_t kBadgeWindow = 15 * 60;
// ... when it is at least this many dollars (a StrangeBet's least stake) ...
inline constexpr std::int64_t kBadgeLeast = 1000;
// ... and at least this many percent of the money the match held when the window opened.
inline constexpr int kBadgeShare = 10;

// Exact on the odds' thousandths, so that 3 % is an arrow and 2.99 % is none; no arrow without
// both odds.
OddsMove OddsMoveOf(std::int32_t opening, std::int32_t odds);
// Whether `added` over the window is worth a badge, for a match that held `before` when the
// window opened.
bool NotableMoney(std::int64_t added, std::int64_t before);

QColor ArrowColour(OddsMove move);
QColor BadgeColour();
QColor BadgeTextColour();

// What a card shows of its market's movement.
struct CardMarks {
  std::array<OddsMove, history::kSelectionCount> arrows{};
  std::int64_t badge = 0;        // money added over the badge's window; 0: no badge
  std::int64_t badgeBefore = 0;  // what the match held when the window opened
  bool Any() const {
    if (badge > 0) return true;
    for (const OddsMove move : arrows) {
      if (move != OddsMove::None) return true;
    }
    return false;
  }
};

// The marks of a match at `now`; none for a match the movement never saw.
CardMarks MarksOf(const history::MarketMovement& movement, std::string_view match,
                  std::int64_t now);

// What the cards read besides their own grid: the markets' movement, the live centre's table
// (for the statistics of a live match) and the wall clock. Any may be missing.
struct CardSources {
  const history::MarketMovement* movement = nullptr;
  const GridTable* liveGrid = nullptr;
  std::function<std::int64_t()> clock;  // seconds since the epoch; the system's when empty

  std::int64_t Now() const;
};

// What a board cell's tooltip adds from the sources: an odds cell the movement of its
// selection, a live match's score its statistics; empty for any other cell.
QString SourcesTooltip(const CardSources& sources, const GridTable& board, int column, int row);

}  // namespace zelko::ui
