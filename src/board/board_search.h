#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "grid/grid_table.h"

namespace zelko {

// Finding cards on the work board: a search text matched against the teams and the league, and
// a choice of one league. Nothing here writes a cell; it only leaves cards out.

// A text as the search compares it: case folded the Unicode way (Latin, Cyrillic, Greek alike),
// compatibility forms unified and accents taken off, every kind of space made one plain space.
// "MÜLLER", "Müller" and "muller" fold alike, as do "ЦСКА" and "цска", "Ёлки" and "елки". Bytes
// that are not UTF-8 are kept, ASCII letters lower-cased.
std::string FoldForSearch(std::string_view utf8);

// What the search box and the league list ask of the work board.
struct BoardSearch {
  std::string text;    // as typed
  std::string league;  // a league text exactly as the cards carry it; empty for every league

  // Nothing asked (an empty or blank text, every league): the board stays as the filter made it.
  bool Empty() const;
};

// A search text taken apart once, for matching many cards.
class SearchWords {
 public:
  explicit SearchWords(std::string_view text);
  bool Empty() const { return words_.empty(); }
  // Every word of the text is found, as a part of a word or more, in the home team, the away
  // team or the league of card `row`; any card matches an empty text.
  bool Match(const GridTable& board, int row) const;

 private:
  std::vector<std::string> words_;
};

// The league of card `row` (the hint of its flag cell).
std::string LeagueOf(const GridTable& board, int row);

struct LeagueCount {
  std::string league;
  int cards = 0;
  bool operator==(const LeagueCount&) const = default;
};

// The leagues of the board's cards that match `text`, each with its number of such cards, in
// the alphabetical order of their folded names. `keep` (the league chosen now), when not empty,
// is listed even when no card has it, with 0.
std::vector<LeagueCount> CountLeagues(const GridTable& board, std::string_view text,
                                      std::string_view keep = {});

// Leaves on the work board only the cards that match the search, in their order, and sets the
// count label to what is left. With nothing asked the board and the label are not touched.
void NarrowBoard(GridTable& rx2, const BoardSearch& search, std::string& countLabel);

}  // namespace zelko
