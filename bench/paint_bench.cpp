// Painting the work board: one full viewport of cards of a board of every match of the day,
// drawn by the window's card view into an image on the offscreen platform.
//
//   QT_QPA_PLATFORM=offscreen zelko_bench_paint [--sizes=1000,5000] [Google Benchmark flags]
//
// Each pass pages down first (untimed), so that the cards painted are not yet in the view's
// cache of display data: the figure is what paging through the board costs, not a repaint.
//
// paint_viewport_marked: the same with the market's movement marked on every card (arrows beside
// most odds, a money badge), as the window shows a day whose every match moved.
//
// filter_window: ApplyBoardFilter with the model and the card view on RX2, as in the window.
// search_window/N/K: the same rebuild narrowed by a search, as the Find box runs it once typing
// pauses: K 0 a letter that most cards hold, K 1 a team's whole name that one or two hold.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "bench_boards.h"
#include "board/board_filter.h"
#include "board/board_search.h"
#include "grid/columns.h"
#include "history/movement.h"
#include "ui/card_view.h"
#include "ui/grid_model.h"
#include "ui/image_lists.h"

namespace zelko::bench {
namespace {

// A board of a usual window: ten cards in view.
constexpr int kViewportHeight = 10 * 80;

const ui::ImageLists& Images() {
  static const ui::ImageLists images;
  return images;
}

// The boards of a day of `matches` filled, and their work board.
GridTable& EnteredWorkBoard(Boards& boards, int matches) {
  boards.Enter(FeedsFor(matches));
  return boards.rx2;
}

// The day's boards with the work board in the window's card view, shown and laid out.
struct WindowBoards {
  explicit WindowBoards(int matches)
      : model(EnteredWorkBoard(boards, matches), Images()), view(&model) {
    view.resize(ui::CardView::kCardWidth + 24, kViewportHeight);
    view.show();
    QApplication::processEvents();
  }
  Boards boards;
  ui::GridModel model;
  ui::CardView view;
};

// Every match of the work board opened at 2.00 on each selection; ten minutes later most
// odds moved 5 % one way or the other and $2000 arrived on each selection.
void MoveEveryMatch(const GridTable& board, history::MarketMovement& movement, std::int64_t now) {
  for (int row = 0; row < board.RowCount(); ++row) {
    history::SnapshotFigures figures;
    figures.odds.fill(2000);
    const std::string_view id = board.TextView(col::RId, row);
    movement.Add(id, now - 600, figures);
    for (std::size_t i = 0; i < figures.odds.size(); ++i) {
      figures.odds[i] = static_cast<std::int32_t>(1900 + 100 * ((row + static_cast<int>(i)) % 3));
    }
    figures.money.fill(2000);
    movement.Add(id, now, figures);
  }
}

void PaintCards(benchmark::State& state, bool marked) {
  WindowBoards window(static_cast<int>(state.range(0)));
  history::MarketMovement movement;
  constexpr std::int64_t kNow = 1'797'163'200;
  if (marked) {
    MoveEveryMatch(window.boards.rx2, movement, kNow);
    window.view.SetSources(
        ui::CardSources{&movement, &window.boards.liveGrid, [] { return kNow; }});
  }
  QWidget* viewport = window.view.viewport();
  QImage image(viewport->size(), QImage::Format_ARGB32_Premultiplied);
  QScrollBar* scroll = window.view.verticalScrollBar();
  for (auto _ : state) {
    state.PauseTiming();
    const int next = scroll->value() + viewport->height();
    scroll->setValue(next > scroll->maximum() ? 0 : next);
    QApplication::processEvents();
    state.ResumeTiming();
    viewport->render(&image);
  }
  state.counters["rows"] = window.model.rowCount();
}

// The work board rebuilt (every row passing) while the window's card view shows it, with the
// event loop's turn after it: the model's notices of the new rows and the repaint they ask for.
void FilterInWindow(benchmark::State& state) {
  WindowBoards window(static_cast<int>(state.range(0)));
  Boards& boards = window.boards;
  for (auto _ : state) {
    ApplyBoardFilter(boards.rx, boards.rx2, boards.boxes, "0", boards.countLabel,
                     boards.filterMemo);
    QApplication::processEvents();
  }
  state.counters["rows"] = window.model.rowCount();
}

void SearchInWindow(benchmark::State& state) {
  WindowBoards window(static_cast<int>(state.range(0)));
  Boards& boards = window.boards;
  const BoardSearch search{state.range(1) == 0 ? "a" : boards.rx.CellText(col::RHome, 0), ""};
  for (auto _ : state) {
    ApplyBoardFilter(boards.rx, boards.rx2, boards.boxes, "0", boards.countLabel,
                     boards.filterMemo);
    NarrowBoard(boards.rx2, search, boards.countLabel);
    QApplication::processEvents();
  }
  state.counters["rows"] = window.model.rowCount();
}

}  // namespace
}  // namespace zelko::bench

int main(int argc, char** argv) {
  using namespace zelko::bench;
  std::vector<char*> rest;
  const std::vector<int> sizes = TakeSizesOption(argc, argv, rest);
  int restCount = static_cast<int>(rest.size());
  QApplication app(restCount, rest.data());
  for (const int size : sizes) {
    benchmark::RegisterBenchmark("filter_window", FilterInWindow)
        ->Arg(size)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark("search_window", SearchInWindow)
        ->Args({size, 0})
        ->Args({size, 1})
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark("paint_viewport", PaintCards, false)
        ->Arg(size)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark("paint_viewport_marked", PaintCards, true)
        ->Arg(size)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
  }
  benchmark::Initialize(&restCount, rest.data());
  if (benchmark::ReportUnrecognizedArguments(restCount, rest.data())) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
