/*
 * Keeps rows of cells over fixed columns, tells a GridListener of each change, and keeps the
 * bookkeeping that RowMemo reads: each row's revision, note and made-from mark. Every write that
 * can change a row goes through Touch, which gives the row a new revision and clears its note and
 * made-from mark; most writes compare first and return early when nothing changes. Cleared rows
 * stay past rowCount_ as spare storage, and the next appends take them in order. Column 0 feeds an
 * open-addressing ID index. Appends and column-0 writes update it in place, while inserts,
 * removals and sorts mark it invalid so that the next lookup rebuilds it through EnsureIndex.
 */
#include "grid/grid_table.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <charconv>
#include <iterator>
#include <numeric>
#include <string>

#include "feed/prefetch.h"
#include "feed/text.h"

namespace zelko {
namespace {

// Gives the tail of the bounds message, for example "Cell out of bounds (3, 7)" for column 3, row
// 7.
std::string OutOfBounds(int column, int row) {
  return "Cell out of bounds (" + std::to_string(column) + ", " + std::to_string(row) + ")";
}

// Accepts exactly "1", or four characters equal to "true" ignoring ASCII case. So "TRUE" and
// "True" check, while "yes", " true" and "" uncheck. The cast to unsigned char keeps tolower
// defined for bytes above 127.
bool IsTrueText(std::string_view text) {
  if (text == "1") return true;
  if (text.size() != 4) return false;
  constexpr std::string_view kTrue = "true";
  for (std::size_t i = 0; i < 4; ++i) {
    if (std::tolower(static_cast<unsigned char>(text[i])) != kTrue[i]) return false;
  }
  return true;
}

// Folds the 64-bit library hash into 32 bits by xoring its high half into its low half.
// Row::idHash, IdSlot::hash and every probe must use this same function, or lookups miss.
std::uint32_t IdHash(std::string_view id) {
  const std::uint64_t h = std::hash<std::string_view>{}(id);
  return static_cast<std::uint32_t>(h ^ (h >> 32));
}

// Grids are told apart by a number no other grid of the process had, not by their address,
// which a later grid may take.
std::uint32_t NextSerial() {
  // Relaxed order is enough, because only distinct values are needed. Adding 1 makes the first
  // serial 1, so that 0 can mean "not noted" in Row::madeFromGrid.
  static std::atomic<std::uint32_t> serials{0};
  return serials.fetch_add(1, std::memory_order_relaxed) + 1;
}

}  // namespace

// visible_ and kinds_ are copied out of the specs: visibility can change later, and the kinds are
// read at every cell access. Every column starts out sorting ascending.
GridTable::GridTable(std::string name, std::span<const ColumnSpec> columns)
    : name_(std::move(name)), serial_(NextSerial()), columns_(columns.begin(), columns.end()) {
  visible_.reserve(columns_.size());
  kinds_.reserve(columns_.size());
  for (const ColumnSpec& c : columns_) {
    visible_.push_back(c.visible);
    kinds_.push_back(c.kind);
  }
  sortKinds_.assign(columns_.size(), SortKind::skAscending);
}

// The full message reads "List index out of bounds: <grid name> Cell out of bounds (c, r)".
void GridTable::ThrowOutOfBounds(int column, int row) const {
  throw GridIndexError("List index out of bounds: " + name_ + " " + OutOfBounds(column, row));
}

GridTable::Row& GridTable::AppendFreshRow() {
  // No spare row: the vector grows. This may reallocate and move every row, so a Row& held from
  // before this call is invalid afterwards.
  if (!HasSpareRow()) {
    Row& row = rows_.emplace_back();
    ++rowCount_;
    // make_unique<Cell[]> value-initialises the cells, giving empty text and integer 0, and the
    // loop sets each column's default colour.
    row.cells = std::make_unique<Cell[]>(columns_.size());
    for (std::size_t c = 0; c < columns_.size(); ++c) row.cells[c].color = columns_[c].color;
    Touch(row);
    Rehash(row);
    return row;
  }
  // A cleared row: back to the state of a fresh one, keeping the texts' capacity. Its cells
  // are not fetched ahead: a board refilled row by row walks each row's cells in order, which
  // the processor streams in by itself, and on a board larger than the cache the fetch of a
  // whole row ahead competes with the source row's.
  Row& row = AppendSpareRow();
  // Touch comes first, so the reused row gets a new revision and loses its note and its made-from
  // mark, as a new row would.
  Touch(row);
  row.hints.clear();
  for (std::size_t c = 0; c < columns_.size(); ++c) {
    Cell& cell = row.cells[c];
    cell.text.clear();
    cell.color = columns_[c].color;
    cell.integer = 0;
  }
  // After cell 0 has been cleared, idHash becomes the hash of the empty ID.
  Rehash(row);
  return row;
}

void GridTable::Rehash(Row& row) const {
  // A grid without columns has no cell 0, so the empty view is hashed instead.
  row.idHash = IdHash(columns_.empty() ? std::string_view() : row.cells[0].text.view());
}

void GridTable::ResetCell(Cell& cell, std::size_t column) const {
  // Each field is written only when it differs, so a reused cell that is already in the fresh
  // state is left unwritten.
  if (!cell.text.empty()) cell.text.clear();
  if (cell.color != columns_[column].color) cell.color = columns_[column].color;
  if (cell.integer != 0) cell.integer = 0;
}

std::string_view GridTable::HintOf(const Row& row, int column) {
  // A linear scan, since a row holds only one or two hints. No hint gives an empty view, which is
  // why an empty hint is never stored.
  for (const Hint& h : row.hints) {
    if (h.column == column) return h.text;
  }
  return {};
}

void GridTable::PutHint(Row& row, int column, std::string_view hint) {
  // Keeps at most one entry per column. An empty hint removes the entry, an existing entry is
  // overwritten, and otherwise one is appended.
  const auto it = std::find_if(row.hints.begin(), row.hints.end(),
                               [column](const Hint& h) { return h.column == column; });
  if (hint.empty()) {
    if (it != row.hints.end()) row.hints.erase(it);
  } else if (it != row.hints.end()) {
    it->text.assign(hint);
  } else {
    row.hints.push_back(Hint{column, std::string(hint)});
  }
}

int GridTable::AddRow() {
  const int index = RowCount();
  // The listener hears first = last = the new index, before the row exists.
  if (listener_) listener_->BeforeInsertRows(index, index);
  AppendFreshRow();
  // An append leaves every other row where it was, so the index is updated in place rather than
  // invalidated.
  IndexAdd(index);
  if (listener_) listener_->AfterInsertRows();
  return index;
}

void GridTable::InsertRow(int index) {
  // For example, -5 becomes 0, and 99 on a grid of 10 rows becomes 10, which is handled as an
  // append.
  index = std::clamp(index, 0, RowCount());
  if (index == RowCount()) {
    AddRow();
    return;
  }
  if (listener_) listener_->BeforeInsertRows(index, index);
  AppendFreshRow();
  // Into its place, ahead of the spare rows left.
  std::rotate(rows_.begin() + index, rows_.begin() + static_cast<std::ptrdiff_t>(rowCount_ - 1),
              rows_.begin() + static_cast<std::ptrdiff_t>(rowCount_));
  indexValid_ = false;
  if (listener_) listener_->AfterInsertRows();
}

void GridTable::DeleteRow(int index) {
  if (index < 0 || index >= RowCount())
    throw GridIndexError("List index out of bounds (" + std::to_string(index) + ")");
  if (listener_) listener_->BeforeRemoveRows(index, index);
  // The erased row's storage is freed rather than kept as a spare row. The rows after it, spare
  // rows included, move up by one.
  rows_.erase(rows_.begin() + index);
  --rowCount_;
  indexValid_ = false;
  if (listener_) listener_->AfterRemoveRows();
}

void GridTable::DeleteRows(int first, int last) {
  if (first < 0 || last < first || last >= RowCount())
    throw GridIndexError("List index out of bounds (" + std::to_string(first < 0 ? first : last) +
                         ")");
  if (listener_) listener_->BeforeRemoveRows(first, last);
  rows_.erase(rows_.begin() + first, rows_.begin() + last + 1);
  rowCount_ -= static_cast<std::size_t>(last - first + 1);
  indexValid_ = false;
  if (listener_) listener_->AfterRemoveRows();
}

void GridTable::ClearRows() {
  // An empty grid returns without any listener call.
  if (rowCount_ == 0) return;
  if (listener_) listener_->BeforeRemoveRows(0, RowCount() - 1);
  // The rows become the spare rows where they stand, ahead of any spare row left, so that the
  // rows added next find the storage of the rows that stood at their places, which a board
  // rebuilt from the same rows holds nearly as it is to be.
  rowCount_ = 0;
  ResetIndex();
  // An emptied index matches zero rows, so it is valid, and later appends can update it in place.
  indexValid_ = true;
  if (listener_) listener_->AfterRemoveRows();
}

std::uint64_t GridTable::RowNote(int row) const {
  if (row < 0 || row >= RowCount())
    throw GridIndexError("List index out of bounds (" + std::to_string(row) + ")");
  return rows_[static_cast<std::size_t>(row)].note;
}

void GridTable::SetRowNote(int row, std::uint64_t note) {
  if (row < 0 || row >= RowCount())
    throw GridIndexError("List index out of bounds (" + std::to_string(row) + ")");
  // Setting the note does not Touch the row, so the row's revision stays as it was.
  rows_[static_cast<std::size_t>(row)].note = note;
}

void GridTable::ReserveRows(int count) {
  // The count is the total number of rows, not extra ones. A count of zero or less does nothing.
  if (count > 0) rows_.reserve(static_cast<std::size_t>(count));
}

std::string GridTable::CellText(int column, int row) const {
  // Out of bounds gives "". A check cell gives "True" or "False", an image cell its decimal index
  // (23 gives "23"), and a text cell a copy of its text.
  if (!InBounds(column, row)) return {};  // "Cell out of bounds" is absorbed here
  const Cell& cell = At(column, row);
  switch (KindOf(column)) {
    case ColumnKind::Check:
      return cell.integer != 0 ? "True" : "False";
    case ColumnKind::Image:
      return std::to_string(cell.integer);
    case ColumnKind::Text:
      break;
  }
  return std::string(cell.text.view());
}

std::string_view GridTable::TextView(int column, int row) const {
  if (!InBounds(column, row)) return {};
  if (KindOf(column) != ColumnKind::Text) return {};
  return At(column, row).text.view();
}

// An unchanged value returns before Touch, so the row keeps its revision and the listener hears
// nothing.
void GridTable::SetCellText(int column, int row, std::string_view text) {
  if (!InBounds(column, row)) return;  // "Cell out of bounds" is absorbed here
  Cell& cell = At(column, row);
  switch (KindOf(column)) {
    case ColumnKind::Check: {
      const std::int32_t value = IsTrueText(text) ? 1 : 0;
      if (cell.integer == value) return;
      cell.integer = value;
      break;
    }
    case ColumnKind::Image: {
      // By the header's rule, "12" gives 12, while "" and other texts give 0.
      const std::int32_t value = WholeNumberOr0(text);
      if (cell.integer == value) return;
      cell.integer = value;
      break;
    }
    case ColumnKind::Text:
      if (cell.text == text) return;
      // Column 0 is the ID. The row leaves the index under its old ID and hash, and re-enters it
      // after the write and Rehash. Reversing this order would leave a place pointing at the wrong
      // ID.
      if (column == 0) {
        IndexRemove(row);
        cell.text.assign(text);
        Rehash(rows_[static_cast<std::size_t>(row)]);
        IndexAdd(row);
      } else {
        cell.text.assign(text);
      }
      break;
  }
  Changed(column, row);
}

void GridTable::CopyCellsFrom(const GridTable& source, int sourceRow, int first, int last,
                              int row) {
  // An empty range copies nothing, without checking any bounds.
  if (first > last) return;
  // Checking the two ends on both grids covers every column between them, so nothing is written
  // when any one of them fails.
  source.CheckBounds(first, sourceRow);
  source.CheckBounds(last, sourceRow);
  CheckBounds(first, row);
  CheckBounds(last, row);
  const Row& from = source.rows_[static_cast<std::size_t>(sourceRow)];
  Row& to = rows_[static_cast<std::size_t>(row)];
  // Copies without a listener write without comparing, so the row counts as changed.
  Touch(to);
  // When neither row has hints, the per-column hint lookups below are skipped.
  const bool anyHints = !from.hints.empty() || !to.hints.empty();
  for (int c = first; c <= last; ++c) {
    const auto i = static_cast<std::size_t>(c);
    const Cell& src = from.cells[i];
    Cell& dst = to.cells[i];
    const ColumnKind kind = kinds_[i];
    // The listener is set aside so that SetCellText stays silent. The text, colour and hint from
    // before are then compared with those after, to give at most one CellChanged. SetCellText also
    // keeps the column-0 index up to date.
    if (kind != source.kinds_[i]) {
      // Kinds that differ go through the texts, as a copy cell by cell does.
      GridListener* const listener = listener_;
      const bool notify = listener != nullptr;
      listener_ = nullptr;  // the cell is told once below
      const std::string before = notify ? CellText(c, row) : std::string();
      const Color colorBefore = dst.color;
      const std::string_view hint = HintOf(from, c);
      const bool hintChanged = hint != HintOf(to, c);
      SetCellText(c, row, source.CellText(c, sourceRow));
      dst.color = src.color;
      if (hintChanged) PutHint(to, c, hint);
      listener_ = listener;
      if (notify) {
        if (before != CellText(c, row) || colorBefore != dst.color || hintChanged) Changed(c, row);
      }
      continue;
    }
    bool changed = false;
    switch (kind) {
      case ColumnKind::Check: {
        // Through the texts a checked state is "True" or "False", that is 1 or 0.
        const std::int32_t value = src.integer != 0 ? 1 : 0;
        changed = dst.integer != value;
        dst.integer = value;
        break;
      }
      case ColumnKind::Image:
        changed = dst.integer != src.integer;
        dst.integer = src.integer;
        break;
      case ColumnKind::Text:
        // The index upkeep is the same as in SetCellText. The source's idHash can be taken over
        // because the same text hashes the same way with IdHash.
        if (c == 0) {
          if (!(dst.text == src.text)) {
            IndexRemove(row);
            dst.text = src.text;
            to.idHash = from.idHash;
            IndexAdd(row);
            changed = true;
          }
        } else if (listener_) {
          if (!(dst.text == src.text)) {
            dst.text = src.text;
            changed = true;
          }
        } else {
          dst.text = src.text;
        }
        break;
    }
    if (anyHints) {
      const std::string_view hint = HintOf(from, c);
      if (hint != HintOf(to, c)) {
        PutHint(to, c, hint);
        changed = true;
      }
    }
    // The colour is compared before it is overwritten.
    changed = changed || dst.color != src.color;
    dst.color = src.color;
    // The row was already touched above, so the listener is told directly, not through Changed.
    if (changed && listener_) listener_->CellChanged(c, row);
  }
}

int GridTable::AddRowCopy(const GridTable& source, int sourceRow, int first, int last) {
  const int index = RowCount();
  // All checks run before the listener call and the append, so a failure adds no row. The
  // destination is checked against ColumnCount, since its row does not yet exist.
  if (first <= last) {
    source.CheckBounds(first, sourceRow);
    source.CheckBounds(last, sourceRow);
    if (first < 0) ThrowOutOfBounds(first, index);
    if (last >= ColumnCount()) ThrowOutOfBounds(last, index);
  }
  if (listener_) listener_->BeforeInsertRows(index, index);
  // The source row is taken after the append, which may move the rows when the source is this
  // grid.
  Row& to = HasSpareRow() ? AppendSpareRow() : AppendFreshRow();
  const Row& from = source.rows_[static_cast<std::size_t>(sourceRow)];
  Touch(to);
  const auto low = static_cast<std::size_t>(first);
  const auto high = static_cast<std::size_t>(last);
  const bool copies = first <= last;
  // Taken once: the writes of texts go through bytes, which the compiler must assume may
  // reach the rows' and the kinds' own pointers.
  Cell* const cells = to.cells.get();
  const Cell* const sourceCells = from.cells.get();
  const ColumnKind* const kinds = kinds_.data();
  const ColumnKind* const sourceKinds = source.kinds_.data();
  const std::size_t columns = columns_.size();
  for (std::size_t c = 0; c < columns; ++c) {
    Cell& dst = cells[c];
    // Columns outside the copied range go back to the fresh state.
    if (!copies || c < low || c > high) {
      ResetCell(dst, c);
      continue;
    }
    const Cell& src = sourceCells[c];
    const ColumnKind kind = kinds[c];
    // Converts the way SetCellText does on a fresh cell. For example, a checked source goes into a
    // text column as "True", and a source text "7" goes into an image column as 7.
    if (kind != sourceKinds[c]) {
      // Kinds that differ go through the texts, as SetCellText on a fresh cell takes them.
      const std::string text = source.CellText(static_cast<int>(c), sourceRow);
      ResetCell(dst, c);
      switch (kind) {
        case ColumnKind::Check:
          dst.integer = IsTrueText(text) ? 1 : 0;
          break;
        case ColumnKind::Image:
          dst.integer = WholeNumberOr0(text);
          break;
        case ColumnKind::Text:
          dst.text.assign(text);
          break;
      }
    } else {
      // Through the texts a checked state is "True" or "False", that is 1 or 0.
      const std::int32_t integer = kind == ColumnKind::Text    ? 0
                                   : kind == ColumnKind::Check ? (src.integer != 0 ? 1 : 0)
                                                               : src.integer;
      if (kind == ColumnKind::Text) {
        dst.text.AssignIfChanged(src.text);
      } else if (!dst.text.empty()) {
        dst.text.clear();
      }
      if (dst.integer != integer) dst.integer = integer;
    }
    if (dst.color != src.color) dst.color = src.color;
  }
  // The hints of the copied columns, in the entries (and the texts' room) the row had.
  std::size_t hints = 0;
  for (const Hint& h : from.hints) {
    if (!copies || h.column < first || h.column > last) continue;
    if (hints < to.hints.size()) {
      Hint& kept = to.hints[hints];
      kept.column = h.column;
      if (kept.text != h.text) kept.text.assign(h.text);
    } else {
      to.hints.push_back(h);
    }
    ++hints;
  }
  to.hints.resize(hints);
  // The source hash is reused only when cell 0 was copied text to text. Otherwise cell 0 was reset
  // or converted and is hashed again.
  if (copies && low == 0 && kinds_[0] == ColumnKind::Text && source.kinds_[0] == ColumnKind::Text) {
    to.idHash = from.idHash;  // the same text
  } else {
    Rehash(to);
  }
  // The row enters the index last, once its ID text and hash are final.
  IndexAdd(index);
  if (listener_) listener_->AfterInsertRows();
  return index;
}

void GridTable::NoteRowMadeFrom(int row, const GridTable& source, int sourceRow) {
  if (row < 0 || row >= RowCount())
    throw GridIndexError("List index out of bounds (" + std::to_string(row) + ")");
  if (sourceRow < 0 || sourceRow >= source.RowCount())
    throw GridIndexError("List index out of bounds (" + std::to_string(sourceRow) + ")");
  Row& made = rows_[static_cast<std::size_t>(row)];
  // Nothing here Touches the row, so the mark survives until the next write to it.
  made.madeFromGrid = source.serial_;
  made.madeFromRevision = source.rows_[static_cast<std::size_t>(sourceRow)].revision;
}

bool GridTable::RowMadeFrom(int row, const GridTable& source) const {
  if (row < 0 || row >= RowCount()) return false;
  const std::uint32_t grid = rows_[static_cast<std::size_t>(row)].madeFromGrid;
  // Serials start at 1, so a row whose mark Touch cleared never matches a grid. The source row's
  // revision is not checked here.
  return grid != 0 && grid == source.serial_;
}

int GridTable::AddRowMadeFrom(const GridTable& source, int sourceRow) {
  // Fails with -1, changing nothing and telling no listener, when there is no spare row or the
  // source row is out of range.
  if (!HasSpareRow() || sourceRow < 0 || sourceRow >= source.RowCount()) return -1;
  const Row& spare = rows_[rowCount_];
  // A change of the row clears its note of the source; the source's revisions are never given
  // twice, so an equal one is the source row as it was noted.
  if (spare.madeFromGrid == 0 || spare.madeFromGrid != source.serial_ ||
      spare.madeFromRevision != source.rows_[static_cast<std::size_t>(sourceRow)].revision) {
    return -1;
  }
  const int index = RowCount();
  if (listener_) listener_->BeforeInsertRows(index, index);
  // The spare row is appended without writing its cells. It keeps its revision, and only its note
  // is cleared.
  AppendSpareRow().note = 0;
  // A rebuild that keeps its rows keeps them one after another: the index's places of the
  // next ones are fetched ahead.
  constexpr std::size_t kAhead = 4;
  // After the append rowCount_ is index + 1, so this fetches the index place of row index + 4 when
  // that spare row exists. For example, appending at 10 fetches for rows_[14]. The mask relies on
  // the power-of-two table size.
  if (rowCount_ + kAhead - 1 < rows_.size() && !idSlots_.empty()) {
    Prefetch(&idSlots_[rows_[rowCount_ + kAhead - 1].idHash & (idSlots_.size() - 1)]);
  }
  // IndexAdd uses the kept idHash, so no ID text is hashed.
  IndexAdd(index);
  if (listener_) listener_->AfterInsertRows();
  return index;
}

Color GridTable::CellColor(int column, int row) const {
  CheckBounds(column, row);
  return At(column, row).color;
}

void GridTable::SetCellColor(int column, int row, Color color) {
  CheckBounds(column, row);
  Cell& cell = At(column, row);
  if (cell.color == color) return;
  cell.color = color;
  Changed(column, row);
}

std::string GridTable::CellHint(int column, int row) const {
  CheckBounds(column, row);
  return std::string(HintOf(rows_[static_cast<std::size_t>(row)], column));
}

void GridTable::SetCellHint(int column, int row, std::string_view hint) {
  CheckBounds(column, row);
  Row& r = rows_[static_cast<std::size_t>(row)];
  if (HintOf(r, column) == hint) return;
  PutHint(r, column, hint);
  Changed(column, row);
}

int GridTable::CellInteger(int column, int row) const {
  CheckBounds(column, row);
  const Cell& cell = At(column, row);
  // Image and check cells give their stored integer.
  if (KindOf(column) != ColumnKind::Text) return cell.integer;
  const auto value = ParseWholeNumber(cell.text.view());
  // A text that ParseWholeNumber gives no value for raises the error, quoting the text.
  if (!value)
    throw GridConversionError("'" + std::string(cell.text.view()) +
                              "' is not a valid integer value");
  return *value;
}

void GridTable::SetCellInteger(int column, int row, int value) {
  CheckBounds(column, row);
  if (KindOf(column) == ColumnKind::Text) {
    // The decimal text without a string of its own: integers are written by the thousand.
    char digits[16];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    // Going through SetCellText keeps the column-0 index and the early return for an unchanged
    // text.
    SetCellText(column, row, std::string_view(digits, static_cast<std::size_t>(end - digits)));
    return;
  }
  Cell& cell = At(column, row);
  if (cell.integer == value) return;
  // On a check column the value is stored as given: 5 then reads as checked, and its CellText is
  // "True".
  cell.integer = value;
  Changed(column, row);
}

bool GridTable::CellChecked(int column, int row) const {
  CheckBounds(column, row);
  return At(column, row).integer != 0;
}

void GridTable::SetCellChecked(int column, int row, bool checked) {
  CheckBounds(column, row);
  Cell& cell = At(column, row);
  const std::int32_t value = checked ? 1 : 0;
  if (cell.integer == value) return;
  cell.integer = value;
  Changed(column, row);
}

const ColumnSpec& GridTable::Column(int column) const {
  // Callers below call Column only for this check and discard what it returns.
  if (column < 0 || column >= ColumnCount())
    throw GridIndexError("Column index out of bounds (" + std::to_string(column) + ")");
  return columns_[static_cast<std::size_t>(column)];
}

bool GridTable::ColumnVisible(int column) const {
  Column(column);
  return visible_[static_cast<std::size_t>(column)];
}

void GridTable::SetColumnVisible(int column, bool visible) {
  Column(column);
  if (visible_[static_cast<std::size_t>(column)] == visible) return;
  visible_[static_cast<std::size_t>(column)] = visible;
  // The listener hears only an actual change.
  if (listener_) listener_->ColumnVisibilityChanged(column);
}

SortKind GridTable::ColumnSortKind(int column) const {
  Column(column);
  return sortKinds_[static_cast<std::size_t>(column)];
}

void GridTable::SetColumnSortKind(int column, SortKind kind) {
  // No listener call: the direction only affects the next SortByColumn.
  Column(column);
  sortKinds_[static_cast<std::size_t>(column)] = kind;
}

SortType GridTable::ColumnSortType(int column) const {
  // Image columns sort numerically, check columns as booleans, and text columns alphabetically.
  switch (Column(column).kind) {
    case ColumnKind::Image:
      return SortType::stNumeric;
    case ColumnKind::Check:
      return SortType::stBoolean;
    case ColumnKind::Text:
      break;
  }
  return SortType::stAlphabetic;
}

void GridTable::SortByColumn(int column) {
  Column(column);
  const auto c = static_cast<std::size_t>(column);
  const bool descending = sortKinds_[c] == SortKind::skDescending;
  const bool byText = ColumnSortType(column) == SortType::stAlphabetic;
  if (listener_) listener_->BeforeReorder();
  // A stable sort: rows with equal keys keep the order they had. Texts compare byte-wise, which
  // for UTF-8 is the order of code points. The rows' places are sorted, then the rows moved
  // into their order: a stable sort of the rows themselves would move them through the
  // library's temporary buffer, which does not keep their alignment.
  std::vector<std::uint32_t> order(rowCount_);
  // Only 32-bit places are sorted, then each Row is moved once. Moving a Row moves its cell
  // pointer, so no cells are copied.
  std::iota(order.begin(), order.end(), 0u);
  std::stable_sort(order.begin(), order.end(), [&](std::uint32_t i, std::uint32_t j) {
    const Cell& a = rows_[i].cells[c];
    const Cell& b = rows_[j].cells[c];
    if (byText) {
      const int cmp = a.text.view().compare(b.text.view());
      return descending ? cmp > 0 : cmp < 0;
    }
    // Check and image columns compare the raw integer. For example, integers 3, 1, 3 sorted
    // descending give places 0, 2, 1, with the tie keeping 0 before 2.
    return descending ? a.integer > b.integer : a.integer < b.integer;
  });
  std::vector<Row> sorted;
  // The old capacity is kept, so later appends reallocate no sooner than before.
  sorted.reserve(rows_.capacity());
  for (const std::uint32_t i : order) sorted.push_back(std::move(rows_[i]));
  // The spare rows stay behind the rows, in their order.
  std::move(rows_.begin() + static_cast<std::ptrdiff_t>(rowCount_), rows_.end(),
            std::back_inserter(sorted));
  rows_.swap(sorted);
  sortedColumn_ = column;
  // Every row may have moved, so the index is rebuilt on the next lookup. Revisions stay as they
  // were.
  indexValid_ = false;
  if (listener_) listener_->AfterReorder();
}

void GridTable::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  if (listener_) listener_->EnabledChanged(enabled);
}

