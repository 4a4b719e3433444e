/*
 * Checks how the work board rx2 is rebuilt from the main board rx. It covers which rows pass a
 * money threshold and the four status boxes, and which cells, labels and index entries each card
 * gets. It also checks that a rebuild reusing a memo of earlier rebuilds matches a board built
 * afresh from the same rows. The fixture filters the way the window does: it passes one
 * BoardFilterMemo and one count string across calls, so state carries over from one Filter call to
 * the next. The last tests cover the column views, which switch the visibility of a range of
 * columns, and SortBoard's keys, sort directions and index.
 */
#include "board/board_filter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board_fixtures.h"
#include "grid/board_copy.h"
#include "grid/colors.h"
#include "grid/columns.h"
#include "grid/row_memo.h"

namespace zelko {
namespace {

using testing::Boards;
using testing::ColumnTexts;

class BoardFilterTest : public ::testing::Test {
 protected:
  // An RX row with its ID, status and the money of W1 (X and W2 hold `rest` each).
  int AddMatch(const std::string& id, const std::string& status, const std::string& w1,
               const std::string& rest = "0") {
    const int r = boards.rx.AddRow();
    boards.rx.SetCellText(col::RId, r, id);
    boards.rx.SetCellText(col::R_Status, r, status);
    boards.rx.SetCellText(col::R_1S, r, w1);
    boards.rx.SetCellText(col::R_XS, r, rest);
    boards.rx.SetCellText(col::R_2S, r, rest);
    return r;
  }
  // As the window filters: with the memo of its last rebuilds.
  void Filter(const std::string& threshold, StatusBoxes boxes = {}) {
    ApplyBoardFilter(boards.rx, boards.rx2, boxes, threshold, count, memo);
  }
  std::vector<std::string> Ids() const { return ColumnTexts(boards.rx2, col::RId); }

