/*
 * Drives SignalRecord, a store of signals kept in the same SQLite file as a HistoryStore, through
 * its lifecycle. Add and NoteVerdict write open signals, UpdateClosing and SettleMatch fill in
 * closing odds and results, and VoidStale voids matches left undecided. Signals and Aggregates
 * read them back by day range. Tests close and reopen the record to show that the state lives in
 * the file. Raw sqlite3 edits set up a newer schema version and a table with nullable columns, and
 * a long mixed run checks the store's own sums against the in-memory Aggregates.
 */
#include "record/signal_record.h"

#include <sqlite3.h>

#include <gtest/gtest.h>

#include "history/history_fixture.h"
#include "support/temp_dir.h"

namespace zelko::record {
namespace {

using history::testing::ScalarOf;
using test::TempDir;

// A fixed clock in seconds, so signal times, day boundaries and stale checks are reproducible.
constexpr std::int64_t kNow = 1'800'000'000;

class SignalRecordTest : public ::testing::Test {
 protected:
  // The history store is created on a fresh file and kept for the whole test, and the record is
  // opened on that same file.
  void SetUp() override {
    file_ = dir_.path() / "market.sqlite";
    auto opened = history::HistoryStore::Open(file_, kNow);
    ASSERT_NE(opened.store, nullptr) << opened.notice;
    store_ = std::move(opened.store);
    record_ = SignalRecord::Open(file_);
  }

  // Gives a SOON signal at kNow unless a time is passed; tests set money, closing or texts
  // themselves where they need them.
  Signal Make(const char* id, SignalKind kind, int selection, std::int32_t odds,
              std::int64_t time = kNow) {
    Signal signal;
    signal.matchId = id;
    signal.date = "15.01.2027";
    signal.league = "League";
    signal.home = "Home";
    signal.away = "Away";
    signal.kickoff = "-";  // no kick-off known: a day counts from the signal
    signal.kind = kind;
    signal.selection = selection;
    signal.odds = odds;
    signal.time = time;
    signal.status = "SOON";
    return signal;
  }

