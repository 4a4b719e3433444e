// The terminal side of `zelko-cli watch`: the width it finds, the lines it clips, the board it
// lays out for that width and the matches its filter lets through.

#include "cli/terminal.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "cli/terminal_board.h"
#include "cli/watch.h"
#include "cli/watch_filter.h"
#include "grid/columns.h"

namespace zelko::cli {
namespace {

// ChooseColumns prefers a nonzero window width, then the columns text if the whole of it parses as
// a positive number within a limit, and otherwise 80. "90x", "-5", "0" and an eight-digit value
// are all rejected, while a window of 1 is taken as it is.
TEST(TerminalColumnsTest, TheWindowThenColumnsThen80) {
  struct Case {
    std::optional<std::size_t> window;
    const char* columns;
    std::size_t chosen;
  };
  const std::vector<Case> cases = {
      {120, "100", 120},      {std::nullopt, "100", 100},
      {0, "100", 100},        {0, nullptr, 80},
      {std::nullopt, "", 80}, {0, "wide", 80},
      {0, "-5", 80},          {0, "0", 80},
      {0, "90x", 80},         {0, "99999999", 80},
      {1, nullptr, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ChooseColumns(c.window, c.columns), c.chosen)
        << (c.window ? std::to_string(*c.window) : "none") << " / "
        << (c.columns ? c.columns : "unset");
  }
}

TEST(ClipTest, KeepsALineThatFitsAndCutsOneThatDoesNotWithAMark) {
  struct Case {
    std::string line;
    std::size_t width;
    std::string clipped;
  };
  // The ellipsis takes one column and trailing spaces before it are dropped. Wide characters count
  // two and are never split, a combining accent stays with its letter, and an escape is shown
  // whole or left out. Bells take no width and move to the end.
  const std::vector<Case> cases = {
      {"Goal 23  Alpha - Beta", 40, "Goal 23  Alpha - Beta"},
      {"abcdef", 6, "abcdef"},
      {"abcdefg", 6, "abcde\u2026"},
      {"abc   defg", 6, "abc\u2026"},  // no spaces before the mark
      {"東京東京", 5, "東京\u2026"},
      {"東京東京", 4, "東\u2026"},  // a wide character never hangs over the edge
      {"Jose\u0301 Mari\u0301a", 5, "Jose\u0301\u2026"},
      {"x\x1b[2J", 3, "x\u2026"},  // an escape whole or not at all
      {"\aAlert: a long line", 8, "Alert:\u2026\a"},
      {"Alert\a", 5, "Alert\a"},
      {"abc", 0, ""},
  };
  for (const Case& c : cases) {
    const std::string clipped = Clip(c.line, c.width);
    EXPECT_EQ(clipped, c.clipped) << c.line << " in " << c.width;
    // Bells are left out of the width check, since the clip gives them no column.
    std::string withoutBells = clipped;
    std::erase(withoutBells, '\a');
    EXPECT_LE(DisplayWidth(withoutBells), c.width) << c.line;
  }
}

TEST(FittedLinesTest, PassesWholeLinesOnEachClippedToTheWidth) {
  std::ostringstream target;
  // FittedLines wraps the target's streambuf and clips each finished line to 10 columns.
  FittedLines fitted(*target.rdbuf(), 10);
  std::ostream out(&fitted);
  out << "short\n"
      << "a line longer than ten" << std::flush;
  // A line is passed on when it ends, not when it is flushed.
  EXPECT_EQ(target.str(), "short\n");
  out << " columns\n\n";
  EXPECT_EQ(target.str(), "short\na line lo\u2026\n\n");
  // A new width applies to lines that end after the call. Cyrillic letters take one column each,
  // so a width of 4 leaves three letters and the mark.
  fitted.SetWidth(4);
  out << "Зенит - Спартак\n";
  EXPECT_EQ(target.str(), "short\na line lo\u2026\n\nЗен\u2026\n");
}

TEST(FittedLinesTest, ALineLeftOpenIsWrittenWhenTheBufferEnds) {
  std::ostringstream target;
  {
    FittedLines fitted(*target.rdbuf(), 5);
    std::ostream out(&fitted);
    out << "Stopped by a long reason";
  }
  // Destroying the buffer writes the unfinished line, clipped to 5 columns including the mark, and
  // ends it with a newline.
  EXPECT_EQ(target.str(), "Stop\u2026\n");
}

TEST(TerminalOutputTest, APipeGetsItsLinesUnchanged) {
  std::ostringstream target;
  int pipeEnds[2];
  ASSERT_EQ(::pipe(pipeEnds), 0);
  // The write end of a pipe is not a terminal, so TerminalOutput reports no width and no resize,
  // and passes lines through unclipped.
  TerminalOutput output(target, pipeEnds[1]);
  EXPECT_FALSE(output.Width());
  EXPECT_FALSE(output.Resize());
  output.Stream() << std::string(300, 'x') << '\n';
  EXPECT_EQ(target.str(), std::string(300, 'x') + "\n");
  ::close(pipeEnds[0]);
  ::close(pipeEnds[1]);
}

// A row with every text a terminal board shows as long as a feed may send it.
int LongRow(GridTable& rx2) {
  const int row = rx2.AddRow();
  for (int column = 0; column < rx2.ColumnCount(); ++column) {
    rx2.SetCellText(column, row, "東京 Yokohama F. Marinos U19 Reserves");
  }
  // The score and the league hint get long forms of their own; the hint ends with a clear-screen
  // escape.
  rx2.SetCellText(col::R_Score, row, "10:10 (5:5) extra time");
  rx2.SetCellHint(col::RFlag, row, "Japan. J1 League, second stage, relegation group \x1b[2J");
  return row;
}

TEST(TerminalBoardTest, NoLineIsWiderThanTheTerminalAndWiderOnesShowMore) {
  GridTable rx2("RX2", Rx2Columns());
  const int row = LongRow(rx2);
  std::vector<std::string> narrower;
  // Widths rise, so each board must keep every caption the narrower board had while it gains
  // space.
  for (const std::size_t width : {62u, 70u, 80u, 90u, 100u, 120u, 132u, 160u, 200u, 250u}) {
    const TerminalBoard board(width);
    EXPECT_LE(board.LineWidth(), width);
    EXPECT_LE(DisplayWidth(board.Header()), width) << width;
    EXPECT_LE(DisplayWidth(board.Line(rx2, row)), width) << width << ": " << board.Line(rx2, row);
    const std::vector<std::string> captions = board.Captions();
    EXPECT_GE(captions.size(), narrower.size()) << width;
    for (const std::string& caption : narrower) {
      EXPECT_NE(std::find(captions.begin(), captions.end(), caption), captions.end())
          << caption << " gone at " << width;
    }
    narrower = captions;
  }
}

TEST(TerminalBoardTest, EightyColumnsHoldTheMatchItsOddsAndVerdictsAndTwoHundredTheRest) {
  // At 80 columns the board keeps the match, its three odds and the two verdict columns, and fills
  // the width exactly.
  const std::vector<std::string> at80 = TerminalBoard(80).Captions();
  EXPECT_EQ(at80, (std::vector<std::string>{"Home", "Away", "Status", "Score", "Min", "1", "X", "2",
                                            "Bukm.", "People"}));
  const std::vector<std::string> at200 = TerminalBoard(200).Captions();
  for (const char* caption :
       {"Time", "League", "HT", "%", "Sum1", "SumX", "Sum2", "O2.5", "U2.5", "SumO2.5"}) {
    EXPECT_NE(std::find(at200.begin(), at200.end(), caption), at200.end()) << caption;
  }
  EXPECT_EQ(TerminalBoard(80).LineWidth(), 80u);
}

TEST(TerminalBoardTest, ShowsTheCellsUnderTheirCaptions) {
  GridTable rx2("RX2", Rx2Columns());
  const int row = rx2.AddRow();
  rx2.SetCellText(col::RTime, row, "15:00");
  rx2.SetCellHint(col::RFlag, row, "England. Premier League");
  rx2.SetCellText(col::RHome, row, "Alpha");
  rx2.SetCellText(col::RAway, row, "Beta");
  rx2.SetCellText(col::R_Status, row, "FINISH");
  rx2.SetCellText(col::R_Score, row, "2:0 (1:0)");
  rx2.SetCellText(col::R_Min, row, "15:00");
  rx2.SetCellText(col::R_1, row, "2.10");
  rx2.SetCellText(col::R_1S, row, "6000");
  rx2.SetCellText(col::R_X, row, "3.40");
  rx2.SetCellText(col::R_2, row, "4.20");
  rx2.SetCellText(col::Bet, row, "W1");
  rx2.SetCellText(col::Bet2, row, "O2.5");
  const TerminalBoard wide(200);
  const std::string header = wide.Header();
  const std::string line = wide.Line(rx2, row);
  // Every value starts where its caption does.
  const auto under = [&](const std::string& caption, const std::string& value) {
    const std::size_t at = header.find(caption);
    ASSERT_NE(at, std::string::npos) << caption;
    EXPECT_EQ(line.compare(at, value.size(), value), 0) << caption << " over " << line;
  };
  under("Time", "15:00");
  under("League", "England. Premier League");
  under("Home", "Alpha");
  under("Away", "Beta");
  // On a wide board the score splits: the full-time part sits under Score and the half-time part
  // under HT.
  under("Score", "2:0 ");
  under("HT", "(1:0)");
  under("Sum1", "6000");
  under("Bukm.", "W1");
  under("People", "O2.5");
  // Narrow, the half-time score is left out rather than cut.
  const std::string narrow = TerminalBoard(80).Line(rx2, row);
  // At 80 columns there is no HT column, so status, score and minute follow one another and no
  // part of the half-time score remains.
  EXPECT_NE(narrow.find("FINISH 2:0   15:00"), std::string::npos) << narrow;
  EXPECT_EQ(narrow.find("(1:0"), std::string::npos) << narrow;
}

TEST(FoldForSearchTest, AnyCaseOfAnyAlphabetAndNoAccents) {
  struct Case {
    std::string text;
    std::string folded;
  };
  // Folding lowers case in Latin, Cyrillic and Greek, and strips accents whether they are
  // precomposed or decomposed. It expands ß to ss, narrows full-width letters, drops the kana
  // sound mark, and leaves bytes that are not UTF-8 as they were.
  const std::vector<Case> cases = {
      {"Manchester UNITED", "manchester united"},
      {"ЗЕНИТ", "зенит"},
      {"Шахтёр", "шахтер"},
      {"München", "munchen"},
      {"Mu\u0308nchen", "munchen"},  // decomposed as typed on some keyboards
      {"STRAẞE", "strasse"},
      {"ΟΛΥΜΠΙΑΚΟΣ", "ολυμπιακοσ"},
      {"Ｊリーグ", "jリーク"},  // full-width letters as narrow ones, the sound mark gone too
      {"İstanbul", "istanbul"},
      {"Caf\xE9", "caf\xE9"},  // a byte that is not UTF-8 stays
      {"ABC\xFF", "abc\xFF"},
  };
  for (const Case& c : cases) EXPECT_EQ(FoldForSearch(c.text), c.folded) << c.text;
}

TEST(WatchFilterTest, LiveLeagueAndTeamNarrowTheRows) {
  GridTable rx2("RX2", Rx2Columns());
  struct Match {
    const char* status;
    const char* league;
    const char* home;
    const char* away;
  };
  // Status is read from R_Status, the league from the RFlag hint, and the teams from the home and
  // away cells.
  const std::vector<Match> matches = {
      {"LIVE", "England. Premier League", "Manchester United", "Chelsea"},
      {"SOON", "England. Championship", "Leeds United", "Norwich City"},
      {"LIVE", "Russia. Premier League", "Зенит", "Спартак Москва"},
      {"FINISH", "Germany. Bundesliga", "Bayern München", "Borussia Dortmund"},
  };
  for (const Match& m : matches) {
    const int row = rx2.AddRow();
    rx2.SetCellText(col::R_Status, row, m.status);
    rx2.SetCellHint(col::RFlag, row, m.league);
    rx2.SetCellText(col::RHome, row, m.home);
    rx2.SetCellText(col::RAway, row, m.away);
  }
  struct Case {
    WatchFilter filter;
    std::vector<int> rows;
  };
  // WatchFilter takes a live-only flag, a league text and a team text. Every part given must
  // match; texts are compared folded as substrings, and a team text matches either side.
  const std::vector<Case> cases = {
      {WatchFilter(), {0, 1, 2, 3}},
      {WatchFilter(true, "", ""), {0, 2}},
      {WatchFilter(false, "premier", ""), {0, 2}},
      {WatchFilter(false, "ENGLAND", ""), {0, 1}},
      {WatchFilter(false, "", "united"), {0, 1}},
      {WatchFilter(false, "", "СПАРТАК"), {2}},
      {WatchFilter(false, "", "munchen"), {3}},
      {WatchFilter(false, "", "dortmund"), {3}},  // the away side counts as well
      {WatchFilter(true, "england", "united"), {0}},
      {WatchFilter(true, "", "leeds"), {}},
      {WatchFilter(false, "", "Real Madrid"), {}},
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    std::vector<int> rows;
    for (int row = 0; row < rx2.RowCount(); ++row) {
      if (cases[i].filter.Matches(rx2, row)) rows.push_back(row);
    }
    EXPECT_EQ(rows, cases[i].rows) << "case " << i;
  }
  // Only a filter that asks for nothing is Empty.
  EXPECT_TRUE(WatchFilter().Empty());
  EXPECT_FALSE(WatchFilter(false, "", "x").Empty());
}

}  // namespace
}  // namespace zelko::cli
