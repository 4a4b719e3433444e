// The work board's search and league choice on the real form, read through the twin's dump of
// RX2: they only leave cards out, and asking nothing gives the filter's board byte for byte.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/form_harness.h"
#include "app/main_form.h"
#include "cli/dump.h"
#include "grid/columns.h"

namespace zelko::cli {
namespace {

using testing::Answer;
using testing::Element;
using testing::FormHarness;

// Builds one today-feed card. fsum is the money figure the filter bar's threshold tests, the odds
// and s fields are the same on every card, and vr varies with the id so each card has its own
// time.
Element Match(const std::string& id, const std::string& status, const std::string& league,
              const std::string& home, const std::string& away, int money) {
  Element radar;
  radar.Add("fsum", std::to_string(money)).Add("f1", "50").Add("fx", "20").Add("f2", "30");
  radar.Add("fk1", "2.10").Add("fkx", "3.40").Add("fk2", "3.20").Add("last", "13:00");
  Element record;
  record.Add("status", status).Add("id", id).Add("day", "1").Add("liga", league);
  record.Add("my", "my" + id).Add("date", "10.12").Add("vr", "15:" + id);
  record.Add("home", home).Add("away", away).Add("score", "0:0");
  record.Add("s1", "5000>>6000>>2.10>>").Add("sx", "5000>>1000>>3.40>>");
  record.Add("s2", "5000>>2000>>3.20>>");
  record.Nested("radar", radar);
  return record;
}

class SearchDumpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Five cards in three leagues with three statuses; the Cyrillic cards show that search folds
    // case outside Latin as well.
    h.service.today = {Answer::Body(testing::Reply({
        Match("10", "SOON", "England. Premier League", "Arsenal", "Chelsea", 5000),
        Match("11", "LIVE", "England. Premier League", "Liverpool", "Everton", 9000),
        Match("12", "SOON", "Россия. Премьер-лига", "ЦСКА Москва", "Зенит", 7000),
        Match("13", "FINISH", "Россия. Премьер-лига", "Спартак", "Локомотив", 100),
        Match("14", "SOON", "Germany. Bundesliga", "Bayern Munich", "Greuther Furth", 16000),
    }))};
    // Only match 11 is in the live reply, at 1:0 in minute 23.
    h.service.live = {Answer::Body(
        testing::Reply({testing::LiveMatch("11", "Liverpool", "Everton", "1:0", "23")}))};
    h.Login();
    // All five cards reach RX2, the FINISH one included, so every later step can only remove
    // cards.
    ASSERT_EQ(h.form.RX2().RowCount(), 5);
  }
  // The grid dump plus the count label: what two boards must share to count as identical.
  std::string Board() { return JsonLine(GridJson(h.form.RX2())) + "\n" + h.form.count(); }
  std::vector<std::string> Homes() {
    std::vector<std::string> homes;
    for (int r = 0; r < h.form.RX2().RowCount(); ++r) {
      homes.push_back(h.form.RX2().CellText(col::RHome, r));
    }
    return homes;
  }

  FormHarness h;
};

TEST_F(SearchDumpTest, AnEmptySearchGivesTheFiltersBoardByteForByte) {
  const std::string filtered = Board();
  struct Step {
    const char* text;
    const char* league;
    std::vector<std::string> homes;
  };
  // Search ignores case and reads both sides ("зенит" finds an away team, "FURTH" finds Greuther
  // Furth). Blanks count as no search, and search and league must both match for a card to stay.
  const Step steps[] = {
      {"arsenal", "", {"Arsenal"}},
      {"", "", {"Arsenal", "Liverpool", "ЦСКА Москва", "Спартак", "Bayern Munich"}},
      {"зенит", "", {"ЦСКА Москва"}},
      {"   ", "", {"Arsenal", "Liverpool", "ЦСКА Москва", "Спартак", "Bayern Munich"}},
      {"", "Россия. Премьер-лига", {"ЦСКА Москва", "Спартак"}},
      {"FURTH", "Россия. Премьер-лига", {}},
      {"FURTH", "", {"Bayern Munich"}},
      {"", "", {"Arsenal", "Liverpool", "ЦСКА Москва", "Спартак", "Bayern Munich"}},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(std::string(step.text) + "|" + step.league);
    h.form.searchChange(step.text);
    h.form.leagueChange(step.league);
    EXPECT_EQ(Homes(), step.homes);
    EXPECT_EQ(h.form.count(), "Count: " + std::to_string(step.homes.size()));
    // Whenever all five cards are back, the dump must equal the one taken before any search.
    if (step.homes.size() == 5) {
      EXPECT_EQ(Board(), filtered);
    }
  }
  // None of the steps reported an error to the platform.
  EXPECT_TRUE(h.platform.errors.empty());
}