  TempDir dir_{"zelko-record"};
  std::filesystem::path file_;
  std::unique_ptr<history::HistoryStore> store_;
  std::unique_ptr<SignalRecord> record_;
};

TEST_F(SignalRecordTest, OpenSignalsOutliveTheProcessAndAreGradedLater) {
  Signal strange = Make("m1", SignalKind::kStrangeBet, 7, 2100);  // O2.5
  strange.money = 4200;
  record_->Add(strange);
  Signal big = Make("m1", SignalKind::kBigBet, 0, 1900);
  record_->Add(big);
  Signal other = Make("m2", SignalKind::kStrangeBet, 2, 3000);
  record_->Add(other);
  // Add fills seq on the caller's signal, positive and different for each signal.
  EXPECT_GT(strange.seq, 0);
  EXPECT_NE(strange.seq, big.seq);

  record_.reset();  // the monitor closes before the matches end
  record_ = SignalRecord::Open(file_);
  // Reopening restores all three open signals from the file.
  ASSERT_EQ(record_->OpenSignals().size(), 3u);
  EXPECT_TRUE(record_->HasOpen("m1"));

  // One price per selection: selection 0 gets 1850 and selection 7 gets 2000, which the two m1
  // signals read back below.
  record_->UpdateClosing("m1", {1850, 0, 0, 0, 0, 0, 0, 2000});
  // The live pass's FINISH does not settle; the today feed's does.
  EXPECT_EQ(record_->SettleMatch("m1", "FINISH", "2:1", kNow + 100), 0);
  // SettleMatch gives how many open signals of the match it graded: both m1 signals here, then the
  // single m2 signal, which CANCEL voids.
  EXPECT_EQ(record_->SettleMatch("m1", "FINISH", "2:1 (0:1)", kNow + 200), 2);
  EXPECT_EQ(record_->SettleMatch("m2", "CANCEL", "-", kNow + 300), 1);
  EXPECT_FALSE(record_->HasOpen("m1"));
  EXPECT_TRUE(record_->OpenSignals().empty());

  record_.reset();
  record_ = SignalRecord::Open(file_);
  const auto signals = record_->Signals();
  ASSERT_EQ(signals.size(), 3u);
  // Signals come back in the order they were added.
  EXPECT_EQ(signals[0].result, Result::kWon);
  // The O2.5 signal wins on 2:1, three goals, and at odds 2100 makes 2.1 - 1 = 1.1.
  EXPECT_EQ(signals[0].selection, 7);
  EXPECT_EQ(signals[0].closing, 2000);
  EXPECT_EQ(signals[0].money, 4200);
  EXPECT_EQ(signals[0].score, "2:1 (0:1)");
  EXPECT_EQ(signals[0].gradedAt, kNow + 200);
  EXPECT_NEAR(signals[0].Profit(), 1.1, 1e-12);
  EXPECT_EQ(signals[1].result, Result::kWon);
  EXPECT_EQ(signals[1].closing, 1850);
  EXPECT_EQ(signals[2].result, Result::kVoid);
  // A cancelled match keeps no score: the "-" passed to SettleMatch reads back as "".
  EXPECT_EQ(signals[2].score, "");
  EXPECT_TRUE(record_->OpenSignals().empty());
}

TEST_F(SignalRecordTest, AVerdictIsReplacedUntilKickOffAndRemovedWhenGone) {
  // At most one verdict is kept per match and kind: a new bukm verdict replaces the old one, and a
  // verdict with selection -1 removes it, so m2 ends with nothing.
  record_->NoteVerdict(Make("m1", SignalKind::kBukm, 0, 1900, kNow));
  record_->NoteVerdict(Make("m1", SignalKind::kPeople, 1, 3300, kNow));
  record_->NoteVerdict(Make("m1", SignalKind::kBukm, 2, 4100, kNow + 60));
  record_->NoteVerdict(Make("m2", SignalKind::kBukm, 0, 1500, kNow));
  record_->NoteVerdict(Make("m2", SignalKind::kBukm, -1, 0, kNow + 60));
  const auto signals = record_->Signals();
  ASSERT_EQ(signals.size(), 2u);
  // The replacement is listed after the people verdict, carrying the new selection, odds and time.
  EXPECT_EQ(signals[0].kind, SignalKind::kPeople);
  EXPECT_EQ(signals[1].kind, SignalKind::kBukm);
  EXPECT_EQ(signals[1].selection, 2);
  EXPECT_EQ(signals[1].odds, 4100);
  EXPECT_EQ(signals[1].time, kNow + 60);
  EXPECT_FALSE(record_->HasOpen("m2"));
}

TEST_F(SignalRecordTest, AMatchNotFinishedWithinADayIsVoid) {
  Signal early = Make("m1", SignalKind::kStrangeBet, 0, 2000, kNow);
  record_->Add(early);
  Signal late = Make("m2", SignalKind::kStrangeBet, 0, 2000, kNow + 3600);
  record_->Add(late);
  Signal known = Make("m3", SignalKind::kStrangeBet, 0, 2000, kNow);
  known.kickoff = "23:59";
  known.date = "31.12.2099";  // kicks off long after now: never stale yet
  record_->Add(known);
  // With no kick-off known, a signal goes stale only when more than 86400 s have passed since it:
  // at exactly a day nothing is voided, one second later only the earliest is; the return value
  // counts the voided signals.
  EXPECT_EQ(record_->VoidStale(kNow + 86400), 0);
  EXPECT_EQ(record_->VoidStale(kNow + 86401), 1);
  // m2, signalled an hour later, and m3, whose kick-off lies far ahead, stay open.
  EXPECT_EQ(record_->OpenMatches().size(), 2u);
  const auto signals = record_->Signals();
  EXPECT_EQ(signals[0].result, Result::kVoid);
  // The void is stamped with the time VoidStale was given.
  EXPECT_EQ(signals[0].gradedAt, kNow + 86401);
  EXPECT_EQ(signals[1].result, Result::kOpen);
  EXPECT_EQ(signals[2].result, Result::kOpen);
}

TEST_F(SignalRecordTest, AVerdictOfAMatchPastGradingIsNotRecorded) {
  // A board of an old day shows its matches as to come at every pass: nothing is added and
  // voided again and again, and an open verdict is left to be voided once.
  const auto kickingOff = [&](const char* id, SignalKind kind, int selection, std::int32_t odds,
                              const char* date, std::int64_t time) {
    // Like Make but with a known date and a 12:00 kick-off, so staleness follows the match rather
    // than the signal.
    Signal signal = Make(id, kind, selection, odds, time);
    signal.date = date;
    signal.kickoff = "12:00";
    return signal;
  };
  record_->NoteVerdict(kickingOff("m1", SignalKind::kBukm, 0, 1900, "15.01.2027", kNow));
  for (int pass = 1; pass <= 5; ++pass) {
    // Each pass runs two days after the first verdict, a minute apart.
    const std::int64_t now = kNow + 2 * 86400 + pass * 60;
    record_->NoteVerdict(kickingOff("m1", SignalKind::kBukm, 2, 4100 + pass, "15.01.2027", now));
    record_->NoteVerdict(kickingOff("m2", SignalKind::kPeople, 1, 3300, "10.12.2026", now));
    record_->VoidStale(now);
  }
  const auto signals = record_->Signals();
  // Only the first m1 verdict remains, now void: the later m1 verdicts and every m2 verdict were
  // never added.
  ASSERT_EQ(signals.size(), 1u);
  EXPECT_EQ(signals[0].matchId, "m1");
  EXPECT_EQ(signals[0].selection, 0);
  EXPECT_EQ(signals[0].result, Result::kVoid);
  EXPECT_TRUE(record_->OpenSignals().empty());
}

TEST_F(SignalRecordTest, SignalsOfADayRange) {
  for (int day = 0; day < 5; ++day) {
    // One signal per day, days 0 to 4 counted from kNow.
    Signal signal = Make("m", SignalKind::kAlert, 0, 2000, kNow + day * 86400);
    record_->Add(signal);
  }
  const std::string first = DayOf(kNow + 86400);
  const std::string last = DayOf(kNow + 3 * 86400);
  // Both bounds are inclusive: days 1 to 3 give three signals.
  const auto range = record_->Signals(first, last);
  ASSERT_EQ(range.size(), 3u);
  EXPECT_EQ(range.front().day, first);
  EXPECT_EQ(range.back().day, last);
  // An empty bound leaves that side open: from day 1 gives days 1 to 4, and up to day 1 gives days
  // 0 and 1.
  EXPECT_EQ(record_->Signals(first).size(), 4u);
  EXPECT_EQ(record_->Signals({}, first).size(), 2u);
}

TEST_F(SignalRecordTest, ARolledBackTransactionLeavesNoOpenSignal) {
  record_->Begin();
  Signal signal = Make("m1", SignalKind::kStrangeBet, 0, 2000);
  record_->Add(signal);
  // HasOpen already sees the signal inside the uncommitted transaction; after Rollback neither the
  // open set nor the table holds it.
  EXPECT_TRUE(record_->HasOpen("m1"));
  record_->Rollback();
  EXPECT_FALSE(record_->HasOpen("m1"));
  EXPECT_TRUE(record_->Signals().empty());
}

TEST_F(SignalRecordTest, ARecordOfANewerVersionIsNotOpened) {
  // The record is closed first so that the next Open reads the edited file.
  record_.reset();
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file_.c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, "UPDATE record_schema SET version=99", nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(db);
  // A schema version of 99 makes Open throw history::HistoryError instead of returning a record.
  EXPECT_THROW(SignalRecord::Open(file_), history::HistoryError);
}

TEST_F(SignalRecordTest, TheStoreSumsTheAggregatesAsTheSignalsGiveThem) {
  // Signals of every kind, result, band and a few leagues and days, some without odds or
  // closing odds.
  const char* leagues[] = {"Brazil", "England", "Zambia"};
  // A home win, two draws and an away win, so selections of every kind both win and lose.
  const char* scores[] = {"2:1 (1:0)", "0:0 (0:0)", "1:3 (0:2)", "4:4 (2:2)"};
  // Values on both sides of each band edge, plus 0 for "none" and one far above 5.00.
  const std::int32_t odds[] = {0, 1010, 1499, 1500, 1999, 2000, 2999, 3000, 4999, 5000, 17500};
  // One transaction around all 400 writes; the sums are read after Commit.
  record_->Begin();
  for (int i = 0; i < 400; ++i) {
    // Match ids are unique, so each UpdateClosing and SettleMatch touches one signal; kinds,
    // selections, odds and days cycle at different lengths and so mix.
    Signal signal =
        Make(std::to_string(i).c_str(), static_cast<SignalKind>(i % kSignalKindCount), i % 13,
             odds[static_cast<std::size_t>(i) % std::size(odds)], kNow + (i % 4) * 86400);
    signal.league = leagues[i % 3];
    record_->Add(signal);
    // Every seventh signal keeps no closing odds; the rest get one price for all selections,
    // between 1000 and 3999.
    if (i % 7 != 0) {
      std::array<std::int32_t, history::kSelectionCount> closing{};
      closing.fill(1000 + (i * 37) % 3000);
      record_->UpdateClosing(signal.matchId, closing);
    }
    if (i % 11 == 0) continue;  // left open
    // Indices divisible by 11 stay open; of the rest, those divisible by 13 are cancelled and the
    // others finish with one of four scores.
    if (i % 13 == 0) {
      record_->SettleMatch(signal.matchId, "CANCEL", "-", kNow);
    } else {
      record_->SettleMatch(signal.matchId, "FINISH", scores[i % 4], kNow);
    }
  }
  record_->Commit();
  const std::string from = DayOf(kNow + 86400);
  // Each grouping is checked over the whole record, from day 1 onward and up to day 1.
  for (const GroupBy by : {GroupBy::kKind, GroupBy::kLeague, GroupBy::kOdds, GroupBy::kDay}) {
    for (const auto& [first, last] : {std::pair<std::string, std::string>{"", ""},
                                      std::pair<std::string, std::string>{from, ""},
                                      std::pair<std::string, std::string>{"", from}}) {
      // The in-memory Aggregates over the same range is the reference the store's sums must equal.
      const auto expected = record::Aggregates(record_->Signals(first, last), by);
      const auto summed = record_->Aggregates(by, first, last);
      ASSERT_EQ(summed.size(), expected.size());
      for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(summed[i].group, expected[i].group);
        EXPECT_EQ(summed[i].count, expected[i].count);
        EXPECT_EQ(summed[i].hits, expected[i].hits);
        EXPECT_EQ(summed[i].voids, expected[i].voids);
        EXPECT_EQ(summed[i].open, expected[i].open);
        EXPECT_EQ(summed[i].clvCount, expected[i].clvCount);
        EXPECT_NEAR(summed[i].roi, expected[i].roi, 1e-9);
        EXPECT_NEAR(summed[i].clv, expected[i].clv, 1e-9);
        EXPECT_NEAR(summed[i].interval.low, expected[i].interval.low, 1e-12);
      }
    }
  }
  // Something of every kind was graded: the comparison above compared figures, not zeros.
  const auto byKind = record_->Aggregates(GroupBy::kKind);
  // One row per kind plus "all".
  ASSERT_EQ(byKind.size(), static_cast<std::size_t>(kSignalKindCount) + 1);
  for (const Aggregate& aggregate : byKind) {
    EXPECT_GT(aggregate.count, 0) << aggregate.group;
    EXPECT_GT(aggregate.hits, 0) << aggregate.group;
    EXPECT_GT(aggregate.voids, 0) << aggregate.group;
    EXPECT_GT(aggregate.clvCount, 0) << aggregate.group;
  }
}

// A signal of a match the board showed without league, teams or kick-off: stored as '', read
// back as "", and summed under a league of its own, "".
TEST_F(SignalRecordTest, EmptyTextsAreStoredEmptyAndReadBackEmpty) {
  Signal signal = Make("m1", SignalKind::kStrangeBet, 0, 2000);
  signal.league.clear();
  signal.home.clear();
  signal.away.clear();
  signal.kickoff.clear();
  signal.status.clear();
  // Every text except the match id and date is now empty.
  record_->Add(signal);
  Signal other = Make("m2", SignalKind::kBigBet, 1, 3000);
  record_->Add(other);
  EXPECT_EQ(record_->SettleMatch("m1", "FINISH", "1:0 (0:0)", kNow + 100), 1);

  record_.reset();
  record_ = SignalRecord::Open(file_);
  // Empty string_view bounds read the whole record, as Signals() does.
  const auto signals = record_->Signals(std::string_view{}, std::string_view{});
  ASSERT_EQ(signals.size(), 2u);
  EXPECT_EQ(signals[0].matchId, "m1");
  EXPECT_EQ(signals[0].league, "");
  EXPECT_EQ(signals[0].home, "");
  EXPECT_EQ(signals[0].away, "");
  EXPECT_EQ(signals[0].kickoff, "");
  EXPECT_EQ(signals[0].status, "");
  EXPECT_EQ(signals[0].source, "");
  EXPECT_EQ(signals[0].result, Result::kWon);
  const auto byLeague = record_->Aggregates(GroupBy::kLeague);
  ASSERT_EQ(byLeague.size(), 3u);
  // The empty league sorts before "League" and forms a group of its own.
  EXPECT_EQ(byLeague[0].group, "");
  EXPECT_EQ(byLeague[0].count, 1);
  EXPECT_EQ(byLeague[1].group, "League");
  EXPECT_EQ(byLeague[2].group, "all");
  // typeof shows that league holds empty text, not NULL.
  EXPECT_EQ(ScalarOf(file_,
                     "SELECT COUNT(*) FROM record_signals WHERE league='' AND home='' AND away=''"
                     " AND kickoff='' AND status='' AND source='' AND typeof(league)='text'"),
            1);
}

// A NULL that another writer left in a text column (a table made without the NOT NULL
// constraints) reads back as "", in the open signals read at the start as in the range.
TEST_F(SignalRecordTest, ANullLeftInATextColumnReadsBackEmpty) {
  record_.reset();
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file_.c_str(), &db), SQLITE_OK);
  // The table is replaced by one without NOT NULL constraints, holding one open signal whose
  // texts, money, closing, score and graded_at are NULL, with kind, selection and result stored as
  // names.
  ASSERT_EQ(
      sqlite3_exec(db,
                   "DROP TABLE record_signals;"
                   "CREATE TABLE record_signals(seq INTEGER PRIMARY KEY, match_id TEXT, date TEXT,"
                   " league TEXT, home TEXT, away TEXT, kickoff TEXT, kind TEXT, source TEXT,"
                   " selection TEXT, odds INTEGER, money INTEGER, time INTEGER, day TEXT,"
                   " status TEXT, closing INTEGER, result TEXT, score TEXT, graded_at INTEGER);"
                   "INSERT INTO record_signals VALUES(1, 'm1', NULL, NULL, NULL, NULL, NULL,"
                   " 'strangebet', NULL, 'W1', 2000, NULL, 1800000000, '2027-01-15', NULL, NULL,"
                   " 'open', NULL, NULL);",
                   nullptr, nullptr, nullptr),
      SQLITE_OK)
      << sqlite3_errmsg(db);
  sqlite3_close(db);

  // Open reads this open signal at start, so the NULLs pass through that read as well as through
  // Signals().
  record_ = SignalRecord::Open(file_);
  const auto open = record_->OpenSignals();
  ASSERT_EQ(open.size(), 1u);
  const auto signals = record_->Signals();
  ASSERT_EQ(signals.size(), 1u);
  for (const Signal& signal : {open[0], signals[0]}) {
    EXPECT_EQ(signal.matchId, "m1");
    EXPECT_EQ(signal.date, "");
    EXPECT_EQ(signal.league, "");
    EXPECT_EQ(signal.home, "");
    EXPECT_EQ(signal.away, "");
    EXPECT_EQ(signal.kickoff, "");
    EXPECT_EQ(signal.source, "");
    EXPECT_EQ(signal.status, "");
    EXPECT_EQ(signal.score, "");
    EXPECT_EQ(signal.kind, SignalKind::kStrangeBet);
    EXPECT_EQ(signal.odds, 2000);
    // A NULL money reads back as 0.
    EXPECT_EQ(signal.money, 0);
  }
  const auto byLeague = record_->Aggregates(GroupBy::kLeague);
  ASSERT_EQ(byLeague.size(), 2u);
  EXPECT_EQ(byLeague[0].group, "");
  // The open signal lands under the empty league, and "all" is the only other row.
  EXPECT_EQ(byLeague[0].open, 1);
}

}  // namespace
}  // namespace zelko::record
