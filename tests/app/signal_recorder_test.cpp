// The signal record kept from a real form on a scripted service: signals recorded as the form
// tells of them, graded by the reply that shows their match's end.
#include "app/signal_recorder.h"

#include <sqlite3.h>

#include <gtest/gtest.h>

#include "app/form_harness.h"
#include "grid/columns.h"
#include "history/history_fixture.h"
#include "support/temp_dir.h"

namespace zelko {
namespace {

using test::TempDir;
using testing::Answer;
using testing::Element;
using testing::FormHarness;
using testing::Reply;
using testing::TodayMatch;

// The same fixed clock start as in the market recorder test; tests only add seconds to it.
constexpr std::int64_t kStart = 1'797'163'200;

// A match as the today feed gives it once it ended or was called off.
Element EndedMatch(const std::string& id, const std::string& status, const std::string& score,
                   const std::string& halfTime) {
  // Only the ID, the status and the two scores vary. score1 carries the half-time score, which
  // grading shows in brackets, as in "2:1 (1:0)" below.
  Element record;
  record.Add("status", status).Add("id", id).Add("day", "1").Add("liga", "England. Premier");
  record.Add("my", "my" + id).Add("date", "10.12").Add("vr", "15:00");
  record.Add("home", "Home" + id).Add("away", "Away" + id).Add("score", score);
  record.Add("score1", halfTime);
  record.Add("s1", "5000>>6000>>2.10>>").Add("sx", "5000>>1000>>3.40>>");
  record.Add("s2", "5000>>2000>>3.20>>");
  return record;
}

// A match whose book balances give "W1" on both passes: the home win gains 1000, the draw and the
// away win lose 500, and the draw's money balance is 0.
Element VerdictMatch(const std::string& id) {
  // The balances go in a radar element nested under the record, with the same market strings as
  // EndedMatch.
  Element radar;
  radar.Add("fsum", "1000").Add("f1", "0").Add("fx", "50").Add("f2", "50");
  radar.Add("fk1", "2").Add("fkx", "3").Add("fk2", "3").Add("last", "14:05");
  Element record;
  record.Add("status", "SOON").Add("id", id).Add("day", "1").Add("liga", "England. Premier");
  record.Add("my", "my" + id).Add("date", "10.12").Add("vr", "15:00");
  record.Add("home", "Home" + id).Add("away", "Away" + id).Add("score", "0:0");
  record.Add("s1", "5000>>6000>>2.10>>").Add("sx", "5000>>1000>>3.40>>");
  record.Add("s2", "5000>>2000>>3.20>>");
  record.Nested("radar", radar);
  return record;
}

class SignalRecorderTest : public ::testing::Test {
 protected:
  // The recorder gets the same notice sink as the history, so one list shows a notice from either
  // one. The history is built first because the recorder is handed a reference to it.
  SignalRecorderTest() {
    history_ =
        history::MarketHistory::Start({true, temp_.path().string(), 30}, kStart,
                                      [this](const std::string& t) { notices_.push_back(t); });
    recorder_ = std::make_unique<SignalRecorder>(
        h_.form, *history_, [this] { return now_; },
        [this](const std::string& t) { notices_.push_back(t); });
  }
  // Raises the alert on the form's event bus, which is how the recorder hears of it. The rule name
  // carries the selection, so each alert's source can be told apart, and the alert is stamped with
  // the current clock.
  void Alert(const std::string& id, const std::string& selection) {
    alerts::Alert alert;
    alert.rule = "rule-" + selection;
    alert.kind = alerts::AlertKind::kSpike;
    alert.matchId = id;
    alert.selection = selection;
    alert.time = now_;
    h_.form.Events().Raise(AlertRaised{alert});
  }
  // Reads the record afresh on each call, so grades written by a later refresh show up.
  std::vector<record::Signal> Of(record::SignalKind kind) {
    std::vector<record::Signal> out;
    for (record::Signal& s : recorder_->Record()->Signals()) {
      if (s.kind == kind) out.push_back(std::move(s));
    }
    return out;
  }

