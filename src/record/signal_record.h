#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "history/history_store.h"
#include "history/sqlite_db.h"
#include "record/aggregates.h"
#include "record/signal.h"

namespace zelko::record {

// The record of signals, kept in the market history's file beside the snapshots, in tables of
// its own (record_signals, and record_schema for their version) through a connection of its
// own: the history's file is in WAL mode, so the two never wait long for each other. Signals
// are kept when the history removes old days: the record is what is left of them.
//
// The open signals are also held in memory, by match, so that a pass over the board grades
// them without a query. Every operation raises history::HistoryError when SQLite fails.
class SignalRecord {
 public:
  static constexpr int kSchemaVersion = 1;

  // Opens the record in the history's file (which HistoryStore::Open has made and checked),
  // making its tables when missing. A record of a newer version is not opened.
  static std::unique_ptr<SignalRecord> Open(const std::filesystem::path& file);

  ~SignalRecord();
  SignalRecord(const SignalRecord&) = delete;
  SignalRecord& operator=(const SignalRecord&) = delete;

  // One write transaction, as the history's.
  void Begin();
  void Commit();
  void Rollback() noexcept;

  // Stores a signal (its seq is set).
  void Add(Signal& signal);
  // The latest pre-kick-off verdict of a pass (kind bukm or people) of the match: it replaces
  // the open one of that kind; a selection below 0 removes it (the board shows none now).
  void NoteVerdict(Signal signal);

  bool HasOpen(std::string_view matchId) const;
  // The open verdict of this kind of the match; null for none.
  const Signal* OpenVerdict(std::string_view matchId, SignalKind kind) const;
  std::vector<std::string> OpenMatches() const;
  std::vector<Signal> OpenSignals() const;

  // The odds of the match's selections now, before kick-off: its open signals' closing odds.
  void UpdateClosing(std::string_view matchId,
                     const std::array<std::int32_t, history::kSelectionCount>& odds);
  // Grades the match's open signals by its status and score cells (see Settle); gives how many.
  int SettleMatch(std::string_view matchId, std::string_view status, std::string_view score,
                  std::int64_t now);
  // Voids the open signals of the matches that kicked off (or, with no kick-off known, were
  // signalled) more than a day before `now`; gives how many.
  int VoidStale(std::int64_t now);

  // The signals of the days from `fromDay` to `toDay` ("YYYY-MM-DD", both included; empty for
  // no bound), by time.
  std::vector<Signal> Signals(std::string_view fromDay = {}, std::string_view toDay = {});
  // The aggregates of the same range, as record::Aggregates gives them of its signals, summed
  // by SQLite without reading the signals out: months of them are hundreds of thousands.
  std::vector<Aggregate> Aggregates(GroupBy by, std::string_view fromDay = {},
                                    std::string_view toDay = {});

 private:
  explicit SignalRecord(std::filesystem::path file);
  void Write(const Signal& signal);  // the result, closing and score of a stored signal
  void Remove(std::int64_t seq);
  // Past grading at `now`: the match kicked off (or, with no kick-off known, was signalled)
  // more than a day before.
  static bool Stale(const Signal& signal, std::int64_t now);

  std::filesystem::path file_;
  std::unique_ptr<history::SqliteDb> db_;  // before the statements, which go first
  std::unique_ptr<history::SqliteStatement> begin_, commit_, rollback_, insert_, update_, remove_;
  struct Hash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const {
      return std::hash<std::string_view>{}(text);
    }
  };
  std::unordered_map<std::string, std::vector<Signal>, Hash, std::equal_to<>> open_;
};

}  // namespace zelko::record