std::ptrdiff_t GridTable::FindId(std::string_view id, std::uint32_t hash) const {
  // A table never sized has no places, so there is nothing to find.
  if (idSlots_.empty()) return -1;
  const std::size_t mask = idSlots_.size() - 1;
  // Linear probing from hash & mask. The scan always meets a never-taken place, because used and
  // removed places together stay at most half the table.
  for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
    const IdSlot& slot = idSlots_[at];
    if (slot.row == kNoIdRow) return -1;
    // Removed places (row -2) are passed over. The hash is compared before the row's text is read.
    if (slot.row >= 0 && slot.hash == hash && IdOf(slot.row) == id)
      return static_cast<std::ptrdiff_t>(at);
  }
}

void GridTable::IndexAdd(int row) const {
  // While the index is invalid, EnsureIndex will rebuild it anyway, so nothing is entered. A grid
  // without columns has no IDs.
  if (!indexValid_ || ColumnCount() == 0) return;
  // For example, with 8 of 16 places taken, adding a ninth gives 18 > 16, so the table is resized
  // for 9 IDs and gets 64 places.
  if ((idTaken_ + 1) * 2 > idSlots_.size()) ResizeIndex(idTaken_ + 1);
  const std::uint32_t hash = rows_[static_cast<std::size_t>(row)].idHash;
  const std::size_t mask = idSlots_.size() - 1;
  // The first removed place is taken only if the ID turns out not to be further along, since an ID
  // can sit past a removed place.
  std::size_t free = idSlots_.size();  // the first removed place met, to be taken again
  std::size_t at = hash & mask;
  for (;; at = (at + 1) & mask) {
    IdSlot& slot = idSlots_[at];
    if (slot.row == kNoIdRow) break;
    if (slot.row == kRemovedId) {
      if (free == idSlots_.size()) free = at;
      continue;
    }
    if (slot.hash != hash || IdOf(slot.row) != IdOf(row)) continue;
    // A further row with the ID.
    if (slot.list < 0) {
      std::int32_t list;
      if (freeIdLists_.empty()) {
        list = static_cast<std::int32_t>(idLists_.size());
        idLists_.emplace_back();
      } else {
        list = freeIdLists_.back();
        freeIdLists_.pop_back();
      }
      idLists_[static_cast<std::size_t>(list)].assign(1, slot.row);
      slot.list = list;
    }
    std::vector<int>& rows = idLists_[static_cast<std::size_t>(slot.list)];
    rows.insert(std::upper_bound(rows.begin(), rows.end(), row), row);
    slot.row = rows.front();
    return;
  }
  // Reusing a removed place leaves idTaken_ alone, since removed places are already counted. Only
  // a never-taken place raises it.
  if (free == idSlots_.size()) {
    free = at;
    ++idTaken_;
  }
  idSlots_[free] = IdSlot{hash, row, -1};
}