  Boards boards;
  BoardFilterMemo memo;
  // Seeded with a fixed value, so a test can see whether the filter rewrote it.
  std::string count = "Count: 100";
};

// With no rows in rx, the filter leaves rx2 and the count exactly as they were, even a card that
// rx never held.
TEST_F(BoardFilterTest, EmptyMainBoardChangesNothing) {
  boards.rx2.SetCellText(col::RId, boards.rx2.AddRow(), "kept");
  Filter("0");
  EXPECT_EQ(Ids(), std::vector<std::string>{"kept"});
  EXPECT_EQ(count, "Count: 100");
}

TEST_F(BoardFilterTest, MoneyThreshold) {
  // The trailing numbers are the sums the filter uses. Text that is not a whole number, such as
  // 1000.5 or lots, adds 0.
  AddMatch("exact", "SOON", "800", "100");  // 1000
  AddMatch("below", "SOON", "799", "100");  // 999
  AddMatch("fraction", "SOON", "1000.5");   // 0
  AddMatch("text", "SOON", "lots", "600");  // 1200
  struct Case {
    const char* threshold;
    std::vector<std::string> ids;
  };
  // The threshold is inclusive: 1000 keeps the row whose sum is exactly 1000. An empty or
  // non-numeric threshold keeps every row, so it reads as 0. 1201 is above every sum, so nothing
  // passes and the count reads Count: 0.
  const Case cases[] = {
      {"1000", {"exact", "text"}},
      {"999", {"exact", "below", "text"}},
      {"", {"exact", "below", "fraction", "text"}},
      {"abc", {"exact", "below", "fraction", "text"}},
      {"1201", {}},
  };
  for (const Case& c : cases) {
    Filter(c.threshold);
    EXPECT_EQ(Ids(), c.ids) << c.threshold;
    EXPECT_EQ(count, "Count: " + std::to_string(c.ids.size()));
  }
}

TEST_F(BoardFilterTest, StatusBoxes) {
  // The lower-case live and the empty status match no box, so they never reach rx2, whatever the
  // boxes say.
  for (const char* status : {"LIVE", "SOON", "FINISH", "CANCEL", "live", ""}) {
    AddMatch(std::string("id-") + status, status, "0");
  }
  struct Case {
    StatusBoxes boxes;
    std::vector<std::string> ids;
  };
  // Each box is cleared in turn, in the order LIVE, SOON, FINISH, CANCEL. The last case turns all
  // boxes on again to show that dropped rows come back.
  const Case cases[] = {
      {{true, true, true, true}, {"id-LIVE", "id-SOON", "id-FINISH", "id-CANCEL"}},
      {{false, true, true, true}, {"id-SOON", "id-FINISH", "id-CANCEL"}},
      {{true, false, true, true}, {"id-LIVE", "id-FINISH", "id-CANCEL"}},
      {{true, true, false, true}, {"id-LIVE", "id-SOON", "id-CANCEL"}},
      {{true, true, true, false}, {"id-LIVE", "id-SOON", "id-FINISH"}},
      {{true, true, true, true}, {"id-LIVE", "id-SOON", "id-FINISH", "id-CANCEL"}},
  };
  for (const Case& c : cases) {
    Filter("0", c.boxes);
    EXPECT_EQ(Ids(), c.ids);
    EXPECT_EQ(count, "Count: " + std::to_string(c.ids.size()));
  }
}

TEST_F(BoardFilterTest, CopiesCellsAndWritesTheLabels) {
  const int r = AddMatch("7", "SOON", "10");
  GridTable& rx = boards.rx;
  rx.SetCellChecked(col::RCh, r, true);
  rx.SetCellInteger(col::RFlag, r, 23);
  rx.SetCellHint(col::RFlag, r, "England. Premier League");
  // Status and money are skipped so the row still passes the filter. Every other shared cell gets
  // a distinct text, colour and hint, which would catch a cell copied to the wrong column.
  for (int c = col::RTime; c <= col::SharedLast; ++c) {
    if (c == col::R_Status || c == col::R_1S || c == col::R_XS || c == col::R_2S) continue;
    rx.SetCellText(c, r, "t" + std::to_string(c));
    rx.SetCellColor(c, r, static_cast<Color>(c));
    rx.SetCellHint(c, r, "h" + std::to_string(c));
  }
  // The rbet and rbet2 cells land on the card's Bet and Bet2 with their text and colour, but
  // rbet's hint is not carried over.
  rx.SetCellText(col::rbet, r, "W1");
  rx.SetCellColor(col::rbet, r, colors::kRed);
  rx.SetCellHint(col::rbet, r, "not copied");
  rx.SetCellText(col::rbet2, r, "X");
  rx.SetCellColor(col::rbet2, r, colors::kGreen);

  Filter("0");
  const GridTable& rx2 = boards.rx2;
  ASSERT_EQ(rx2.RowCount(), 1);
  for (int c = 0; c <= col::SharedLast; ++c) {
    EXPECT_EQ(rx2.CellText(c, 0), rx.CellText(c, r)) << c;
    EXPECT_EQ(rx2.CellColor(c, 0), rx.CellColor(c, r)) << c;
    EXPECT_EQ(rx2.CellHint(c, 0), rx.CellHint(c, r)) << c;
  }
  EXPECT_TRUE(rx2.CellChecked(col::RCh, 0));
  EXPECT_EQ(rx2.CellInteger(col::RFlag, 0), 23);
  EXPECT_EQ(rx2.CellText(col::Bet, 0), "W1");
  EXPECT_EQ(rx2.CellColor(col::Bet, 0), colors::kRed);
  EXPECT_EQ(rx2.CellHint(col::Bet, 0), "");
  EXPECT_EQ(rx2.CellText(col::Bet2, 0), "X");
  EXPECT_EQ(rx2.CellColor(col::Bet2, 0), colors::kGreen);
  // The filter writes the score and bet labels itself; they are not copied from rx.
  for (std::size_t i = 0; i < kScoreLabels.size(); ++i) {
    EXPECT_EQ(rx2.CellText(col::score00 + static_cast<int>(i), 0), kScoreLabels[i]);
  }
  EXPECT_EQ(rx2.CellText(col::score00, 0), "0:0");
  EXPECT_EQ(rx2.CellText(col::score04, 0), "0:4");
  EXPECT_EQ(rx2.CellText(col::BetLabel, 0), "Bukm.  | People");
  // The card is indexed by its ID as soon as it is built.
  EXPECT_EQ(rx2.FirstRowWithId("7"), 0);
}

TEST_F(BoardFilterTest, RebuildKeepsMainBoardOrderAndDropsAnEarlierSort) {
  // b and c are SOON and a is LIVE, so a Status sort puts a first. The later rebuilds go back to
  // rx's order, not the sorted one.
  AddMatch("b", "SOON", "0");
  AddMatch("a", "LIVE", "0");
  AddMatch("c", "SOON", "0");
  Filter("0");
  boards.rx2.SetCellText(col::RTime, 0, "20:00");
  SortBoard(boards.rx2, "Status");
  EXPECT_EQ(Ids(), (std::vector<std::string>{"a", "b", "c"}));
  Filter("0", {false, true, true, true});
  EXPECT_EQ(Ids(), (std::vector<std::string>{"b", "c"}));
  Filter("0");
  EXPECT_EQ(Ids(), (std::vector<std::string>{"b", "a", "c"}));
}

// The work board is rebuilt in the storage of its last rows, keeping the cards that neither
// changed nor came from a changed row: whatever happened in between, a rebuild gives what a
// board built afresh from the same rows gives.
TEST_F(BoardFilterTest, ARebuildGivesWhatAFreshBoardGives) {
  // Six rows, m0 to m5, with W1 money of 0, 100 and so on up to 500; even rows are SOON and odd
  // rows LIVE. The steps then edit rx or rx2 between rebuilds.
  for (int i = 0; i < 6; ++i) {
    const int r =
        AddMatch("m" + std::to_string(i), i % 2 == 0 ? "SOON" : "LIVE", std::to_string(100 * i));
    boards.rx.SetCellText(col::rbet, r, "W1");
    boards.rx.SetCellHint(col::RFlag, r, "League " + std::to_string(i));
  }
  struct Step {
    const char* what;
    void (*change)(Boards& b);
    const char* threshold;
    StatusBoxes boxes;
  };
  // Worked numbers: at threshold 250, m3 (300 plus the 55 set earlier), m4 and m5 pass. m5 drops
  // when its money becomes 10, and m0 comes in at 900. With LIVE cleared, m1, m3 and m5 drop; then
  // m0 drops on going live, and m1 comes back as FINISH.
  const Step steps[] = {
      {"the first build", [](Boards&) {}, "0", {}},
      {"nothing", [](Boards&) {}, "0", {}},
      {"a row's money", [](Boards& b) { b.rx.SetCellText(col::R_1S, 2, "7"); }, "0", {}},
      {"a card's minute", [](Boards& b) { b.rx2.SetCellText(col::R_Min, 1, "63"); }, "0", {}},
      {"a card's colour",
       [](Boards& b) { b.rx2.SetCellColor(col::Bet, 3, colors::kRed); },
       "0",
       {}},
      {"a card copied again",
       [](Boards& b) { b.rx2.CopyCellsFrom(b.rx, 5, 0, col::SharedLast, 0); },
       "0",
       {}},
      // The refreshes copy a changed row on to its card.
      {"a row refreshed and its card copied",
       [](Boards& b) {
         b.rx.SetCellText(col::R_XS, 3, "55");
         b.rx.SetCellText(col::rbet, 3, "X");
         b.rx.SetCellColor(col::rbet2, 3, colors::kRed);
         CopyBoardRow(b.rx2, b.rx2.FirstRowWithId("m3"), b.rx, 3);
       },
       "0",
       {}},
      {"a card copied from another row",
       [](Boards& b) { CopyBoardRow(b.rx2, b.rx2.FirstRowWithId("m0"), b.rx, 4); },
       "0",
       {}},
      {"a card's label changed, then its row copied",
       [](Boards& b) {
         b.rx2.SetCellText(col::score00, 2, "x");
         CopyBoardRow(b.rx2, 2, b.rx, 2);
       },
       "0",
       {}},
      {"the board sorted", [](Boards& b) { SortBoard(b.rx2, "Status"); }, "0", {}},
      {"a threshold that drops rows", [](Boards&) {}, "250", {}},
      {"a kept row's money below it",
       [](Boards& b) { b.rx.SetCellText(col::R_1S, 5, "10"); },
       "250",
       {}},
      {"a dropped row's money above it",
       [](Boards& b) { b.rx.SetCellText(col::R_1S, 0, "900"); },
       "250",
       {}},
      {"all rows again", [](Boards&) {}, "0", {}},
      {"live rows left out", [](Boards&) {}, "0", {false, true, true, true}},
      {"a kept row gone live",
       [](Boards& b) { b.rx.SetCellText(col::R_Status, 0, "LIVE"); },
       "0",
       {false, true, true, true}},
      {"a dropped row no longer live",
       [](Boards& b) { b.rx.SetCellText(col::R_Status, 1, "FINISH"); },
       "0",
       {false, true, true, true}},
      {"all rows again", [](Boards&) {}, "0", {}},
      {"a row's bet colour",
       [](Boards& b) { b.rx.SetCellColor(col::rbet, 4, colors::kGreen); },
       "0",
       {}},
      {"a row's hint", [](Boards& b) { b.rx.SetCellHint(col::RFlag, 0, ""); }, "0", {}},
      {"a row removed", [](Boards& b) { b.rx.DeleteRow(1); }, "0", {}},
      {"a row inserted",
       [](Boards& b) {
         b.rx.InsertRow(0);
         b.rx.SetCellText(col::RId, 0, "new");
         b.rx.SetCellText(col::R_Status, 0, "SOON");
       },
       "0",
       {}},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.change(boards);
    Filter(step.threshold, step.boxes);
    // The reference is built without a memo on new boards, so it shows what the rows alone give.
    Boards fresh;
    std::string freshCount;
    ApplyBoardFilter(boards.rx, fresh.rx2, step.boxes, step.threshold, freshCount);
    EXPECT_EQ(count, freshCount);
    ASSERT_EQ(boards.rx2.RowCount(), fresh.rx2.RowCount());
    for (int r = 0; r < fresh.rx2.RowCount(); ++r) {
      for (int c = 0; c < fresh.rx2.ColumnCount(); ++c) {
        ASSERT_EQ(boards.rx2.CellText(c, r), fresh.rx2.CellText(c, r)) << r << "," << c;
        ASSERT_EQ(boards.rx2.CellColor(c, r), fresh.rx2.CellColor(c, r)) << r << "," << c;
        ASSERT_EQ(boards.rx2.CellHint(c, r), fresh.rx2.CellHint(c, r)) << r << "," << c;
      }
      const std::string id = boards.rx2.CellText(col::RId, r);
      // The index must map each ID to its one card, so an in-place rebuild must leave no stale or
      // doubled entries.
      EXPECT_EQ(boards.rx2.RowsWithId(id), std::vector<int>{r});
    }
  }
}

// The memo of one board's rows says nothing of another's, even of rows with the same
// revisions: two boards written the same way, but for their money.
TEST_F(BoardFilterTest, TheMemoOfOneBoardSaysNothingOfAnother) {
  // Each rx row's money is its ID. In other.rx the row with ID 10 gets 900 and the others get 10.
  // So at threshold 100, rx keeps 900 and 500, while other keeps only 10.
  Boards other;
  for (const char* money : {"900", "10", "500"}) {
    AddMatch(money, "SOON", money);
    const int r = other.rx.AddRow();
    other.rx.SetCellText(col::RId, r, money);
    other.rx.SetCellText(col::R_Status, r, "SOON");
    other.rx.SetCellText(col::R_1S, r, std::string(money) == "10" ? "900" : "10");
    other.rx.SetCellText(col::R_XS, r, "0");
    other.rx.SetCellText(col::R_2S, r, "0");
  }
  // The revisions are the same on both boards, so only the board itself can tell the memo's rows
  // apart.
  ASSERT_EQ(RowMemo::Revision(boards.rx, 1), RowMemo::Revision(other.rx, 1));
  Filter("100");
  EXPECT_EQ(Ids(), (std::vector<std::string>{"900", "500"}));
  ApplyBoardFilter(other.rx, boards.rx2, {}, "100", count, memo);
  EXPECT_EQ(Ids(), std::vector<std::string>{"10"});
  // Filtering rx again after the other board must give rx's rows, not the rows the memo kept from
  // other.
  Filter("100");
  EXPECT_EQ(Ids(), (std::vector<std::string>{"900", "500"}));
}

TEST_F(BoardFilterTest, ACardCopiedFromItsRowStaysTheFiltersCard) {
  AddMatch("a", "SOON", "0");
  AddMatch("b", "SOON", "0");
  GridTable& rx = boards.rx;
  GridTable& rx2 = boards.rx2;
  Filter("0");
  // A card built by the filter still counts as made from rx. So does a card copied over from the
  // same row after that row changed.
  EXPECT_TRUE(RowMemo::MadeFrom(rx2, 0, rx));
  rx.SetCellText(col::R_1S, 0, "5");
  CopyBoardRow(rx2, 0, rx, 0);
  EXPECT_TRUE(RowMemo::MadeFrom(rx2, 0, rx));
  // A card changed on its own holds what the filter did not write: it is made anew.
  rx2.SetCellColor(col::BetLabel, 1, colors::kRed);
  CopyBoardRow(rx2, 1, rx, 1);
  EXPECT_FALSE(RowMemo::MadeFrom(rx2, 1, rx));
  // There is no row 2 on rx2, and a card checked against another board is not made from that
  // board.
  EXPECT_FALSE(RowMemo::MadeFrom(rx2, 2, rx));
  Boards other;
  EXPECT_FALSE(RowMemo::MadeFrom(rx2, 0, other.rx));
}

std::vector<bool> Visibility(const GridTable& grid) {
  // One flag per column, in column order, so whole visibility states can be compared at once.
  std::vector<bool> out;
  for (int c = 0; c < grid.ColumnCount(); ++c) out.push_back(grid.ColumnVisible(c));
  return out;
}

TEST(BoardViewsTest, EachViewShowsItsColumnSet) {
  GridTable rx2("RX2", Rx2Columns());
  const std::vector<bool> atStart = Visibility(rx2);
  // Builds the expected state: the starting visibility everywhere, with columns 27 to 111 set by
  // the view's rule.
  auto expected = [&](auto visibleIn) {
    std::vector<bool> v = atStart;
    for (int c = 27; c <= 111; ++c) v[static_cast<std::size_t>(c)] = visibleIn(c);
    return v;
  };

  ShowScoreColumns(rx2);
  // The score view shows 72 to 111. The market view shows columns up to 77 plus 95 and 96, so 72
  // to 77 are visible in both. Going back to the score view gives its first state again.
  EXPECT_EQ(Visibility(rx2), expected([](int c) { return c >= 72; }));
  ShowMarketColumns(rx2);
  EXPECT_EQ(Visibility(rx2), expected([](int c) { return c <= 77 || c == 95 || c == 96; }));
  ShowScoreColumns(rx2);
  EXPECT_EQ(Visibility(rx2), expected([](int c) { return c >= 72; }));

  // The views leave the other columns alone.
  for (int c : {0, 2, 5, 6, 112, 113, 114}) {
    EXPECT_EQ(rx2.ColumnVisible(c), atStart[static_cast<std::size_t>(c)]) << c;
  }
}

TEST(BoardSortTest, EachKeySortsItsColumn) {
  struct Row {
    const char* id;
    const char* time;
    int flag;
    const char* status;
    const char* bet;
    const char* bet2;
    const char* update;
  };
  // Three rows whose times, flags, statuses, bets and update times each give a different order.
  const Row rows[] = {
      {"a", "19:00", 12, "SOON", "W1", "X", "10:00"},
      {"b", "18:00", 3, "LIVE", "", "W2", "12:00"},
      {"c", "20:00", 40, "FINISH", "X", "", "09:00"},
  };
  struct Case {
    const char* key;
    std::vector<std::string> ids;
  };
  // Time, Tournament (by the RFlag number: 3, 12, 40), Status and Update sort ascending, with
  // Status sorted as text: FINISH, LIVE, SOON. Bukm. and People sort Bet and Bet2 descending,
  // which puts X before W1 or W2 and empty last. The second Time sort starts from the Update
  // order, and the lower-case time matches no key, so it keeps that order.
  const Case cases[] = {
      {"Time", {"b", "a", "c"}},  {"Tournament", {"b", "a", "c"}}, {"Status", {"c", "b", "a"}},
      {"Bukm.", {"c", "a", "b"}}, {"People", {"a", "b", "c"}},     {"Update", {"c", "a", "b"}},
      {"Time", {"b", "a", "c"}},  {"time", {"b", "a", "c"}},  // no key: the order stays
  };
  GridTable rx2("RX2", Rx2Columns());
  for (const Row& r : rows) {
    const int t = rx2.AddRow();
    rx2.SetCellText(col::RId, t, r.id);
    rx2.SetCellText(col::RTime, t, r.time);
    rx2.SetCellInteger(col::RFlag, t, r.flag);
    rx2.SetCellText(col::R_Status, t, r.status);
    rx2.SetCellText(col::Bet, t, r.bet);
    rx2.SetCellText(col::Bet2, t, r.bet2);
    rx2.SetCellText(col::last, t, r.update);
  }
  for (const Case& c : cases) {
    SortBoard(rx2, c.key);
    EXPECT_EQ(ColumnTexts(rx2, col::RId), c.ids) << c.key;
  }
  EXPECT_EQ(rx2.ColumnSortKind(col::Bet), SortKind::skDescending);
  EXPECT_EQ(rx2.ColumnSortKind(col::Bet2), SortKind::skDescending);
  EXPECT_EQ(rx2.ColumnSortKind(col::RTime), SortKind::skAscending);
  // The index follows the new order.
  EXPECT_EQ(rx2.FirstRowWithId("c"), 2);
}

}  // namespace
}  // namespace zelko
