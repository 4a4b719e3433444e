/*
 * Runs RunRecordCommand against a real history store seeded with four signals spread over two
 * days, then reads its JSON-lines, CSV and text output back. SetUp opens the store in a temporary
 * data directory and adds, prices and settles the signals through SignalRecord. Run clears both
 * streams and passes kNoon as the current time, so day ranges are measured from it. The tests
 * cover per-signal rows, grouped aggregates with date and grouping options, the other two formats,
 * and the exit codes for a bad date and for a disabled history.
 */
#include "cli/record_command.h"

#include <sstream>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "history/history_fixture.h"
#include "history/history_store.h"
#include "record/signal_record.h"
#include "support/temp_dir.h"

namespace zelko::cli {
namespace {

using test::TempDir;

// The fixed "now" for every run; each signal sits on its day or 86400 seconds earlier, so DayOf
// puts them on two different days.
constexpr std::int64_t kNoon = 1'797'163'200;

// Parses every output line as its own JSON value; a line that is not JSON makes parse throw, which
// fails the test.
std::vector<nlohmann::ordered_json> JsonLines(const std::string& text) {
  std::vector<nlohmann::ordered_json> lines;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) lines.push_back(nlohmann::ordered_json::parse(line));
  return lines;
}

// ordered_json keeps fields in the order they were written, so comparing these vectors also checks
// field order.
std::vector<std::string> Keys(const nlohmann::ordered_json& object) {
  std::vector<std::string> keys;
  for (const auto& [key, value] : object.items()) keys.push_back(key);
  return keys;
}

class RecordCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    options_.dataDir = temp_.path().string();
    const auto file = temp_.path() / history::kStoreFileName;
    // SetUp stops here if the store file under options_.dataDir cannot be opened, before any
    // signal is added.
    auto opened = history::HistoryStore::Open(file, kNoon);
    ASSERT_NE(opened.store, nullptr);
    auto record = record::SignalRecord::Open(file);
    // Yesterday: a StrangeBet won at 2.50 against a closing 2.00, an alert lost.
    Add(*record, "1", record::SignalKind::kStrangeBet, 7, 2500, 2000, kNoon - 86400, "2:1 (1:0)");
    Add(*record, "2", record::SignalKind::kAlert, 0, 1800, 0, kNoon - 86400, "0:1 (0:0)");
    // Today: a BigBet lost, a StrangeBet still open.
    Add(*record, "3", record::SignalKind::kBigBet, 1, 3300, 3000, kNoon, "1:0 (0:0)");
    Add(*record, "4", record::SignalKind::kStrangeBet, 2, 4000, 0, kNoon, "");
  }
  // Odds and closing are in thousandths: 2500 is reported as 2.5 and 2000 as 2.0.
  static void Add(record::SignalRecord& record, const char* id, record::SignalKind kind,
                  int selection, std::int32_t odds, std::int32_t closing, std::int64_t time,
                  const char* score) {
    record::Signal signal;
    signal.matchId = id;
    signal.league = "League";
    signal.home = "H" + std::string(id);
    signal.away = "A" + std::string(id);
    signal.kind = kind;
    signal.selection = selection;
    signal.odds = odds;
    signal.time = time;
    record.Add(signal);
    // All thirteen closing values get the same figure, so whichever one the selection is priced
    // against reads the same. A closing of 0 is reported as a null closing and a null clv.
    record.UpdateClosing(id, {closing, closing, closing, closing, closing, closing, closing,
                              closing, closing, closing, closing, closing, closing});
    // An empty score leaves the signal open; otherwise it is settled as finished 7200 seconds
    // after its time.
    if (*score != '\0') record.SettleMatch(id, "FINISH", score, time + 7200);
  }
  // Clearing both streams keeps one run's output apart from the next within a single test.
  int Run(const RecordQuery& query) {
    out_.str({});
    err_.str({});
    return RunRecordCommand(options_, query, kNoon, out_, err_);
  }

  TempDir temp_{"zelko-cli-record"};
  history::HistoryOptions options_;
  std::ostringstream out_;
  std::ostringstream err_;
};

TEST_F(RecordCommandTest, SignalsAsJsonLinesWithTheirKeys) {
  RecordQuery query;
  query.signals = true;
  query.format = RecordFormat::JsonLines;
  ASSERT_EQ(Run(query), 0) << err_.str();
  const auto lines = JsonLines(out_.str());
  // There is one line per signal in the order they were added, open ones included.
  ASSERT_EQ(lines.size(), 4U);
  const std::vector<std::string> keys{"match",   "kind",   "selection", "odds",
                                      "closing", "result", "profit",    "clv"};
  for (const auto& line : lines) EXPECT_EQ(Keys(line), keys);
  // Match 1 traced: odds 2.5 against a closing 2.0 give clv 2.5 / 2.0 - 1 = 0.25, and a win at 2.5
  // on a one-unit stake gives profit 1.5. The lost alert gives -1 and the open signal gives 0.
  EXPECT_EQ(lines[0]["match"], "1");
  EXPECT_EQ(lines[0]["kind"], "strangebet");
  EXPECT_EQ(lines[0]["selection"], "O2.5");
  EXPECT_EQ(lines[0]["odds"], 2.5);
  EXPECT_EQ(lines[0]["closing"], 2.0);
  EXPECT_EQ(lines[0]["result"], "won");
  EXPECT_EQ(lines[0]["profit"], 1.5);
  EXPECT_EQ(lines[0]["clv"], 0.25);
  EXPECT_EQ(lines[1]["kind"], "alert");
  EXPECT_EQ(lines[1]["result"], "lost");
  EXPECT_EQ(lines[1]["closing"], nullptr);
  EXPECT_EQ(lines[1]["clv"], nullptr);
  EXPECT_EQ(lines[1]["profit"], -1.0);
  EXPECT_EQ(lines[2]["kind"], "bigbet");
  EXPECT_EQ(lines[2]["result"], "lost");
  EXPECT_EQ(lines[3]["result"], "open");
  EXPECT_EQ(lines[3]["profit"], 0.0);
}