void GridTable::IndexRemove(int row) {
  if (!indexValid_ || ColumnCount() == 0) return;
  // The row's current text and idHash are used, so this must run before either of them changes.
  const std::ptrdiff_t at = FindId(IdOf(row), rows_[static_cast<std::size_t>(row)].idHash);
  if (at < 0) return;
  IdSlot& slot = idSlots_[static_cast<std::size_t>(at)];
  if (slot.list < 0) {
    // A single-row place is marked removed only if it holds this row. idTaken_ is not lowered: a
    // removed place still counts until the next resize.
    if (slot.row == row) slot = IdSlot{0, kRemovedId, -1};
    return;
  }
  std::vector<int>& rows = idLists_[static_cast<std::size_t>(slot.list)];
  // The row is usually the last one carrying the ID (a row just appended).
  if (const auto pos = std::find(rows.rbegin(), rows.rend(), row); pos != rows.rend()) {
    rows.erase(std::next(pos).base());
  }
  // When one row is left, the place goes back to a single row, and the list index is freed.
  // IndexAdd's assign overwrites the list's old contents.
  if (rows.size() == 1) {
    slot.row = rows.front();
    freeIdLists_.push_back(slot.list);
    slot.list = -1;
  } else {
    slot.row = rows.front();
  }
}

