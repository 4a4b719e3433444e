#pragma once

#include <string>
#include <string_view>

#include "board/board_search.h"
#include "grid/grid_table.h"

namespace zelko::cli {

using zelko::FoldForSearch;  // the work board's search folds the names alike
using zelko::LeagueOf;

// The matches `zelko-cli watch` prints: all, or those that are live, of a league or of a team
// whose name holds the given text.
class WatchFilter {
 public:
  WatchFilter() = default;
  WatchFilter(bool live, std::string_view league, std::string_view team);

  bool Empty() const { return !live_ && league_.empty() && team_.empty(); }
  // Row `row` of a board (RX, RX2 or RX3: their first 97 columns are laid out alike).
  bool Matches(const GridTable& board, int row) const;

 private:
  bool live_ = false;
  std::string league_;  // folded
  std::string team_;    // folded
};

}  // namespace zelko::cli
