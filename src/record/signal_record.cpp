/*
 * Keeps the signal record in SQLite tables of the history's file and mirrors the still-open
 * signals in open_, keyed by match ID. Open makes the tables, checks the schema version, prepares
 * the statements and fills open_ from the file. After that, each change goes to the file through
 * insert_, update_ or remove_ and to open_ in the same method. Begin, Commit and Rollback wrap a
 * pass's writes, and Rollback rebuilds open_ from the file because the methods edit memory before
 * any commit. Signals and Aggregates only read the file, by day range.
 */
#include "record/signal_record.h"

#include <algorithm>
#include <utility>

namespace zelko::record {

namespace {

// Run as one batch inside Open's first transaction; IF NOT EXISTS lets it run at every start
// without touching tables already made.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS record_schema(version INTEGER NOT NULL);"
    "CREATE TABLE IF NOT EXISTS record_signals(seq INTEGER PRIMARY KEY, match_id TEXT NOT NULL,"
    " date TEXT NOT NULL, league TEXT NOT NULL, home TEXT NOT NULL, away TEXT NOT NULL,"
    " kickoff TEXT NOT NULL, kind TEXT NOT NULL, source TEXT NOT NULL, selection TEXT NOT NULL,"
    " odds INTEGER NOT NULL, money INTEGER NOT NULL, time INTEGER NOT NULL, day TEXT NOT NULL,"
    " status TEXT NOT NULL, closing INTEGER NOT NULL, result TEXT NOT NULL, score TEXT NOT NULL,"
    " graded_at INTEGER NOT NULL);"
    // The aggregates read this index alone, a fraction of the table's pages.
    "CREATE INDEX IF NOT EXISTS record_signals_figures ON record_signals(day, kind, league, odds,"
    " closing, result);"
    // The open signals are read at every start; the graded ones are the many.
    "CREATE INDEX IF NOT EXISTS record_signals_open ON record_signals(result)"
    " WHERE result='open';";

// The column order Signals reads by index: read.Text(7) is kind, read.Text(9) selection and
// read.Text(16) result, so a column moved here must move there too.
constexpr const char* kColumns =
    "seq, match_id, date, league, home, away, kickoff, kind, source, selection, odds, money,"
    " time, day, status, closing, result, score, graded_at";

// One day in seconds, 86400: the age past kick-off at which Stale treats an open signal as past
// grading.
constexpr std::int64_t kDay = 24 * 60 * 60;

}  // namespace

SignalRecord::SignalRecord(std::filesystem::path file) : file_(std::move(file)) {}

SignalRecord::~SignalRecord() = default;

std::unique_ptr<SignalRecord> SignalRecord::Open(const std::filesystem::path& file) {
  // The constructor is private, so make_unique cannot reach it.
  std::unique_ptr<SignalRecord> record(new SignalRecord(file));
  // The file is in WAL mode (the history's); as the history's connection, a commit waits for
  // no sync: only a crash of the machine, not of the process, loses the last ones.
  record->db_ =
      std::make_unique<history::SqliteDb>(file, "signal record: ", history::SqliteDb::Options{});
  history::SqliteDb& db = *record->db_;
  // The tables and their version row are written in one immediate transaction, together or not at
  // all.
  db.Exec("BEGIN IMMEDIATE");
  try {
    db.Exec(kSchema);
    history::SqliteStatement version(db, "SELECT MAX(version) FROM record_schema");
    std::int64_t found = 0;
    if (version.Step()) found = version.Int(0);
    version.Reset();
    // A newer version throws, and the catch below rolls back, so this code leaves a newer file as
    // it found it.
    if (found > kSchemaVersion) {
      throw history::HistoryError(
          SQLITE_ERROR, "the signal record is of a newer version (" + std::to_string(found) + ")");
    }
    // An older or missing version is replaced by kSchemaVersion as the only row, which MAX reads
    // back at the next open.
    if (found < kSchemaVersion) {
      db.Exec("DELETE FROM record_schema");
      db.Exec(("INSERT INTO record_schema VALUES(" + std::to_string(kSchemaVersion) + ")").c_str());
    }
    db.Exec("COMMIT");
  } catch (...) {
    // A raw call whose own error is ignored, so the caller sees the exception being rethrown and
    // not a failure of the rollback.
    sqlite3_exec(db.Handle(), "ROLLBACK", nullptr, nullptr, nullptr);
    throw;
  }
  // Prepared once and reused by Begin, Commit, Rollback, Add, Write and Remove.
  record->begin_ = std::make_unique<history::SqliteStatement>(db, "BEGIN IMMEDIATE");
  record->commit_ = std::make_unique<history::SqliteStatement>(db, "COMMIT");
  record->rollback_ = std::make_unique<history::SqliteStatement>(db, "ROLLBACK");
  record->insert_ = std::make_unique<history::SqliteStatement>(
      db,
      "INSERT INTO record_signals(match_id, date, league, home, away, kickoff, kind, source,"
      " selection, odds, money, time, day, status, closing, result, score, graded_at)"
      " VALUES(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
  // Only the fields a stored signal can change: its verdict, time, closing odds and grade; match,
  // kind, source and money stay as inserted.
  record->update_ = std::make_unique<history::SqliteStatement>(
      db,
      "UPDATE record_signals SET selection=?2, odds=?3, time=?4, day=?5, status=?6, closing=?7,"
      " result=?8, score=?9, graded_at=?10 WHERE seq=?1");
  record->remove_ =
      std::make_unique<history::SqliteStatement>(db, "DELETE FROM record_signals WHERE seq=?");
  // Reads every stored signal with the default bounds and keeps the open ones only.
  for (Signal& signal : record->Signals()) {
    if (signal.result == Result::kOpen) {
      record->open_[signal.matchId].push_back(std::move(signal));
    }
  }
  return record;
}

void SignalRecord::Begin() {
  begin_->Run();
}

void SignalRecord::Commit() {
  commit_->Run();
}

void SignalRecord::Rollback() noexcept {
  // Outside a transaction there is nothing to roll back, and ROLLBACK would only fail.
  if (db_->InTransaction()) {
    try {
      rollback_->Run();
    } catch (const history::HistoryError&) {
      // A failed write has already rolled the transaction back.
    }
  }
  // What memory holds of the open signals may be ahead of the file now.
  try {
    // NoteVerdict, SettleMatch and VoidStale edit open_ before the commit, so after a rollback
    // open_ is rebuilt from the file as Open builds it; if that read fails too, open_ is left
    // empty rather than half built.
    open_.clear();
    for (Signal& signal : Signals()) {
      if (signal.result == Result::kOpen) open_[signal.matchId].push_back(std::move(signal));
    }
  } catch (const history::HistoryError&) {
    open_.clear();
  }
}

void SignalRecord::Add(Signal& signal) {
  // A signal made without its day gets it from its time, so the day ranges of Signals and
  // Aggregates find it.
  if (signal.day.empty()) signal.day = DayOf(signal.time);
  insert_->Bind(1, signal.matchId)
      .Bind(2, signal.date)
      .Bind(3, signal.league)
      .Bind(4, signal.home)
      .Bind(5, signal.away)
      .Bind(6, signal.kickoff)
      .Bind(7, KindName(signal.kind))
      .Bind(8, signal.source)
      .Bind(9, history::kSelectionNames[static_cast<std::size_t>(signal.selection)])
      .Bind(10, signal.odds)
      .Bind(11, signal.money)
      .Bind(12, signal.time)
      .Bind(13, signal.day)
      .Bind(14, signal.status)
      .Bind(15, signal.closing)
      .Bind(16, ResultName(signal.result))
      .Bind(17, signal.score)
      .Bind(18, signal.gradedAt)
      .Run();
  // seq is the table's INTEGER PRIMARY KEY, so it is the rowid SQLite has just given the row.
  signal.seq = db_->LastInsertRowid();
  // open_ gets a copy made after seq is set, so Write and Remove can find the row later.
  if (signal.result == Result::kOpen) open_[signal.matchId].push_back(signal);
}

void SignalRecord::Write(const Signal& signal) {
  // ?1 is the WHERE's seq; ?2 to ?10 follow the SET list in order.
  update_->Bind(1, signal.seq)
      .Bind(2, history::kSelectionNames[static_cast<std::size_t>(signal.selection)])
      .Bind(3, signal.odds)
      .Bind(4, signal.time)
      .Bind(5, signal.day)
      .Bind(6, signal.status)
      .Bind(7, signal.closing)
      .Bind(8, ResultName(signal.result))
      .Bind(9, signal.score)
      .Bind(10, signal.gradedAt)
      .Run();
}

void SignalRecord::Remove(std::int64_t seq) {
  remove_->Bind(1, seq).Run();
}

// Taken by value: Add sets seq on this copy, and open_ keeps a copy of its own.
void SignalRecord::NoteVerdict(Signal signal) {
  // A board that still shows a match as to come a day after its kick-off (an old day's feed,
  // a clock far off) would otherwise have a verdict added at every pass and voided at once.
  if (Stale(signal, signal.time)) return;
  // One open verdict per kind and match is kept; the first of that kind is the one replaced or
  // removed.
  auto found = open_.find(signal.matchId);
  if (found != open_.end()) {
    std::vector<Signal>& signals = found->second;
    auto verdict = std::find_if(signals.begin(), signals.end(),
                                [&](const Signal& s) { return s.kind == signal.kind; });
    if (verdict != signals.end()) {
      if (signal.selection < 0) {
        Remove(verdict->seq);
        signals.erase(verdict);
        if (signals.empty()) open_.erase(found);
        return;
      }
      // Same selection and odds: nothing is written, even when closing, time or status differ, so
      // an unchanged board writes nothing.
      if (verdict->selection == signal.selection && verdict->odds == signal.odds) return;
      verdict->selection = signal.selection;
      verdict->odds = signal.odds;
      verdict->closing = signal.closing;
      verdict->time = signal.time;
      // day is recomputed because time moves to the new verdict's time.
      verdict->day = DayOf(signal.time);
      verdict->status = signal.status;
      Write(*verdict);
      return;
    }
  }
  // No open verdict and none on the board: nothing to remove or add.
  if (signal.selection < 0) return;
  Add(signal);
}

bool SignalRecord::HasOpen(std::string_view matchId) const {
  return open_.find(matchId) != open_.end();
}

const Signal* SignalRecord::OpenVerdict(std::string_view matchId, SignalKind kind) const {
  const auto found = open_.find(matchId);
  if (found == open_.end()) return nullptr;
  for (const Signal& signal : found->second) {
    if (signal.kind == kind) return &signal;
  }
  return nullptr;
}

std::vector<std::string> SignalRecord::OpenMatches() const {
  std::vector<std::string> matches;
  // One entry per match with an open signal, since every method that empties a match's list also
  // erases its entry.
  matches.reserve(open_.size());
  for (const auto& entry : open_) matches.push_back(entry.first);
  return matches;
}

std::vector<Signal> SignalRecord::OpenSignals() const {
  std::vector<Signal> signals;
  for (const auto& entry : open_)
    signals.insert(signals.end(), entry.second.begin(), entry.second.end());
  // open_ is unordered, so the signals are sorted by seq to give an order that does not depend on
  // the hash map.
  std::sort(signals.begin(), signals.end(),
            [](const Signal& a, const Signal& b) { return a.seq < b.seq; });
  return signals;
}

void SignalRecord::UpdateClosing(std::string_view matchId,
                                 const std::array<std::int32_t, history::kSelectionCount>& odds) {
  auto found = open_.find(matchId);
  if (found == open_.end()) return;
  for (Signal& signal : found->second) {
    // The odds array is indexed by selection, 0 to 12 as in Signal.
    const std::int32_t now = odds[static_cast<std::size_t>(signal.selection)];
    // A missing price (0 or less) keeps the last known closing odds, and an unchanged one writes
    // nothing.
    if (now <= 0 || now == signal.closing) continue;
    signal.closing = now;
    Write(signal);
  }
}

int SignalRecord::SettleMatch(std::string_view matchId, std::string_view status,
                              std::string_view score, std::int64_t now) {
  auto found = open_.find(matchId);
  if (found == open_.end()) return 0;
  int graded = 0;
  std::vector<Signal>& signals = found->second;
  for (auto it = signals.begin(); it != signals.end();) {
    // Settle gives no result while the match cannot be graded yet; that signal stays open for a
    // later pass.
    const auto result = Settle(it->selection, status, score);
    if (!result) {
      ++it;
      continue;
    }
    it->result = *result;
    // A void signal keeps no score, as Signal's score field states.
    it->score = *result == Result::kVoid ? std::string() : std::string(score);
    it->gradedAt = now;
    Write(*it);
    it = signals.erase(it);
    ++graded;
  }
  // The match leaves open_ once every signal of it is graded, so HasOpen turns false.
  if (signals.empty()) open_.erase(found);
  return graded;
}

bool SignalRecord::Stale(const Signal& signal, std::int64_t now) {
  // KickoffTime builds the time from date and kickoff, and the signal's own time is used when it
  // gives none. Example: kick-off at 1000 and now 87401 gives 86401 > 86400, so the signal is
  // stale; at now 87400 it is not.
  return now - KickoffTime(signal.date, signal.kickoff).value_or(signal.time) > kDay;
}

int SignalRecord::VoidStale(std::int64_t now) {
  int voided = 0;
  for (auto match = open_.begin(); match != open_.end();) {
    std::vector<Signal>& signals = match->second;
    for (auto it = signals.begin(); it != signals.end();) {
      if (!Stale(*it, now)) {
        ++it;
        continue;
      }
      // A stale signal is voided with no score and leaves open_, like a void from SettleMatch.
      it->result = Result::kVoid;
      it->gradedAt = now;
      Write(*it);
      it = signals.erase(it);
      ++voided;
    }
    // erase returns the next entry, so the iterator stays valid whether or not the match is
    // erased.
    match = signals.empty() ? open_.erase(match) : std::next(match);
  }
  return voided;
}

std::vector<Signal> SignalRecord::Signals(std::string_view fromDay, std::string_view toDay) {
  // Rows come ordered by time, with seq breaking ties between signals of the same second.
  std::string sql = std::string("SELECT ") + kColumns + " FROM record_signals WHERE day>=?1";
  // ?2 is bound only when the clause that names it is added.
  if (!toDay.empty()) sql += " AND day<=?2";
  sql += " ORDER BY time, seq";
  history::SqliteStatement read(*db_, sql.c_str());
  read.Bind(1, fromDay);
  if (!toDay.empty()) read.Bind(2, toDay);
  std::vector<Signal> signals;
  while (read.Step()) {
    Signal signal;
    const auto kind = KindFromName(read.Text(7));
    const auto selection = SelectionIndex(read.Text(9));
    const auto result = ResultFromName(read.Text(16));
    // A row whose kind, selection or result name is not known is skipped, not raised.
    if (!kind || !selection || !result) continue;
    signal.seq = read.Int(0);
    signal.matchId = read.Text(1);
    signal.date = read.Text(2);
    signal.league = read.Text(3);
    signal.home = read.Text(4);
    signal.away = read.Text(5);
    signal.kickoff = read.Text(6);
    signal.kind = *kind;
    signal.source = read.Text(8);
    signal.selection = *selection;
    // odds and closing are read as 64-bit integers and narrowed back to the struct's 32 bits.
    signal.odds = static_cast<std::int32_t>(read.Int(10));
    signal.money = read.Int(11);
    signal.time = read.Int(12);
    signal.day = read.Text(13);
    signal.status = read.Text(14);
    signal.closing = static_cast<std::int32_t>(read.Int(15));
    signal.result = *result;
    signal.score = read.Text(17);
    signal.gradedAt = read.Int(18);
    signals.push_back(std::move(signal));
  }
  read.Reset();
  return signals;
}

std::vector<Aggregate> SignalRecord::Aggregates(GroupBy by, std::string_view fromDay,
                                                std::string_view toDay) {
  // key becomes the SELECT's first column and the key of GROUP BY 1 and ORDER BY 1; kind is what
  // GroupBy::kKind uses.
  const char* key = "kind";
  if (by == GroupBy::kLeague) key = "league";
  if (by == GroupBy::kDay) key = "day";
  // The bands of OddsBandIndex.
  if (by == GroupBy::kOdds) {
    // odds are thousandths: band 0 is below 1.5, 1 is below 2, 2 is below 3, 3 is below 5, 4 is 5
    // and up, and 5 is no odds.
    key =
        "CASE WHEN odds<=0 THEN 5 WHEN odds<1500 THEN 0 WHEN odds<2000 THEN 1 WHEN odds<3000 THEN"
        " 2 WHEN odds<5000 THEN 3 ELSE 4 END";
  }
  // Per group: the graded count (won or lost), wins, voids, opens, profit in stakes, and the
  // summed closing-line value with its count. Example: a win at 2500 adds 1.5 to profit and a loss
  // adds -1; odds 2100 against closing 2000 add 0.05 to clv. TOTAL gives 0.0 for a group with no
  // such row, where SUM gives NULL.
  std::string sql = std::string("SELECT ") + key +
                    ", SUM(result IN ('won','lost')), SUM(result='won'), SUM(result='void'),"
                    " SUM(result='open'),"
                    " TOTAL(CASE result WHEN 'won' THEN odds/1000.0-1 WHEN 'lost' THEN -1.0 END),"
                    " TOTAL(CASE WHEN result IN ('won','lost') AND odds>0 AND closing>0 THEN"
                    " CAST(odds AS REAL)/closing-1 END),"
                    " SUM(result IN ('won','lost') AND odds>0 AND closing>0)"
                    " FROM record_signals WHERE day>=?1";
  if (!toDay.empty()) sql += " AND day<=?2";
  sql += " GROUP BY 1 ORDER BY 1";
  history::SqliteStatement read(*db_, sql.c_str());
  read.Bind(1, fromDay);
  if (!toDay.empty()) read.Bind(2, toDay);
  std::vector<std::pair<std::string, Tally>> groups;
  // Kind and band groups are summed into slots by index, so the output follows enum and band
  // order, not SQL's text order; the array is sized for the longer of the two lists.
  std::array<Tally, std::max(kSignalKindCount, kOddsBandCount)> indexed{};
  Tally all;
  while (read.Step()) {
    Tally tally;
    tally.count = static_cast<int>(read.Int(1));
    tally.hits = static_cast<int>(read.Int(2));
    tally.voids = static_cast<int>(read.Int(3));
    tally.open = static_cast<int>(read.Int(4));
    tally.profit = read.Real(5);
    tally.clv = read.Real(6);
    tally.clvCount = static_cast<int>(read.Int(7));
    // all sums every row, including kinds whose name is not known and so get no slot.
    all += tally;
    if (by == GroupBy::kKind) {
      if (const auto kind = KindFromName(read.Text(0))) {
        indexed[static_cast<std::size_t>(*kind)] += tally;
      }
    } else if (by == GroupBy::kOdds) {
      // The band numbers 0 to 5 from the CASE index the array directly.
      indexed[static_cast<std::size_t>(read.Int(0))] += tally;
    } else {
      groups.emplace_back(read.Text(0), tally);
    }
  }
  read.Reset();
  std::vector<Aggregate> out;
  if (by == GroupBy::kKind || by == GroupBy::kOdds) {
    const int count = by == GroupBy::kKind ? kSignalKindCount : kOddsBandCount;
    for (int i = 0; i < count; ++i) {
      const Tally& tally = indexed[static_cast<std::size_t>(i)];
      // A kind or band with no signals gives no row.
      if (tally.Empty()) continue;
      out.push_back(tally.Make(std::string(
          by == GroupBy::kKind ? KindName(static_cast<SignalKind>(i)) : OddsBandName(i))));
    }
  } else {
    // SQLite orders text by its bytes, as std::map does in record::Aggregates.
    for (auto& [group, tally] : groups) out.push_back(tally.Make(std::move(group)));
  }
  // The "all" row always comes last, after the groups.
  out.push_back(all.Make("all"));
  return out;
}

}  // namespace zelko::record