void GridTable::ResizeIndex(std::size_t ids) const {
  // The smallest power of two that is at least 16 and at least 4 × ids. For example, 4 IDs give 16
  // places, and 9 IDs give 64.
  std::size_t size = 16;
  while (size < ids * 4) size *= 2;
  std::vector<IdSlot> old = std::move(idSlots_);
  idSlots_.assign(size, IdSlot{});
  idTaken_ = 0;
  const std::size_t mask = size - 1;
  for (const IdSlot& slot : old) {
    // Only places in use are carried over, so removed markers disappear. Each keeps its list
    // index, and idLists_ is not touched.
    if (slot.row < 0) continue;
    std::size_t at = slot.hash & mask;
    while (idSlots_[at].row != kNoIdRow) at = (at + 1) & mask;
    idSlots_[at] = slot;
    ++idTaken_;
  }
}

void GridTable::ResetIndex() const {
  // The table keeps its size; every place becomes never taken.
  std::fill(idSlots_.begin(), idSlots_.end(), IdSlot{});
  idTaken_ = 0;
  idLists_.clear();
  freeIdLists_.clear();
}

// Lookups are const but may rebuild the index here, so they write to the mutable members.
void GridTable::EnsureIndex() const {
  if (indexValid_) return;
  ResetIndex();
  // The index is marked valid before the rows are re-added, because IndexAdd does nothing while it
  // is invalid.
  indexValid_ = true;
  // The table is sized for all of rows_, spare rows included. For example, 100 rows and an empty
  // table give 512 places.
  if (idSlots_.size() < rows_.size() * 2) ResizeIndex(rows_.size());
  for (int r = 0; r < RowCount(); ++r) IndexAdd(r);
}

