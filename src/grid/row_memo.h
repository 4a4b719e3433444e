#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "feed/records.h"
#include "grid/grid_table.h"

namespace zelko {

// What the boards' loaders remember of rows from one pass to the next, and the fetches ahead
// that keep a pass over a board larger than the processor's cache from waiting on memory. The
// grid keeps the numbers, since it alone sees every change of a row; this is the one door to
// them, so that a grid's own interface offers rows, cells, IDs and listeners.
class RowMemo {
 public:
  // The grid's number among all grids made (never 0), and a row's revision: a number of the
  // grid's, never 0 and never given twice, that the row takes anew at every change of its
  // cells or hints. A caller that keeps what it concluded from a row's cells, with the grid's
  // number and the revision, can so tell later that the row still holds those cells. Outside
  // the grid the revision reads 0.
  static std::uint32_t Serial(const GridTable& grid) { return grid.serial_; }
  static std::uint64_t Revision(const GridTable& grid, int row) { return grid.RowRevision(row); }

  // A caller's note on a row, which holds until a cell of the row next changes: from then on it
  // reads 0, as it does for a new row. A row keeps its note when rows move (inserts, removals,
  // sorts). A caller that notes what it last wrote into a row can so tell that the row is
  // exactly as it left it. Raise GridIndexError outside the grid.
  static std::uint64_t Note(const GridTable& grid, int row) { return grid.RowNote(row); }
  static void SetNote(GridTable& grid, int row, std::uint64_t note) { grid.SetRowNote(row, note); }

  // Notes that row `row` of `grid`, as it stands, was made from row `sourceRow` of `source` as
  // that row stands, for a grid whose rows one caller makes from another grid's rows by one
  // rule (the work board from the board). Raises GridIndexError outside either grid.
  static void NoteMadeFrom(GridTable& grid, int row, const GridTable& source, int sourceRow) {
    grid.NoteRowMadeFrom(row, source, sourceRow);
  }
  // Appends to `grid` the storage of its next cleared row (the one AddRowCopy would take)
  // unchanged, and gives its index, when that row was noted as made from row `sourceRow` of
  // `source` and neither row has changed since: a rebuild by the same rule would make it as it
  // is, so it is kept without reading its cells. Otherwise adds nothing and gives -1. The
  // listener hears the insert as for AddRowCopy; the row's note reads 0, as a new row's does.
  static int AddMadeFrom(GridTable& grid, const GridTable& source, int sourceRow) {
    return grid.AddRowMadeFrom(source, sourceRow);
  }
  // Whether row `row` of `grid` was noted as made from a row of `source` and has not changed
  // since; false outside the grid.
  static bool MadeFrom(const GridTable& grid, int row, const GridTable& source) {
    return grid.RowMadeFrom(row, source);
  }

  // Asks the processor to bring these cells of the rows with the ID into its cache, and changes
  // nothing: a loop over records whose rows lie scattered over a large board calls it one
  // record ahead, so that its work on a row does not wait for the row to come from memory. It
  // probes the index without comparing IDs (that would wait for the rows), so it may also
  // fetch a row with another ID of the same hash.
  static void FetchRowsWithId(const GridTable& grid, std::string_view id,
                              std::span<const int> columns) {
    grid.PrefetchRowsWithId(id, columns);
  }
  // The first step of FetchRowsWithId, for a loop that can look two records ahead: brings in
  // the index's place of the ID, which FetchRowsWithId then reads without waiting for it.
  static void FetchIdPlace(const GridTable& grid, std::string_view id) { grid.PrefetchIdPlace(id); }
  // The same for every cell of one row (nothing for a row out of bounds): for a pass over the
  // rows in order, a row or two ahead, since each row's cells lie apart from the others'.
  static void FetchRow(const GridTable& grid, int row) { grid.PrefetchRow(row); }
  // Only these cells of the row.
  static void FetchRow(const GridTable& grid, int row, std::span<const int> columns) {
    grid.PrefetchRow(row, columns);
  }
};

// A pass over a reply's records that finds each record's rows by its ID on two boards: while
// `take` works on a record, the rows of the next record (these cells of them) and the index
// places of the one after are fetched, on each board that holds rows. Gives ForEachRecord's
// answer: true when the reply held more records than the bound.
//
// An ID with bytes of Windows-1251's upper half reads differently in the raw record than once
// decoded: its rows are then simply not fetched ahead.
template <typename Take>
bool ForEachRecordOnBoards(std::string_view cp1251Reply, const GridTable& board,
                           std::span<const int> boardCells, const GridTable& workBoard,
                           std::span<const int> workBoardCells, Take&& take) {
  const auto fetchRows = [&](std::string_view text) {
    const std::string_view id = RecordReader::Unindexed(text).Get("id");
    RowMemo::FetchRowsWithId(board, id, boardCells);
    if (workBoard.RowCount() != 0) RowMemo::FetchRowsWithId(workBoard, id, workBoardCells);
  };
  const auto fetchIdPlaces = [&](std::string_view text) {
    const std::string_view id = RecordReader::Unindexed(text).Get("id");
    RowMemo::FetchIdPlace(board, id);
    if (workBoard.RowCount() != 0) RowMemo::FetchIdPlace(workBoard, id);
  };
  return ForEachRecord(cp1251Reply, take, fetchRows, fetchIdPlaces);
}

}  // namespace zelko
