#pragma once

#include <string>
#include <string_view>

#include "grid/grid_table.h"

namespace zelko::cli {

// A text as it is compared when searched for: case folded, compatibility forms and accents
// taken away ("Ⅻ" as "xii", "München" as "munchen"), so that what a person types finds a name
// in any case of any alphabet. Bytes that are not UTF-8 are kept as they are, ASCII lowered.
std::string FoldForSearch(std::string_view text);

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

// The league of a board row, as the feed names it ("England. Premier League").
std::string LeagueOf(const GridTable& board, int row);

}  // namespace zelko::cli