std::vector<int> GridTable::RowsWithId(std::string_view id) const {
  EnsureIndex();
  const std::ptrdiff_t at = FindId(id, IdHash(id));
  if (at < 0) return {};
  const IdSlot& slot = idSlots_[static_cast<std::size_t>(at)];
  // A single row comes back as a one-element vector, and a list as a copy.
  if (slot.list < 0) return {slot.row};
  return idLists_[static_cast<std::size_t>(slot.list)];
}

int GridTable::FirstRowWithId(std::string_view id) const {
  EnsureIndex();
  const std::ptrdiff_t at = FindId(id, IdHash(id));
  // A place's row is its list's front, that is, the smallest row with the ID.
  return at < 0 ? -1 : idSlots_[static_cast<std::size_t>(at)].row;
}

int GridTable::LastRowWithId(std::string_view id) const {
  EnsureIndex();
  const std::ptrdiff_t at = FindId(id, IdHash(id));
  if (at < 0) return -1;
  const IdSlot& slot = idSlots_[static_cast<std::size_t>(at)];
  // The list is ascending, so its back is the largest row with the ID.
  return slot.list < 0 ? slot.row : idLists_[static_cast<std::size_t>(slot.list)].back();
}

void GridTable::PrefetchRow(int row) const {
  if (row < 0 || row >= RowCount()) return;
  // Out-of-range rows are ignored, and otherwise the row's whole cell array is fetched.
  PrefetchBytes(rows_[static_cast<std::size_t>(row)].cells.get(), columns_.size() * sizeof(Cell));
}