TEST_F(SearchDumpTest, TheFilterBarAndTheSearchNarrowTogether) {
  h.form.searchChange("e");  // every Latin card
  EXPECT_EQ(Homes(), (std::vector<std::string>{"Arsenal", "Liverpool", "Bayern Munich"}));
  h.form.StatusBoxClick(1);  // LIVE unticked
  EXPECT_EQ(Homes(), (std::vector<std::string>{"Arsenal", "Bayern Munich"}));
  // A threshold of 12000 keeps only Bayern Munich, whose card has 16000.
  h.form.filtrChange("12000");
  EXPECT_EQ(Homes(), (std::vector<std::string>{"Bayern Munich"}));
  // The search cleared: the board is what the filter bar alone makes of the day.
  h.form.searchChange("");
  const std::string searched = Board();
  // A second form gets the same replies and only the filter-bar steps. Its board must match byte
  // for byte, so the cleared search leaves nothing behind.
  FormHarness plain;
  plain.service.today = h.service.today;
  plain.service.live = h.service.live;
  plain.Login();
  plain.form.StatusBoxClick(1);
  plain.form.filtrChange("12000");
  EXPECT_EQ(searched, JsonLine(GridJson(plain.form.RX2())) + "\n" + plain.form.count());
}

TEST_F(SearchDumpTest, TheLeaguesAreCountedForTheSearchText) {
  using L = LeagueCount;
  // Leagues are listed in byte order of their names, each with the number of its cards.
  EXPECT_EQ(h.form.Leagues(), (std::vector<L>{{"England. Premier League", 2},
                                              {"Germany. Bundesliga", 1},
                                              {"Россия. Премьер-лига", 2}}));
  h.form.searchChange("l");  // Liverpool, Bayern Munich's Bundesliga
  EXPECT_EQ(h.form.Leagues(),
            (std::vector<L>{{"England. Premier League", 2}, {"Germany. Bundesliga", 1}}));
  // Counted before the choice of a league, which stays listed.
  h.form.searchChange("arsenal");
  h.form.leagueChange("Germany. Bundesliga");
  EXPECT_EQ(h.form.RX2().RowCount(), 0);
  // Counts follow the search text: only Arsenal's league keeps a card, and the chosen league stays
  // listed with 0.
  EXPECT_EQ(h.form.Leagues(),
            (std::vector<L>{{"England. Premier League", 1}, {"Germany. Bundesliga", 0}}));
  // Unticking a status box counts again.
  h.form.searchChange("");
  h.form.leagueChange("");
  h.form.StatusBoxClick(2);  // SOON unticked
  // With SOON unticked, only LIVE match 11 and FINISH match 13 remain, one per league, so Germany
  // drops out.
  EXPECT_EQ(h.form.Leagues(),
            (std::vector<L>{{"England. Premier League", 1}, {"Россия. Премьер-лига", 1}}));
}

TEST(SearchBeforeLoginTest, ASearchWithoutABoardTouchesNothing) {
  FormHarness h;
  h.form.FormCreate();
  h.form.searchChange("arsenal");
  h.form.leagueChange("England. Premier League");
  // With only FormCreate run, searching and choosing a league change nothing: there are no rows,
  // no leagues, and the count label is not recomputed.
  EXPECT_EQ(h.form.count(), "Count: 100");
  EXPECT_EQ(h.form.RX2().RowCount(), 0);
  EXPECT_TRUE(h.form.Leagues().empty());
}

}  // namespace
}  // namespace zelko::cli
