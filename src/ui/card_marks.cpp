/*
 * Works out what a card shows of its market's movement, and the tooltips that come from outside
 * the board. Each selection gets an arrow when its odds moved at least kArrowPercent from the
 * opening. A money badge appears when the money added over the last kBadgeWindow seconds is large
 * both in dollars and against what the match held before. SourcesTooltip gives odds cells their
 * selection's movement and a live match's score its statistics.
 */
#include "ui/card_marks.h"

#include <QDateTime>

#include "grid/colors.h"
#include "grid/columns.h"
#include "ui/color_map.h"
#include "ui/tooltips.h"

namespace zelko::ui {

OddsMove OddsMoveOf(std::int32_t opening, std::int32_t odds) {
  if (opening <= 0 || odds <= 0) return OddsMove::None;
  // The arithmetic is done in 64 bits, so multiplying by 100 cannot overflow. Example: opening
  // 2000 and odds 1940 give moved -60 and least 6000; -6000 <= -6000, so Shortened. Odds of 1941
  // give -5900, which is no arrow.
  const std::int64_t moved = static_cast<std::int64_t>(odds) - opening;
  const std::int64_t least = static_cast<std::int64_t>(opening) * kArrowPercent;
  if (moved * 100 <= -least) return OddsMove::Shortened;
  if (moved * 100 >= least) return OddsMove::Drifted;
  return OddsMove::None;
}

bool NotableMoney(std::int64_t added, std::int64_t before) {
  // Example: 1000 added to a match that held 10000 gives 100000 >= 100000, which is a badge; 999
  // added is never one.
  return added >= kBadgeLeast && added * 100 >= before * kBadgeShare;
}

QColor ArrowColour(OddsMove move) {
  return ToQColor(move == OddsMove::Shortened ? colors::kGreen : colors::kRed);
}

QColor BadgeColour() {
  return ToQColor(colors::kNavy);
}

QColor BadgeTextColour() {
  return ToQColor(colors::kWhite);
}

CardMarks MarksOf(const history::MarketMovement& movement, std::string_view match,
                  std::int64_t now) {
  CardMarks marks;
  history::MarketGlance glance;
  if (match.empty() || !movement.Glance(match, now, kBadgeWindow, glance)) return marks;
  std::int64_t added = 0;
  std::int64_t held = 0;
  for (std::size_t i = 0; i < history::kSelectionCount; ++i) {
    marks.arrows[i] = OddsMoveOf(glance.opening[i], glance.odds[i]);
    // Money taken out (a cancelled bet, a corrected figure) is no money added.
    if (glance.added[i] > 0) added += glance.added[i];
    // Money is summed as it stands now, so held minus the positive additions is what the match
    // held when the window opened.
    held += glance.money[i];
  }
  const std::int64_t before = held - added;
  if (NotableMoney(added, before)) {
    marks.badge = added;
    marks.badgeBefore = before;
  }
  return marks;
}

QString SourcesTooltip(const CardSources& sources, const GridTable& board, int column, int row) {
  if (row < 0 || row >= board.RowCount()) return {};
  const std::string_view id = board.TextView(col::RId, row);
  if (sources.movement != nullptr && column >= col::MarketFirst && column <= col::MarketLast &&
      (column - col::MarketFirst) % 3 == 0) {
    const auto selection = static_cast<std::size_t>((column - col::MarketFirst) / 3);
    return MovementTip(sources.movement->Of(id, selection, sources.Now()),
                       QString::fromLatin1(kSelections[selection].name));
  }
  // The score cell shows statistics only while the board row's status is exactly "LIVE".
  if (sources.liveGrid != nullptr && column == col::R_Score &&
      board.TextView(col::R_Status, row) == "LIVE") {
    return LiveStatisticsTip(*sources.liveGrid, sources.liveGrid->LastRowWithId(id));
  }
  return {};
}

std::int64_t CardSources::Now() const {
  // An empty clock falls back to the system's time in seconds since the epoch.
  return clock ? clock() : QDateTime::currentSecsSinceEpoch();
}

}  // namespace zelko::ui