void GridTable::PrefetchRow(int row, std::span<const int> columns) const {
  if (row < 0 || row >= RowCount()) return;
  const Cell* const cells = rows_[static_cast<std::size_t>(row)].cells.get();
  for (const int c : columns) {
    // Column numbers outside the grid are skipped.
    if (c >= 0 && c < ColumnCount()) Prefetch(cells + c);
  }
}

void GridTable::PrefetchIdPlace(std::string_view id) const {
  EnsureIndex();
  if (idSlots_.empty()) return;
  // Only the ID's first probe place is fetched, after any rebuild the index needs.
  Prefetch(&idSlots_[IdHash(id) & (idSlots_.size() - 1)]);
}

// Walks the probe chain as FindId does but compares only hashes. So rows of another ID with the
// same hash are fetched too, and the walk goes on to the first never-taken place.
void GridTable::PrefetchRowsWithId(std::string_view id, std::span<const int> columns) const {
  EnsureIndex();
  if (idSlots_.empty()) return;
  auto prefetch = [&](int row) {
    const Cell* const cells = rows_[static_cast<std::size_t>(row)].cells.get();
    for (const int c : columns) {
      if (c >= 0 && c < ColumnCount()) Prefetch(cells + c);
    }
  };
  const std::uint32_t hash = IdHash(id);
  const std::size_t mask = idSlots_.size() - 1;
  for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
    const IdSlot& slot = idSlots_[at];
    if (slot.row == kNoIdRow) return;
    if (slot.row < 0 || slot.hash != hash) continue;
    prefetch(slot.row);
    // For a list, its last row is fetched along with the first row held in the place.
    if (slot.list >= 0) prefetch(idLists_[static_cast<std::size_t>(slot.list)].back());
  }
}

}  // namespace zelko
