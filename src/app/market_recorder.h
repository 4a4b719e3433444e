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
// It listens to the form from its construction to its end.
class MarketRecorder final : public MarketFacts {
 public:
  using Clock = std::function<std::int64_t()>;  // the wall-clock time, seconds since the epoch

  MarketRecorder(MainForm& form, history::MarketHistory& history, Clock clock);
  ~MarketRecorder() override;
  MarketRecorder(const MarketRecorder&) = delete;
  MarketRecorder& operator=(const MarketRecorder&) = delete;

  void BoardMerged() override;
  void GoalScored(std::string_view id, std::string_view side, std::string_view minute,
                  std::string_view score) override;
  void StrangeBetListed(std::string_view my, std::string_view selection, std::string_view odds,
                        std::int64_t money) override;
  void BigBetSent(int rxRow, std::string_view selection, std::string_view odds) override;
  void AnalysisDone(int rxRow) override;

 private:
  void Event(std::string_view id, history::EventKind kind, const nlohmann::ordered_json& figures);

  MainForm& form_;
  history::MarketHistory& history_;
  Clock clock_;
};

}  // namespace zelko
