/*
 * Prints the signal record, either one row per signal or one per group of aggregates, as a text
 * table, CSV or JSON lines. RunRecordCommand checks the dates, requires the history, resolves and
 * creates the data folder, and opens the history store, which brings the file's schema up to date.
 * It then opens the SignalRecord on the same file and hands the result to PrintSignals or
 * PrintAggregates. Odds are integers in thousandths, and a value of zero or less means none. Exit
 * codes: 2 for a bad date, 1 for a failure, 0 for success.
 */
#include "cli/record_command.h"

#include <cmath>
#include <iomanip>
#include <sstream>

#include "cli/history_output.h"
#include "history/history_store.h"
#include "record/signal_record.h"

namespace zelko::cli {

namespace {

// Figures of the record to four places: a rate of 0.5 prints as 0.5, not 0.49999999999999994.
double Round(double value) {
  // 0.49999999999999994 × 10000 rounds to 5000, and 5000 / 10000 gives 0.5.
  return std::round(value * 10000.0) / 10000.0;
}

// 1850 becomes 1.85; zero or a negative value becomes JSON null.
nlohmann::ordered_json OddsValue(std::int32_t thousandths) {
  if (thousandths <= 0) return nullptr;
  return static_cast<double>(thousandths) / 1000.0;
}

std::string Fixed(double value, int places) {
  std::ostringstream text;
  text << std::fixed << std::setprecision(places) << value;
  return text.str();
}

// 1850 becomes "1.85"; none becomes "-".
std::string OddsText(std::int32_t thousandths) {
  return thousandths > 0 ? Fixed(static_cast<double>(thousandths) / 1000.0, 2) : "-";
}

std::string Csv(const std::string& text) {
  // A field is quoted only if it holds a comma, a quote, a CR or an LF; each inner quote is
  // doubled, so a"b becomes "a""b".
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string quoted = "\"";
  for (const char c : text) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + "\"";
}

// At most `bytes` bytes of UTF-8 text, never cut inside a character.
std::string Clip(const std::string& text, std::size_t bytes) {
  if (text.size() <= bytes) return text;
  std::size_t end = bytes;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return text.substr(0, end);
}

std::string Selection(const record::Signal& signal) {
  // The name is found by the selection's enum value as an index into kSelectionNames.
  return std::string(history::kSelectionNames[static_cast<std::size_t>(signal.selection)]);
}

}  // namespace

nlohmann::ordered_json SignalJson(const record::Signal& signal) {
  nlohmann::ordered_json line;
  line["match"] = signal.matchId;
  line["kind"] = record::KindName(signal.kind);
  line["selection"] = Selection(signal);
  line["odds"] = OddsValue(signal.odds);
  line["closing"] = OddsValue(signal.closing);
  line["result"] = record::ResultName(signal.result);
  line["profit"] = Round(signal.Profit());
  const auto clv = record::ClosingLineValue(signal.odds, signal.closing);
  // clv is null when ClosingLineValue gives no value.
  line["clv"] = clv ? nlohmann::ordered_json(Round(*clv)) : nlohmann::ordered_json(nullptr);
  return line;
}

nlohmann::ordered_json AggregateJson(const record::Aggregate& aggregate) {
  nlohmann::ordered_json line;
  line["group"] = aggregate.group;
  line["count"] = aggregate.count;
  line["hits"] = aggregate.hits;
  line["hitRate"] = Round(aggregate.hitRate);
  line["low"] = Round(aggregate.interval.low);
  line["high"] = Round(aggregate.interval.high);
  line["roi"] = Round(aggregate.roi);
  line["clv"] = Round(aggregate.clv);
  return line;
}

void PrintSignals(const std::vector<record::Signal>& signals, RecordFormat format,
                  std::ostream& out) {
  if (format == RecordFormat::JsonLines) {
    for (const record::Signal& signal : signals) out << SignalJson(signal).dump() << '\n';
    return;
  }
  if (format == RecordFormat::Csv) {
    // In CSV the odds have three places and are blank when absent, the CLV has four places, and
    // the time keeps its seconds and offset.
    out << "time,match,league,home,away,kind,source,selection,odds,closing,result,score,profit,"
           "clv\n";
    for (const record::Signal& s : signals) {
      const auto clv = record::ClosingLineValue(s.odds, s.closing);
      out << HistoryTime(s.time) << ',' << Csv(s.matchId) << ',' << Csv(s.league) << ','
          << Csv(s.home) << ',' << Csv(s.away) << ',' << record::KindName(s.kind) << ','
          << Csv(s.source) << ',' << Selection(s) << ','
          << (s.odds > 0 ? Fixed(s.odds / 1000.0, 3) : "") << ','
          << (s.closing > 0 ? Fixed(s.closing / 1000.0, 3) : "") << ','
          << record::ResultName(s.result) << ',' << Csv(s.score) << ',' << Fixed(s.Profit(), 3)
          << ',' << (clv ? Fixed(*clv, 4) : "") << '\n';
    }
    return;
  }
  out << std::left << std::setw(17) << "Time" << std::setw(10) << "Match" << std::setw(34)
      << "Home - Away" << std::setw(11) << "Kind" << std::setw(6) << "Sel" << std::setw(7) << "Odds"
      << std::setw(8) << "Closing" << std::setw(6) << "Result" << std::right << std::setw(8)
      << "Profit" << std::setw(8) << "CLV" << '\n';
  for (const record::Signal& s : signals) {
    const auto clv = record::ClosingLineValue(s.odds, s.closing);
    // The first 16 characters of the time, "YYYY-MM-DDTHH:MM", without seconds or offset. The
    // names are clipped to 33 bytes in a column of 34, which leaves a space.
    out << std::left << std::setw(17) << HistoryTime(s.time).substr(0, 16) << std::setw(10)
        << s.matchId << std::setw(34) << Clip(s.home + " - " + s.away, 33) << std::setw(11)
        << record::KindName(s.kind) << std::setw(6) << Selection(s) << std::setw(7)
        << OddsText(s.odds) << std::setw(8) << OddsText(s.closing) << std::setw(6)
        << record::ResultName(s.result) << std::right << std::setw(8) << Fixed(s.Profit(), 2)
        << std::setw(8) << (clv ? Fixed(*clv * 100.0, 1) + "%" : "-") << '\n';
  }
}

void PrintAggregates(const std::vector<record::Aggregate>& aggregates, RecordFormat format,
                     std::ostream& out) {
  if (format == RecordFormat::JsonLines) {
    for (const record::Aggregate& aggregate : aggregates) {
      out << AggregateJson(aggregate).dump() << '\n';
    }
    return;
  }
  if (format == RecordFormat::Csv) {
    // The CSV rows also carry profit, void and open, which the JSON lines leave out.
    out << "group,count,hits,hitRate,low,high,roi,clv,profit,void,open\n";
    for (const record::Aggregate& a : aggregates) {
      out << Csv(a.group) << ',' << a.count << ',' << a.hits << ',' << Fixed(a.hitRate, 4) << ','
          << Fixed(a.interval.low, 4) << ',' << Fixed(a.interval.high, 4) << ',' << Fixed(a.roi, 4)
          << ',' << Fixed(a.clv, 4) << ',' << Fixed(a.profit, 3) << ',' << a.voids << ',' << a.open
          << '\n';
    }
    return;
  }
  out << std::left << std::setw(26) << "Group" << std::right << std::setw(7) << "Count"
      << std::setw(7) << "Hits" << std::setw(9) << "Hit rate" << std::setw(17) << "95 % interval"
      << std::setw(9) << "ROI" << std::setw(9) << "CLV" << std::setw(6) << "Void" << std::setw(6)
      << "Open" << '\n';
  for (const record::Aggregate& a : aggregates) {
    // The group is clipped to 25 bytes in a column of 26. The CLV shows "-" when clvCount is zero,
    // because then no signal in the group had a CLV.
    out << std::left << std::setw(26) << Clip(a.group, 25) << std::right << std::setw(7) << a.count
        << std::setw(7) << a.hits << std::setw(9) << Fixed(a.hitRate * 100.0, 1) + "%"
        << std::setw(17)
        << Fixed(a.interval.low * 100.0, 1) + "-" + Fixed(a.interval.high * 100.0, 1) + "%"
        << std::setw(9) << Fixed(a.roi * 100.0, 1) + "%" << std::setw(9)
        << (a.clvCount > 0 ? Fixed(a.clv * 100.0, 1) + "%" : "-") << std::setw(6) << a.voids
        << std::setw(6) << a.open << '\n';
  }
}

bool IsRecordDate(const std::string& text) {
  // Checks the shape YYYY-MM-DD, with digits everywhere but the two dashes. Because of that check
  // stoi below always gets two digits. Only the ranges 1–12 and 1–31 are checked, so 2026-13-01 is
  // rejected.
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (i == 4 || i == 7) continue;
    if (text[i] < '0' || text[i] > '9') return false;
  }
  const int month = std::stoi(text.substr(5, 2));
  const int day = std::stoi(text.substr(8, 2));
  return month >= 1 && month <= 12 && day >= 1 && day <= 31;
}

