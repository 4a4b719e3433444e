#include "cli/terminal_board.h"

#include <algorithm>
#include <array>
#include <iterator>

#include "cli/watch.h"
#include "cli/watch_filter.h"
#include "grid/columns.h"

namespace zelko::cli {

namespace {

using Part = TerminalBoard::Part;
using Column = TerminalBoard::Column;

// Every column a terminal board may show, in the order they stand on a line. The groups give
// the order in which they come as the terminal widens: the teams, the state of the match, the
// odds and verdicts fit 80 columns; the rest follows by what a person looks at next.
constexpr std::array<Column, 22> kColumns{{
    {"Time", col::RTime, Part::kText, 5, 5, 3},
    {"League", col::RFlag, Part::kLeague, 10, 28, 6},
    {"Home", col::RHome, Part::kText, 8, 24, 0},
    {"Away", col::RAway, Part::kText, 8, 24, 0},
    {"Status", col::R_Status, Part::kText, 6, 6, 0},
    {"Score", col::R_Score, Part::kFirstWord, 5, 5, 0},
    {"HT", col::R_Score, Part::kRest, 5, 5, 5},
    {"Min", col::R_Min, Part::kText, 5, 5, 0},
    {"1", col::R_1, Part::kText, 5, 5, 1},
    {"%", col::R_1Pr, Part::kText, 3, 3, 8},
    {"Sum1", col::R_1S, Part::kText, 7, 7, 4},
    {"X", col::R_X, Part::kText, 5, 5, 1},
    {"%", col::R_XPr, Part::kText, 3, 3, 8},
    {"SumX", col::R_XS, Part::kText, 7, 7, 4},
    {"2", col::R_2, Part::kText, 5, 5, 1},
    {"%", col::R_2Pr, Part::kText, 3, 3, 8},
    {"Sum2", col::R_2S, Part::kText, 7, 7, 4},
    {"O2.5", col::R_25, Part::kText, 5, 5, 7},
    {"U2.5", col::R_U25, Part::kText, 5, 5, 7},
    {"SumO2.5", col::R_25S, Part::kText, 7, 7, 9},
    {"Bukm.", col::Bet, Part::kText, 5, 5, 2},
    {"People", col::Bet2, Part::kText, 6, 6, 2},
}};

constexpr int kLastGroup = 9;
// From this group on a group comes only when the team names keep kComfortableTeam columns
// each: a name cut to a few letters helps less than any later column.
constexpr int kFirstExtraGroup = 3;
constexpr std::size_t kComfortableTeam = 14;

// The columns of `columns` a line of `columns` takes, one space between two.
std::size_t Width(const std::vector<Column>& columns) {
  std::size_t width = columns.empty() ? 0 : columns.size() - 1;
  for (const Column& column : columns) width += column.width;
  return width;
}

std::string PartOf(const GridTable& rx2, int row, const Column& column) {
  if (column.part == Part::kLeague) return LeagueOf(rx2, row);
  const std::string text = rx2.CellText(column.cell, row);
  const std::size_t space = text.find(' ');
  switch (column.part) {
    case Part::kFirstWord:
      return text.substr(0, space);
    case Part::kRest:
      return space == std::string::npos ? std::string() : text.substr(space + 1);
    default:
      return text;
  }
}

// The cells of a line, each fitted to its column, one space between two, nothing after the
// last.
template <typename TextOf>
std::string Join(const std::vector<Column>& columns, TextOf&& textOf) {
  std::string line;
  for (std::size_t i = 0; i < columns.size(); ++i) {
    if (i > 0) line += ' ';
    line += Fit(textOf(columns[i]), columns[i].width);
  }
  line.erase(line.find_last_not_of(' ') + 1);
  return line;
}

}  // namespace

TerminalBoard::TerminalBoard(std::size_t width) {
  // Whole groups, in order, while they fit; a later group never jumps one that did not.
  int shownUpTo = 0;
  for (int group = 1; group <= kLastGroup; ++group) {
    std::vector<Column> trial;
    std::copy_if(kColumns.begin(), kColumns.end(), std::back_inserter(trial),
                 [group](const Column& column) { return column.group <= group; });
    std::size_t needed = Width(trial);
    if (group >= kFirstExtraGroup) {
      for (const Column& column : trial) {
        if (column.cell == col::RHome || column.cell == col::RAway) {
          needed += kComfortableTeam - column.width;
        }
      }
    }
    if (needed > width) break;
    shownUpTo = group;
  }
  std::copy_if(kColumns.begin(), kColumns.end(), std::back_inserter(columns_),
               [shownUpTo](const Column& column) { return column.group <= shownUpTo; });
  // What is left widens the names a column at a time, the teams before the league.
  std::size_t spare = width > Width(columns_) ? width - Width(columns_) : 0;
  const auto widen = [&](auto&& which) {
    for (bool grew = true; spare > 0 && grew;) {
      grew = false;
      for (Column& column : columns_) {
        if (spare == 0 || column.width >= column.widest || !which(column)) continue;
        ++column.width;
        --spare;
        grew = true;
      }
    }
  };
  widen([](const Column& c) { return c.cell == col::RHome || c.cell == col::RAway; });
  widen([](const Column& c) { return c.part == Part::kLeague; });
}

std::string TerminalBoard::Header() const {
  return Join(columns_, [](const Column& column) { return std::string(column.caption); });
}

std::string TerminalBoard::Line(const GridTable& rx2, int row) const {
  return Join(columns_, [&](const Column& column) { return PartOf(rx2, row, column); });
}

std::size_t TerminalBoard::LineWidth() const {
  return Width(columns_);
}

std::vector<std::string> TerminalBoard::Captions() const {
  std::vector<std::string> captions;
  captions.reserve(columns_.size());
  for (const Column& column : columns_) captions.emplace_back(column.caption);
  return captions;
}

}  // namespace zelko::cli
