#include "cli/watch_filter.h"

#include <utf8proc.h>

#include <cstdlib>
#include <memory>

#include "grid/columns.h"

namespace zelko::cli {

std::string FoldForSearch(std::string_view text) {
  utf8proc_uint8_t* folded = nullptr;
  const utf8proc_ssize_t length = utf8proc_map(
      reinterpret_cast<const utf8proc_uint8_t*>(text.data()),
      static_cast<utf8proc_ssize_t>(text.size()), &folded,
      static_cast<utf8proc_option_t>(UTF8PROC_STABLE | UTF8PROC_COMPAT | UTF8PROC_COMPOSE |
                                     UTF8PROC_CASEFOLD | UTF8PROC_STRIPMARK));
  const std::unique_ptr<utf8proc_uint8_t, decltype(&std::free)> owner(folded, &std::free);
  if (length >= 0) {
    return std::string(reinterpret_cast<const char*>(folded), static_cast<std::size_t>(length));
  }
  std::string lowered(text);
  for (char& c : lowered) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lowered;
}

std::string LeagueOf(const GridTable& board, int row) {
  // The flag cell keeps the feed's league name as its hint.
  return board.CellHint(col::RFlag, row);
}

WatchFilter::WatchFilter(bool live, std::string_view league, std::string_view team)
    : live_(live), league_(FoldForSearch(league)), team_(FoldForSearch(team)) {}

bool WatchFilter::Matches(const GridTable& board, int row) const {
  if (live_ && board.CellText(col::R_Status, row) != "LIVE") return false;
  if (!league_.empty() && FoldForSearch(LeagueOf(board, row)).find(league_) == std::string::npos) {
    return false;
  }
  if (!team_.empty() &&
      FoldForSearch(board.CellText(col::RHome, row)).find(team_) == std::string::npos &&
      FoldForSearch(board.CellText(col::RAway, row)).find(team_) == std::string::npos) {
    return false;
  }
  return true;
}

}  // namespace zelko::cli
