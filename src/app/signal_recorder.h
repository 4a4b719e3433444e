#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "app/main_form.h"
#include "history/market_history.h"
#include "record/signal_record.h"

namespace zelko {

// Keeps the signal record from the form's events: every StrangeBet listed, every BigBet posted,
// every alert that names a selection, and the last verdicts of both passes before kick-off;
// after every reply merged it follows the closing odds of the open signals and grades those
// whose match finished or was cancelled. It only reads the grids, and lives beside the market
// history, in its file: with the history off, nothing is recorded.
//
// When the record fails (the disk is full, another process holds the file too long) it turns
// itself off, tells the notice once, and the monitor goes on.
class SignalRecorder final {
 public:
  using Clock = std::function<std::int64_t()>;
  using Notice = std::function<void(const std::string&)>;

  SignalRecorder(MainForm& form, history::MarketHistory& history, Clock clock, Notice notice);
  SignalRecorder(const SignalRecorder&) = delete;
  SignalRecorder& operator=(const SignalRecorder&) = delete;

  // The record, null when it could not be opened. It lives as long as the recorder, also once
  // a failure has stopped the recording.
  record::SignalRecord* Record() { return record_.get(); }
  bool Recording() const { return record_ != nullptr && !off_; }

 private:
  void Pass();
  void Add(std::string_view matchId, record::SignalKind kind, std::string_view selection,
           std::int32_t odds, std::int64_t money, std::string source);
  void NoteVerdict(int row, record::SignalKind kind, int column, std::int64_t now);
  template <typename Work>
  void Guarded(Work&& work, bool transaction);

  MainForm& form_;
  history::MarketHistory& history_;
  Clock clock_;
  Notice notice_;
  std::unique_ptr<record::SignalRecord> record_;
  bool off_ = false;
  Subscription todayLoaded_;
  Subscription moneyMerged_;
  Subscription livePassMerged_;
  Subscription strangeBets_;
  Subscription bigBets_;
  Subscription alerts_;
};

}  // namespace zelko
