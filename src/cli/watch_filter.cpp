/*
 * Decides whether a board row passes the watch filter: each criterion that is set must hold, and
 * league and team texts match as substrings of the folded names, so a default filter passes every
 * row.
 */
#include "cli/watch_filter.h"

#include "grid/columns.h"

namespace zelko::cli {

WatchFilter::WatchFilter(bool live, std::string_view league, std::string_view team)
    : live_(live), league_(FoldForSearch(league)), team_(FoldForSearch(team)) {}

bool WatchFilter::Matches(const GridTable& board, int row) const {
  if (live_ && board.CellText(col::R_Status, row) != "LIVE") return false;
  if (!league_.empty() && FoldForSearch(LeagueOf(board, row)).find(league_) == std::string::npos) {
    return false;
  }
  // A team passes when either the home or the away name holds it.
  if (!team_.empty() &&
      FoldForSearch(board.CellText(col::RHome, row)).find(team_) == std::string::npos &&
      FoldForSearch(board.CellText(col::RAway, row)).find(team_) == std::string::npos) {
    return false;
  }
  return true;
}

}  // namespace zelko::cli
