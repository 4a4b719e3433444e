#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "grid/grid_table.h"

namespace zelko::cli {

// The work board laid out for a terminal of a given width: the teams, the status, the score,
// the minute, the 1X2 odds and the two verdicts first, then, as the width allows, the kick-off,
// the money, the half-time score, the league, the over/under 2.5 odds, the shares and the
// over/under money; what is left widens the team and league names. A line never takes more
// than the width, unless the width is below what the first columns need.
class TerminalBoard {
 public:
  explicit TerminalBoard(std::size_t width);

  std::string Header() const;
  std::string Line(const GridTable& rx2, int row) const;
  // The columns a line takes.
  std::size_t LineWidth() const;
  // The captions of the columns shown, in order.
  std::vector<std::string> Captions() const;

  // What a column shows of the row.
  enum class Part : unsigned char {
    kText,       // the cell's text
    kFirstWord,  // the text up to its first space: "2:0" of "2:0 (1:0)"
    kRest,       // the text after its first space: "(1:0)"
    kLeague,     // the league, the flag cell's hint
  };
  struct Column {
    const char* caption;
    int cell;
    Part part;
    std::size_t width;   // the least it takes
    std::size_t widest;  // the most it takes when there is room (as `width` for a fixed one)
    int group;           // 0 always shown; higher groups come in order as the width allows
  };

 private:
  std::vector<Column> columns_;
};

}  // namespace zelko::cli
