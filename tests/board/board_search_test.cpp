/*
 * Tests the board search: FoldForSearch's folding of case and accents, when a BoardSearch counts
 * as empty, how SearchWords matches cards, how leagues are counted, and how NarrowBoard cuts the
 * work board. The fixture puts the same eight cards on RX and RX2, with each league held only as
 * the hint of the flag cell. Before each narrowing case, ApplyBoardFilter rebuilds RX2 from RX, so
 * every case starts from the full board. The count label is passed by reference and checked after
 * every call.
 */
#include "board/board_search.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/board_filter.h"
#include "board_fixtures.h"
#include "grid/columns.h"

namespace zelko {
namespace {

using testing::Boards;
using testing::ColumnTexts;

// Each input is paired with its expected folded form, and the input is printed on failure.
// "Straße" shows that one letter can fold to two.
TEST(FoldForSearchTest, FoldsCaseAndAccentsInEveryAlphabet) {
  struct Case {
    const char* text;
    const char* folded;
  };
  const Case cases[] = {
      {"Arsenal", "arsenal"},
      {"ARSENAL London", "arsenal london"},
      {"Müller", "muller"},
      {"MÜLLER", "muller"},
      {"Atlético Madrid", "atletico madrid"},
      {"SÃO PAULO", "sao paulo"},
      {"Straße", "strasse"},
      {"İstanbul Başakşehir", "istanbul basaksehir"},
      {"Łódź", "łodz"},  // the stroke is part of the letter, not an accent
      {"ЦСКА Москва", "цска москва"},
      {"Ёлки", "елки"},
      {"Ολυμπιακός", "ολυμπιακοσ"},  // the final sigma folds as any sigma
      {"ＦＣ Tokyo", "fc tokyo"},    // full-width letters as their plain forms
      {"Dinamo\u00a0Zagreb", "dinamo zagreb"},
      {"", ""},
      // Not UTF-8: kept byte for byte, ASCII letters lowered.
      {"\xc0\xc1Z", "\xc0\xc1z"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FoldForSearch(c.text), c.folded) << c.text;
  }
}

// A text of only spaces and tabs counts as nothing asked, but a chosen league alone makes the
// search non-empty.
TEST(BoardSearchTest, EmptyMeansNothingAsked) {
  EXPECT_TRUE((BoardSearch{"", ""}).Empty());
  EXPECT_TRUE((BoardSearch{"  \t ", ""}).Empty());
  EXPECT_FALSE((BoardSearch{"a", ""}).Empty());
  EXPECT_FALSE((BoardSearch{"", "England. Premier League"}).Empty());
}

class BoardSearchBoardTest : public ::testing::Test {
 protected:
  // The order of these calls is the board order that every expected ID list follows. The "none"
  // card has an empty league, which CountLeagues lists under "".
  void SetUp() override {
    Add("ars", "Arsenal", "Chelsea", "England. Premier League");
    Add("liv", "Liverpool", "Everton", "England. Premier League");
    Add("lee", "Leeds", "Sunderland", "England. Championship");
    Add("cska", "ЦСКА Москва", "Зенит", "Россия. Премьер-лига");
    Add("spa", "Спартак", "Локомотив", "Россия. Премьер-лига");
    Add("bay", "Bayern München", "Greuther Fürth", "Germany. Bundesliga");
    Add("atl", "Atlético Madrid", "Sevilla", "Spain. La Liga");
    Add("none", "Home", "Away", "");
  }
  // Writes one SOON card with identical cells to both boards. Since the league is stored only as
  // the RFlag hint, league words such as "england" can only match through that hint.
  void Add(const std::string& id, const std::string& home, const std::string& away,
           const std::string& league) {
    for (GridTable* board : {&boards.rx, &boards.rx2}) {
      const int r = board->AddRow();
      board->SetCellText(col::RId, r, id);
      board->SetCellText(col::RHome, r, home);
      board->SetCellText(col::RAway, r, away);
      board->SetCellText(col::R_Status, r, "SOON");
      board->SetCellHint(col::RFlag, r, league);
    }
  }
  // Builds SearchWords once and returns the IDs of the RX2 rows it matches, in board order,
  // without changing the board.
  std::vector<std::string> Matching(const std::string& text) const {
    const SearchWords words(text);
    std::vector<std::string> ids;
    for (int r = 0; r < boards.rx2.RowCount(); ++r) {
      if (words.Match(boards.rx2, r)) ids.push_back(boards.rx2.CellText(col::RId, r));
    }
    return ids;
  }

