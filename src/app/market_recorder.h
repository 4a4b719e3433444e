#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "app/main_form.h"
#include "history/market_history.h"

namespace zelko {

// Records the market history from the form's events: a snapshot of the changed matches after
// every today reply and live reply merged, and the goals, StrangeBets, BigBets and analyses as
// the form tells of them. It only reads the grids; it sends no request and writes no cell. It
// listens to the form from its construction to its end.
class MarketRecorder final {
 public:
  using Clock = std::function<std::int64_t()>;  // the wall-clock time, seconds since the epoch

  MarketRecorder(MainForm& form, history::MarketHistory& history, Clock clock);
  MarketRecorder(const MarketRecorder&) = delete;
  MarketRecorder& operator=(const MarketRecorder&) = delete;

 private:
  void BoardMerged();
  void Event(std::string_view id, history::EventKind kind, const nlohmann::ordered_json& figures);

  MainForm& form_;
  history::MarketHistory& history_;
  Clock clock_;
  Subscription todayLoaded_;
  Subscription moneyMerged_;
  Subscription livePassMerged_;
  Subscription strangeBets_;
  Subscription bigBets_;
  Subscription analyses_;
};

}  // namespace zelko
