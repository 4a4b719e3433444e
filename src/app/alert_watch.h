#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "alerts/alert_engine.h"
#include "app/main_form.h"
#include "history/movement.h"

namespace zelko {

// Watches the form for the user: feeds the alert engine from the form's events (the boards
// after every merged refresh, the signals, the goals and status changes, the analyses) and
// raises AlertRaised on the form's events for each alert. It only reads the grids. The
// favourites are RX3's matches.
class AlertWatch final {
 public:
  using Clock = std::function<std::int64_t()>;  // the wall-clock time, seconds since the epoch

  // `movement`, when given, is the market history's: the opening odds of a match met earlier
  // in the day (before a restart) come from it.
  AlertWatch(MainForm& form, alerts::AlertSettings settings, Clock clock,
             const history::MarketMovement* movement = nullptr);
  AlertWatch(const AlertWatch&) = delete;
  AlertWatch& operator=(const AlertWatch&) = delete;

  alerts::AlertEngine& Engine() { return engine_; }

 private:
  void UpdateAll(std::int64_t now);
  void UpdateIds(const std::vector<std::string>& ids, std::int64_t now);
  void UpdateRow(int row, std::int64_t now);
  void Evaluate(std::int64_t now);
  void Raise(const std::optional<alerts::Alert>& alert);

  MainForm& form_;
  Clock clock_;
  const history::MarketMovement* movement_;
  alerts::AlertEngine engine_;
  alerts::MatchFacts scratch_;
  std::vector<Subscription> subscriptions_;
};

}  // namespace zelko