TEST_F(RecordCommandTest, AggregatesByKindAndADateRange) {
  RecordQuery query;
  query.format = RecordFormat::JsonLines;
  ASSERT_EQ(Run(query), 0) << err_.str();
  auto lines = JsonLines(out_.str());
  ASSERT_EQ(lines.size(), 4U);  // strangebet, bigbet, alert, all
  EXPECT_EQ(Keys(lines[0]), (std::vector<std::string>{"group", "count", "hits", "hitRate", "low",
                                                      "high", "roi", "clv"}));
  EXPECT_EQ(lines[0]["group"], "strangebet");
  // Only settled signals count, so the open StrangeBet is left out and the group is 1 hit in 1.
  EXPECT_EQ(lines[0]["count"], 1);
  EXPECT_EQ(lines[0]["hits"], 1);
  EXPECT_EQ(lines[0]["hitRate"], 1.0);
  // 0.2065 equals 1 / (1 + 1.96²), the lower end of a 95% Wilson interval for one hit in one try.
  EXPECT_EQ(lines[0]["low"], 0.2065);
  EXPECT_EQ(lines[0]["high"], 1.0);
  EXPECT_EQ(lines[0]["roi"], 1.5);
  EXPECT_EQ(lines[0]["clv"], 0.25);
  EXPECT_EQ(lines[1]["group"], "bigbet");
  // The BigBet's clv is 3.3 / 3.0 - 1 = 0.1, even though it lost.
  EXPECT_EQ(lines[1]["clv"], 0.1);
  EXPECT_EQ(lines[2]["group"], "alert");
  EXPECT_EQ(lines[3]["group"], "all");
  EXPECT_EQ(lines[3]["count"], 3);
  EXPECT_EQ(lines[3]["hits"], 1);
  // ROI over the three settled signals is (1.5 - 1 - 1) / 3 = -0.1667, rounded to four places.
  EXPECT_EQ(lines[3]["roi"], -0.1667);

  query.from = record::DayOf(kNoon);
  ASSERT_EQ(Run(query), 0);
  lines = JsonLines(out_.str());
  ASSERT_EQ(lines.size(), 3U);  // strangebet (open only), bigbet, all
  EXPECT_EQ(lines[0]["group"], "strangebet");
  // A group is listed whenever it has a signal in range, even one that is only open; its count is
  // then 0.
  EXPECT_EQ(lines[0]["count"], 0);
  EXPECT_EQ(lines[2]["count"], 1);

  query.from.clear();
  query.to = record::DayOf(kNoon - 86400);
  query.by = record::GroupBy::kDay;
  ASSERT_EQ(Run(query), 0);
  lines = JsonLines(out_.str());
  // Only signals 1 and 2 fall on or before that day: one line for the day and one for all.
  ASSERT_EQ(lines.size(), 2U);
  EXPECT_EQ(lines[0]["group"], record::DayOf(kNoon - 86400));
  EXPECT_EQ(lines[0]["count"], 2);
  EXPECT_EQ(lines[0]["hitRate"], 0.5);
}

TEST_F(RecordCommandTest, CsvAndText) {
  RecordQuery query;
  query.format = RecordFormat::Csv;
  query.by = record::GroupBy::kOdds;
  ASSERT_EQ(Run(query), 0);
  std::istringstream csv(out_.str());
  std::string header;
  std::getline(csv, header);
  // The CSV carries three columns beyond the JSON aggregate: profit, void and open.
  EXPECT_EQ(header, "group,count,hits,hitRate,low,high,roi,clv,profit,void,open");
  std::string first;
  std::getline(csv, first);
  // Grouped by odds bands, the band holding the alert's 1.80 comes first; every other signal is
  // priced higher.
  EXPECT_EQ(first.substr(0, first.find(',')), "1.50-1.99");
  query.format = RecordFormat::Text;
  query.signals = true;
  ASSERT_EQ(Run(query), 0);
  // Text signal rows name the sides as Add built them, which is H1 and A1 for match 1.
  EXPECT_NE(out_.str().find("H1 - A1"), std::string::npos);
  EXPECT_NE(out_.str().find("25.0%"), std::string::npos);
}

TEST_F(RecordCommandTest, AMalformedDateOrTheHistoryOffIsAnError) {
  RecordQuery query;
  query.from = "13.12.2026";
  // A date not in YYYY-MM-DD form, or one with month 13, is a usage error: exit code 2, the
  // expected form in err_, and nothing on out_.
  EXPECT_EQ(Run(query), 2);
  EXPECT_NE(err_.str().find("YYYY-MM-DD"), std::string::npos);
  EXPECT_TRUE(out_.str().empty());
  query.from = "2026-13-01";
  EXPECT_EQ(Run(query), 2);
  query.from.clear();
  options_.enabled = false;
  // With the history turned off, the command exits with 1 and writes no output.
  EXPECT_EQ(Run(query), 1);
  EXPECT_TRUE(out_.str().empty());
}

}  // namespace
}  // namespace zelko::cli
