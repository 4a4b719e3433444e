#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "app/main_form.h"
#include "history/market_history.h"

namespace zelko {

// Records the market history from the form: a snapshot of the changed matches after every
// today reply and live reply merged, and the events (goals, StrangeBets, BigBets, analyses)
// as the form reports them. It only reads the grids; it sends no request and writes no cell.
class MarketRecorder {
 public:
  using Clock = std::function<std::int64_t()>;  // the wall-clock time, seconds since the epoch

  MarketRecorder(MainForm& form, history::MarketHistory& history, Clock clock);
  MarketRecorder(const MarketRecorder&) = delete;
  MarketRecorder& operator=(const MarketRecorder&) = delete;

  // A today reply (the board's load, a money refresh) or a live reply merged into the boards.
  void BoardMerged();
  void GoalScored(std::string_view id, std::string_view side, std::string_view minute,
                  std::string_view score);
  void StrangeBetListed(std::string_view id, std::string_view selection, std::string_view odds,
                        std::int64_t money);
  void BigBetSent(std::string_view id, std::string_view selection, std::string_view odds);
  void AnalysisDone(int rxRow);

 private:
  void Event(std::string_view id, history::EventKind kind, const nlohmann::ordered_json& figures);

  MainForm& form_;
  history::MarketHistory& history_;
  Clock clock_;
};

}  // namespace zelko