  Boards boards;
  // Starts as "Count: 100" so a test can tell whether NarrowBoard rewrote the label.
  std::string count = "Count: 100";
};

// The text is split into words, and every word must appear in the home team, away team or league.
// For example, "arsenal liverpool" finds nothing because no card has both. "muenchen" misses
// "München" because ü folds to u, not to "ue".
TEST_F(BoardSearchBoardTest, TextMatchesTeamsAndLeaguesAsTyped) {
  struct Case {
    const char* text;
    std::vector<std::string> ids;
  };
  const std::vector<std::string> all{"ars", "liv", "lee", "cska", "spa", "bay", "atl", "none"};
  const Case cases[] = {
      {"", all},
      {"   ", all},
      {"arsenal", {"ars"}},
      {"ARS", {"ars"}},
      {"chel", {"ars"}},                   // the away team
      {"england", {"ars", "liv", "lee"}},  // the league
      {"premier", {"ars", "liv"}},         // Latin letters do not find Cyrillic ones
      {"premier league", {"ars", "liv"}},  // every word must be found
      {"england arsenal", {"ars"}},
      {"arsenal chelsea", {"ars"}},
      {"arsenal liverpool", {}},
      {"цска", {"cska"}},
      {"ЦСКА", {"cska"}},
      {"зЕнИт", {"cska"}},
      {"россия", {"cska", "spa"}},
      {"премьер-лига", {"cska", "spa"}},
      {"muenchen", {}},
      {"munchen", {"bay"}},
      {"MÜNCHEN", {"bay"}},
      {"furth", {"bay"}},
      {"atletico", {"atl"}},
      {"Atlético", {"atl"}},
      {"liga", {"bay", "atl"}},
      {"лига", {"cska", "spa"}},
      {"xyz", {}},
      {"e", {"ars", "liv", "lee", "bay", "atl", "none"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Matching(c.text), c.ids) << c.text;
  }
}

// Leagues come back in ascending order of their text, with the empty league first and Cyrillic
// last, each with its number of matching cards. A league with no match is left out unless it is
// the chosen one, which then appears with 0.
TEST_F(BoardSearchBoardTest, LeaguesAreCountedForTheSearchText) {
  using L = LeagueCount;
  EXPECT_EQ(CountLeagues(boards.rx2, ""), (std::vector<L>{{"", 1},
                                                          {"England. Championship", 1},
                                                          {"England. Premier League", 2},
                                                          {"Germany. Bundesliga", 1},
                                                          {"Spain. La Liga", 1},
                                                          {"Россия. Премьер-лига", 2}}));
  EXPECT_EQ(CountLeagues(boards.rx2, "premier"), (std::vector<L>{{"England. Premier League", 2}}));
  EXPECT_EQ(CountLeagues(boards.rx2, "спартак"), (std::vector<L>{{"Россия. Премьер-лига", 1}}));
  // The league chosen stays listed when the text leaves none of its cards.
  EXPECT_EQ(CountLeagues(boards.rx2, "спартак", "Spain. La Liga"),
            (std::vector<L>{{"Spain. La Liga", 0}, {"Россия. Премьер-лига", 1}}));
  EXPECT_EQ(CountLeagues(boards.rx2, "xyz"), std::vector<L>{});
}

TEST_F(BoardSearchBoardTest, NarrowingKeepsTheMatchingCardsInOrder) {
  struct Case {
    BoardSearch search;
    std::vector<std::string> ids;
  };
  const Case cases[] = {
      {{"premier", ""}, {"ars", "liv"}},
      {{"a", ""}, {"ars", "liv", "lee", "bay", "atl", "none"}},  // a run out in the middle
      {{"спартак", ""}, {"spa"}},
      {{"", "Россия. Премьер-лига"}, {"cska", "spa"}},
      {{"зенит", "Россия. Премьер-лига"}, {"cska"}},
      {{"arsenal", "Россия. Премьер-лига"}, {}},
      // A league is chosen exactly as the cards carry it.
      {{"", "россия. премьер-лига"}, {}},
      {{"", "England"}, {}},
      {{"e", "England. Premier League"}, {"ars", "liv"}},
  };
  for (const Case& c : cases) {
    // The filter resets RX2 from RX before each case, so narrowing never starts from the previous
    // case's result.
    ApplyBoardFilter(boards.rx, boards.rx2, StatusBoxes{}, "0", count);
    NarrowBoard(boards.rx2, c.search, count);
    EXPECT_EQ(ColumnTexts(boards.rx2, col::RId), c.ids) << c.search.text << c.search.league;
    EXPECT_EQ(count, "Count: " + std::to_string(c.ids.size()));
    for (int r = 0; r < boards.rx2.RowCount(); ++r) {
      // A card keeps its own cells, and the board finds it by its ID.
      const std::string id = boards.rx2.CellText(col::RId, r);
      EXPECT_EQ(boards.rx2.RowsWithId(id), std::vector<int>{r});
      EXPECT_EQ(boards.rx2.CellText(col::RHome, r),
                boards.rx.CellText(col::RHome, boards.rx.FirstRowWithId(id)));
      EXPECT_EQ(boards.rx2.CellText(col::BetLabel, r), "Bukm.  | People");
    }
  }
}

// With nothing asked, NarrowBoard returns without rebuilding the board. The label stays at 100,
// all eight rows remain, and the "63" written by hand into row 2 survives.
TEST_F(BoardSearchBoardTest, NothingAskedLeavesTheBoardAndLabelUntouched) {
  for (const BoardSearch& search : {BoardSearch{"", ""}, BoardSearch{" ", ""}}) {
    count = "Count: 100";
    boards.rx2.SetCellText(col::R_Min, 2, "63");
    NarrowBoard(boards.rx2, search, count);
    EXPECT_EQ(count, "Count: 100");
    EXPECT_EQ(boards.rx2.RowCount(), 8);
    EXPECT_EQ(boards.rx2.CellText(col::R_Min, 2), "63");
  }
}

}  // namespace
}  // namespace zelko
