#include "board/board_filter.h"

#include <array>
#include <cstddef>
#include <cstdint>

#include "feed/text.h"
#include "grid/board_copy.h"
#include "grid/cell_numbers.h"
#include "grid/columns.h"
#include "grid/row_memo.h"

namespace zelko {
namespace {

void ShowColumns(GridTable& grid, int first, int last, bool visible) {
  for (int c = first; c <= last; ++c) grid.SetColumnVisible(c, visible);
}

}  // namespace

void ApplyBoardFilter(const GridTable& rx, GridTable& rx2, const StatusBoxes& boxes,
                      std::string_view filtr, std::string& countLabel) {
  BoardFilterMemo memo;
  ApplyBoardFilter(rx, rx2, boxes, filtr, countLabel, memo);
}

BoardFilterMemo::Row* BoardFilterMemo::Follow(const GridTable& rx) {
  if (board_ != RowMemo::Serial(rx)) {
    board_ = RowMemo::Serial(rx);
    rows_.clear();
  }
  rows_.resize(static_cast<std::size_t>(rx.RowCount()));
  return rows_.data();
}

const BoardFilterMemo::Row& BoardFilterMemo::Read(Row& known, const GridTable& rx, int r) {
  const std::uint64_t revision = RowMemo::Revision(rx, r);
  if (known.revision != revision) {
    known.revision = revision;
    known.money = std::int64_t{CellInt(rx, col::R_1S, r)} + CellInt(rx, col::R_XS, r) +
                  CellInt(rx, col::R_2S, r);
    known.status = StatusWordOf(rx.TextView(col::R_Status, r));
  }
  return known;
}

void BoardFilterMemo::FetchAhead(const Row* known, const GridTable& rx, int r, bool copied) {
  // A card kept as it was needs no cell of its row when the memo knows the row, and only these
  // otherwise; a card copied anew needs them all. The rows ahead are fetched for what the last
  // row needed, a whole row two rows ahead or the choice cells four ahead.
  static constexpr std::array<int, 4> kChoiceCells{col::R_1S, col::R_XS, col::R_2S, col::R_Status};
  if (copied) {
    RowMemo::FetchRow(rx, r + 2);
  } else if (r + 4 < rx.RowCount() && known[r + 4].revision != RowMemo::Revision(rx, r + 4)) {
    RowMemo::FetchRow(rx, r + 4, kChoiceCells);
  }
}

void ApplyBoardFilter(const GridTable& rx, GridTable& rx2, const StatusBoxes& boxes,
                      std::string_view filtr, std::string& countLabel, BoardFilterMemo& memo) {
  if (rx.RowCount() == 0) return;
  rx2.ClearRows();
  rx2.ReserveRows(rx.RowCount());
  const std::int64_t threshold = WholeNumberOr0(filtr);
  BoardFilterMemo::Row* const known = memo.Follow(rx);

  bool copied = true;
  const int rows = rx.RowCount();
  for (int r = 0; r < rows; ++r) {
    BoardFilterMemo::FetchAhead(known, rx, r, copied);
    const BoardFilterMemo::Row& row = BoardFilterMemo::Read(known[r], rx, r);
    // A total equal to the threshold is enough.
    if (row.money < threshold || !boxes.Passes(row.status)) continue;

    // The card this filter made from the same row at the last rebuild (or that a refresh's
    // copy of the row brought up to date since), when neither has changed otherwise, is kept
    // as it stands.
    copied = false;
    if (RowMemo::AddMadeFrom(rx2, rx, r) >= 0) continue;
    copied = true;

    // Check-box and image cells travel as their texts would. The row is made in the storage
    // of the row that stood at its place, which the same filter over the same board gave the
    // same cells: what stays is not written again.
    const int t = rx2.AddRowCopy(rx, r, 0, col::SharedLast);
    CopyBetCells(rx2, t, rx, r);
    for (std::size_t i = 0; i < kScoreLabels.size(); ++i) {
      rx2.SetCellText(col::score00 + static_cast<int>(i), t, kScoreLabels[i]);
    }
    rx2.SetCellText(col::BetLabel, t, kBetLabelText);
    RowMemo::NoteMadeFrom(rx2, t, rx, r);
  }

  countLabel = "Count: " + std::to_string(rx2.RowCount());
}

void ShowMarketColumns(GridTable& rx2) {
  // The range hides the next-score labels 93 and 94 as well; only 95 and 96 come back.
  ShowColumns(rx2, col::s00, col::score04, false);
  ShowColumns(rx2, col::MarketFirst, col::m45, true);
  ShowColumns(rx2, col::update, col::last, true);
}

void ShowScoreColumns(GridTable& rx2) {
  ShowColumns(rx2, col::s00, col::score04, true);
  ShowColumns(rx2, col::MarketFirst, col::m45, false);
}

void SortBoard(GridTable& rx2, std::string_view key) {
  int column = -1;
  if (key == "Time") {
    column = col::RTime;
  } else if (key == "Tournament") {
    column = col::RFlag;
  } else if (key == "Status") {
    column = col::R_Status;
  } else if (key == "Bukm.") {
    column = col::Bet;
    rx2.SetColumnSortKind(column, SortKind::skDescending);
  } else if (key == "People") {
    column = col::Bet2;
    rx2.SetColumnSortKind(column, SortKind::skDescending);
  } else if (key == "Update") {
    column = col::last;
  }
  if (column >= 0) rx2.SortByColumn(column);
}

}  // namespace zelko