  TempDir temp_{"zelko-recorder"};
  FormHarness h_;
  std::vector<std::string> notices_;
  std::int64_t now_ = kStart;
  std::unique_ptr<history::MarketHistory> history_;
  std::unique_ptr<SignalRecorder> recorder_;
};

// In the second today reply, match 1 ends 2:1, match 2 is called off and match 3 is still to play.
// That reply is only served by the refresh after the clock moves 300 seconds, so every alert stays
// open until then.
TEST_F(SignalRecorderTest, AlertsAreRecordedAndGradedByTheReplyThatShowsTheEnd) {
  h_.service.today = {Answer::Body(Reply({TodayMatch("1", "SOON", "Arsenal", "Chelsea"),
                                          TodayMatch("2", "SOON", "Everton", "Fulham"),
                                          TodayMatch("3", "SOON", "Leeds", "Hull")})),
                      Answer::Body(Reply({EndedMatch("1", "FINISH", "2:1", "1:0"),
                                          EndedMatch("2", "CANCEL", "0:0", "0:0"),
                                          TodayMatch("3", "SOON", "Leeds", "Hull")}))};
  h_.Login();
  ASSERT_TRUE(h_.OnBoardPage());
  ASSERT_NE(recorder_->Record(), nullptr);

  Alert("1", "W1");
  Alert("1", "O2.5");
  Alert("2", "W2");
  Alert("3", "X");
  Alert("3", "");  // names no selection: not a signal
  auto alerts = Of(record::SignalKind::kAlert);
  ASSERT_EQ(alerts.size(), 4U);
  EXPECT_EQ(alerts[0].matchId, "1");
  EXPECT_EQ(alerts[0].source, "rule-W1");
  EXPECT_EQ(alerts[0].home, "Arsenal");
  // The league is the hint of the RFlag cell on the match's last board row; the alert does not
  // carry it as text of its own.
  EXPECT_EQ(alerts[0].league, h_.form.RX().CellHint(col::RFlag, h_.form.RX().LastRowWithId("1")));
  EXPECT_EQ(alerts[0].odds, 2100);
  // Odds and closing both read 2100 when the alert is recorded, before any refresh could move
  // them.
  EXPECT_EQ(alerts[0].closing, 2100);
  EXPECT_EQ(alerts[0].result, record::Result::kOpen);

  now_ += 300;
  for (int i = 0; i < 300; ++i) h_.form.Timer2Timer();
  alerts = Of(record::SignalKind::kAlert);
  ASSERT_EQ(alerts.size(), 4U);
  EXPECT_EQ(alerts[0].result, record::Result::kWon);  // W1 at 2:1
  EXPECT_EQ(alerts[0].score, "2:1 (1:0)");
  EXPECT_EQ(alerts[0].gradedAt, kStart + 300);
  EXPECT_EQ(alerts[1].result, record::Result::kWon);  // O2.5 at 2:1
  // W2 on the called-off match 2 is void, not lost. X on match 3 stays open because match 3 has
  // not ended.
  EXPECT_EQ(alerts[2].result, record::Result::kVoid);
  EXPECT_EQ(alerts[3].result, record::Result::kOpen);
  EXPECT_TRUE(notices_.empty());
}

// The expected count comes from the board itself: each rbet or rbet2 cell whose text names a
// selection should give one signal.
TEST_F(SignalRecorderTest, TheVerdictsOnTheBoardBeforeKickOffAreRecorded) {
  h_.service.today = {
      Answer::Body(Reply({TodayMatch("1", "SOON", "Arsenal", "Chelsea"), VerdictMatch("2")}))};
  h_.Login();
  ASSERT_TRUE(h_.OnBoardPage());
  const GridTable& rx = h_.form.RX();
  std::size_t expected = 0;
  for (int row = 0; row < rx.RowCount(); ++row) {
    for (int column : {col::rbet, col::rbet2}) {
      if (record::SelectionIndex(rx.TextView(column, row))) ++expected;
    }
  }
  // Keeps the test from passing when the board shows no verdicts at all.
  ASSERT_GT(expected, 0U);
  const auto signals = recorder_->Record()->Signals();
  EXPECT_EQ(signals.size(), expected);
  for (const record::Signal& signal : signals) {
    const int row = rx.LastRowWithId(signal.matchId);
    ASSERT_GE(row, 0);
    // Book-side signals come from rbet and all others from rbet2. Each signal's selection name
    // must match the cell it was read from.
    const int column = signal.kind == record::SignalKind::kBukm ? col::rbet : col::rbet2;
    EXPECT_EQ(history::kSelectionNames[static_cast<std::size_t>(signal.selection)],
              rx.TextView(column, row));
    EXPECT_GT(signal.odds, 0);
  }
}

// The first alert shows that writing works. Dropping the table through a second connection to the
// same file makes the next write fail. That turns recording off and gives one notice that starts
// with fixed text.
TEST_F(SignalRecorderTest, AFailedWriteStopsTheRecordWithOneNotice) {
  h_.service.today = {Answer::Body(Reply({TodayMatch("1", "SOON", "Arsenal", "Chelsea")}))};
  h_.Login();
  ASSERT_TRUE(h_.OnBoardPage());
  Alert("1", "W1");
  ASSERT_EQ(Of(record::SignalKind::kAlert).size(), 1U);
  ASSERT_TRUE(recorder_->Recording());
  // Another process takes the record's table away: the next write fails.
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(history_->Store()->File().c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, "DROP TABLE record_signals", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(db);
  Alert("1", "X");
  EXPECT_FALSE(recorder_->Recording());
  ASSERT_EQ(notices_.size(), 1U);
  // rfind from position 0 is a starts-with check; this test does not fix the rest of the notice.
  EXPECT_EQ(notices_[0].rfind("The signal record is off: ", 0), 0U) << notices_[0];
  // The monitor goes on: more signals and passes change nothing and say nothing more.
  Alert("1", "W2");
  now_ += 300;
  for (int i = 0; i < 300; ++i) h_.form.Timer2Timer();
  EXPECT_EQ(notices_.size(), 1U);
  // Recording stops, but the record object stays in place.
  EXPECT_NE(recorder_->Record(), nullptr);
}

// With the history switched off, the recorder keeps no record, and null notice sinks are accepted.
TEST(SignalRecorderOff, NothingIsRecordedWithTheHistoryOff) {
  FormHarness h;
  auto history = history::MarketHistory::Start({false, {}, 30}, kStart, nullptr);
  SignalRecorder recorder(
      h.form, *history, [] { return kStart; }, nullptr);
  EXPECT_EQ(recorder.Record(), nullptr);
}

}  // namespace
}  // namespace zelko