int RunRecordCommand(const history::HistoryOptions& options, const RecordQuery& query,
                     std::int64_t now, std::ostream& out, std::ostream& err) {
  // An empty date is not checked and is passed to the record as given.
  for (const std::string* date : {&query.from, &query.to}) {
    if (!date->empty() && !IsRecordDate(*date)) {
      err << "zelko-cli: --from and --to take a date YYYY-MM-DD, not \"" << *date << "\"\n";
      return 2;
    }
  }
  // The signal record lives in the history file, so with the history off there is nothing to read.
  if (!options.enabled) {
    err << "zelko-cli: the market history, which keeps the signal record, is off (--no-history)\n";
    return 1;
  }
  const std::filesystem::path dir = history::ResolveDataDir(options.dataDir);
  std::string error;
  // EnsurePrivateDir may fill in the error, which is then added to the message.
  if (dir.empty() || !history::EnsurePrivateDir(dir, error)) {
    err << "zelko-cli: no data folder" << (error.empty() ? "" : ": " + error) << '\n';
    return 1;
  }
  // The history's own opening checks the file and brings its schema up to date first.
  history::OpenedStore opened = history::HistoryStore::Open(dir / history::kStoreFileName, now);
  if (!opened.notice.empty()) err << "zelko-cli: " << opened.notice << '\n';
  // The store's notice, if any, has already been printed.
  if (!opened.store) return 1;
  try {
    // The record opens on the store's own file, after the store has set up its schema.
    const auto record = record::SignalRecord::Open(opened.store->File());
    if (query.signals) {
      PrintSignals(record->Signals(query.from, query.to), query.format, out);
    } else {
      PrintAggregates(record->Aggregates(query.by, query.from, query.to), query.format, out);
    }
  } catch (const history::HistoryError& failure) {
    err << "zelko-cli: " << failure.what() << '\n';
    return 1;
  }
  return 0;
}

}  // namespace zelko::cli
