#include "app/market_recorder.h"

#include <utility>

#include "grid/columns.h"

namespace zelko {

MarketRecorder::MarketRecorder(MainForm& form, history::MarketHistory& history, Clock clock)
    : form_(form), history_(history), clock_(std::move(clock)) {
  form_.SetMarketFacts(this);
}

MarketRecorder::~MarketRecorder() {
  form_.SetMarketFacts(nullptr);
}

void MarketRecorder::BoardMerged() {
  history_.RecordBoard(form_.RX(), form_.LiveGrid(), clock_());
}

void MarketRecorder::Event(std::string_view id, history::EventKind kind,
                           const nlohmann::ordered_json& figures) {
  history_.RecordEvent(id, kind, figures, form_.RX(), form_.LiveGrid(), clock_());
}

void MarketRecorder::GoalScored(std::string_view id, std::string_view side, std::string_view minute,
                                std::string_view score) {
  Event(id, history::EventKind::Goal, {{"side", side}, {"minute", minute}, {"score", score}});
}

void MarketRecorder::StrangeBetListed(std::string_view my, std::string_view selection,
                                      std::string_view odds, std::int64_t money) {
  // SBX names the match by its MY value; the history by its ID.
  const GridTable& rx = form_.RX();
  for (int row = rx.RowCount() - 1; row >= 0; --row) {
    if (rx.TextView(col::RMy, row) != my) continue;
    Event(rx.TextView(col::RId, row), history::EventKind::StrangeBet,
          {{"selection", selection}, {"odds", odds}, {"money", money}});
    return;
  }
}

void MarketRecorder::BigBetSent(int rxRow, std::string_view selection, std::string_view odds) {
  const GridTable& rx = form_.RX();
  if (rxRow < 0 || rxRow >= rx.RowCount()) return;
  Event(rx.TextView(col::RId, rxRow), history::EventKind::BigBet,
        {{"selection", selection}, {"odds", odds}});
}

void MarketRecorder::AnalysisDone(int rxRow) {
  const GridTable& rx = form_.RX();
  if (rxRow < 0 || rxRow >= rx.RowCount()) return;
  Event(rx.TextView(col::RId, rxRow), history::EventKind::Analysis,
        {{"bukm", rx.TextView(col::rbet, rxRow)},
         {"people", rx.TextView(col::rbet2, rxRow)},
         {"home_plus", rx.TextView(col::home_plus, rxRow)},
         {"now", rx.TextView(col::rnow, rxRow)},
         {"away_plus", rx.TextView(col::awayplus, rxRow)}});
}

}  // namespace zelko
