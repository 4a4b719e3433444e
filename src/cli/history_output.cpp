/*
 * Renders a match's stored market history and the movers list for the command line. PrintHistory
 * merges snapshots and events into one time-ordered list and writes it as JSON lines, CSV or plain
 * text. Small helpers turn stored odds in thousandths, epoch times and percentages into output
 * values. HistoryDumpJson gives the same records as a single object with separate arrays, and
 * PrintMovers prints the ranking as a table or as JSON lines.
 */
#include "cli/history_output.h"

#include <array>
#include <cmath>
#include <ctime>
#include <iomanip>
#include <sstream>

#include "cli/dump.h"

namespace zelko::cli {

namespace {

using history::kSelectionCount;
using history::kSelectionNames;

// Odds are stored as thousandths, so 1850 gives 1.85; zero or less means there are no odds and
// becomes JSON null.
nlohmann::ordered_json OddsValue(std::int32_t thousandths) {
  if (thousandths <= 0) return nullptr;
  return static_cast<double>(thousandths) / 1000.0;
}

// The same conversion for CSV and text, with empty text for no odds; default stream formatting
// prints 1850 as "1.85".
std::string OddsText(std::int32_t thousandths) {
  if (thousandths <= 0) return "";
  std::ostringstream text;
  text << static_cast<double>(thousandths) / 1000.0;
  return text.str();
}

// Fixed to one decimal place, so 12.345 prints as "12.3".
std::string Percent(double value) {
  std::ostringstream text;
  text << std::fixed << std::setprecision(1) << value;
  return text.str();
}

// A CSV field: quoted when it holds a comma, a quote or a line end.
std::string Csv(const std::string& text) {
  // Inner quotes are doubled inside the added quotes: a"b,c becomes "a""b,c".
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string quoted = "\"";
  for (const char c : text) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + "\"";
}

// One entry of the merged list; exactly one of snapshot or event is set, and order 0 sorts a
// snapshot ahead of events stamped with the same second.
struct Line {
  std::int64_t time;
  int order;  // snapshots before the events of their second
  nlohmann::ordered_json json;
  const history::StoredSnapshot* snapshot;
  const history::StoredEvent* event;
};

}  // namespace

std::string HistoryTime(std::int64_t time) {
  // localtime_r uses the process's time zone, and %z gives an offset such as +0100, which the
  // insert below turns into +01:00; the size check skips the insert on output shorter than five
  // characters.
  const auto t = static_cast<std::time_t>(time);
  std::tm tm{};
  localtime_r(&t, &tm);
  std::array<char, 40> text{};
  std::strftime(text.data(), text.size(), "%Y-%m-%dT%H:%M:%S%z", &tm);
  std::string result = text.data();
  // +0100 -> +01:00
  if (result.size() >= 5) result.insert(result.size() - 2, ":");
  return result;
}

nlohmann::ordered_json SnapshotJson(const history::StoredSnapshot& snapshot) {
  const history::SnapshotFigures& f = snapshot.figures;
  nlohmann::ordered_json line;
  line["time"] = HistoryTime(snapshot.time);
  line["status"] = f.status;
  line["score"] = f.score;
  line["minute"] = f.minute;
  nlohmann::ordered_json odds = nlohmann::ordered_json::object();
  nlohmann::ordered_json percent = nlohmann::ordered_json::object();
  nlohmann::ordered_json money = nlohmann::ordered_json::object();
  for (std::size_t i = 0; i < kSelectionCount; ++i) {
    const std::string name(kSelectionNames[i]);
    odds[name] = OddsValue(f.odds[i]);
    percent[name] = f.percent[i];
    money[name] = f.money[i];
  }
  line["odds"] = std::move(odds);
  line["percent"] = std::move(percent);
  line["money"] = std::move(money);
  line["bukm"] = f.bukm;
  line["people"] = f.people;
  bool live = false;
  // The "statistics" key is written only when at least one statistic is non-empty, so a snapshot
  // with none has no such key.
  for (const std::string& value : f.statistics) live = live || !value.empty();
  if (live) {
    nlohmann::ordered_json statistics = nlohmann::ordered_json::object();
    for (std::size_t i = 0; i < history::kStatisticCount; ++i) {
      statistics[std::string(history::kStatisticNames[i])] = f.statistics[i];
    }
    line["statistics"] = std::move(statistics);
  }
  return line;
}

nlohmann::ordered_json EventJson(const history::StoredEvent& event) {
  nlohmann::ordered_json line;
  line["time"] = HistoryTime(event.time);
  line["event"] = std::string(history::EventKindName(event.kind));
  // Parsing does not throw: malformed text gives a non-object, and the line then keeps only "time"
  // and "event". Keys named time or event inside the figures are skipped so they cannot overwrite
  // those two.
  const nlohmann::ordered_json figures =
      nlohmann::ordered_json::parse(event.figures, nullptr, /*allow_exceptions=*/false);
  if (figures.is_object()) {
    for (const auto& [key, value] : figures.items()) {
      if (key != "time" && key != "event") line[key] = value;
    }
  }
  return line;
}

nlohmann::ordered_json MoverJson(const history::Mover& mover) {
  nlohmann::ordered_json line;
  line["match"] = mover.match;
  line["selection"] = std::string(kSelectionNames[mover.selection]);
  line["added"] = mover.added;
  line["opening"] = OddsValue(mover.opening);
  line["odds"] = OddsValue(mover.odds);
  // Rounded to one decimal place: a change of 3.46 becomes 3.5.
  line["change"] = std::round(mover.change * 10.0) / 10.0;
  line["steam"] = mover.steam;
  return line;
}

bool PrintHistory(history::HistoryStore& store, const std::string& id, HistoryFormat format,
                  std::ostream& out) {
  const auto key = store.FindMatch(id);
  // False only for an unknown match; a match with no identity still prints its lines, just without
  // the text heading.
  if (!key) return false;
  const auto identity = store.Identity(*key);
  const auto snapshots = store.Snapshots(*key);
  const auto events = store.Events(*key);
  std::vector<Line> lines;
  // The Line pointers refer into the local snapshots and events vectors, which outlive `lines`;
  // stable_sort keeps each kind's stored order within the same second.
  for (const auto& s : snapshots) lines.push_back({s.time, 0, {}, &s, nullptr});
  for (const auto& e : events) lines.push_back({e.time, 1, {}, nullptr, &e});
  std::stable_sort(lines.begin(), lines.end(), [](const Line& a, const Line& b) {
    return a.time != b.time ? a.time < b.time : a.order < b.order;
  });

  switch (format) {
    case HistoryFormat::JsonLines:
      for (const Line& line : lines) {
        out << JsonLine(line.snapshot ? SnapshotJson(*line.snapshot) : EventJson(*line.event))
            << '\n';
      }
      break;
    case HistoryFormat::Csv: {
      // The header has seven fixed columns, then three per selection, one per statistic and a
      // final "figures" column; both row kinds below write exactly that many fields.
      out << "time,event,status,score,minute,bukm,people";
      for (const auto name : kSelectionNames) {
        out << ',' << name << " odds," << name << " %," << name << " $";
      }
      for (const auto name : history::kStatisticNames) out << ',' << name;
      out << ",figures\n";
      for (const Line& line : lines) {
        out << HistoryTime(line.time) << ',';
        if (line.snapshot) {
          const auto& f = line.snapshot->figures;
          out << "snapshot," << Csv(f.status) << ',' << Csv(f.score) << ',' << Csv(f.minute) << ','
              << Csv(f.bukm) << ',' << Csv(f.people);
          for (std::size_t i = 0; i < kSelectionCount; ++i) {
            out << ',' << OddsText(f.odds[i]) << ',' << f.percent[i] << ',' << f.money[i];
          }
          for (const auto& value : f.statistics) out << ',' << Csv(value);
          out << ",\n";
        } else {
          // The five commas leave status through people empty, the loop adds one empty field per
          // selection cell and statistic, and the last comma opens the quoted figures field.
          out << history::EventKindName(line.event->kind) << ",,,,,";
          for (std::size_t i = 0; i < kSelectionCount * 3 + history::kStatisticCount; ++i) {
            out << ',';
          }
          out << ',' << Csv(line.event->figures) << '\n';
        }
      }
      break;
    }
    case HistoryFormat::Text:
      if (identity) {
        out << identity->home << " - " << identity->away << "  (" << identity->league << ", "
            << identity->date << ' ' << identity->kickoff << ", ID " << identity->id << ")\n";
      }
      for (const Line& line : lines) {
        out << HistoryTime(line.time) << "  ";
        if (line.snapshot) {
          const auto& f = line.snapshot->figures;
          out << f.status << ' ' << f.score << ' ' << f.minute;
          // Text format shows only the first three selections' odds and money, not all of them.
          for (std::size_t i = 0; i < 3; ++i) {
            out << "  " << kSelectionNames[i] << ' ' << OddsText(f.odds[i]) << " $" << f.money[i];
          }
          out << "  " << f.bukm << " | " << f.people << '\n';
        } else {
          out << history::EventKindName(line.event->kind) << ' ' << line.event->figures << '\n';
        }
      }
      break;
  }
  return true;
}

// The object always has all four keys: with no store or an unknown id, "match" stays null and both
// arrays stay empty. Snapshots and events are kept apart here, unlike PrintHistory's merged list.
nlohmann::ordered_json HistoryDumpJson(history::HistoryStore* store, const std::string& id) {
  nlohmann::ordered_json line;
  line["history"] = id;
  line["match"] = nullptr;
  line["snapshots"] = nlohmann::ordered_json::array();
  line["events"] = nlohmann::ordered_json::array();
  if (store == nullptr) return line;
  const auto key = store->FindMatch(id);
  if (!key) return line;
  if (const auto identity = store->Identity(*key)) {
    line["match"] = {{"id", identity->id},          {"my", identity->my},
                     {"date", identity->date},      {"league", identity->league},
                     {"home", identity->home},      {"away", identity->away},
                     {"kickoff", identity->kickoff}};
  }
  for (const auto& s : store->Snapshots(*key)) line["snapshots"].push_back(SnapshotJson(s));
  for (const auto& e : store->Events(*key)) line["events"].push_back(EventJson(e));
  return line;
}

void PrintMovers(const std::vector<history::Mover>& movers, bool json, std::ostream& out) {
  if (json) {
    for (const auto& mover : movers) out << JsonLine(MoverJson(mover)) << '\n';
    return;
  }
  // The fixed widths below line up under this heading; change is shown with one decimal and a "%",
  // followed by "steam" when flagged.
  out << "match       selection    added   opening     odds   change\n";
  for (const auto& mover : movers) {
    out << std::left << std::setw(12) << mover.match << std::setw(9)
        << kSelectionNames[mover.selection] << std::right << std::setw(12) << mover.added
        << std::setw(10) << OddsText(mover.opening) << std::setw(9) << OddsText(mover.odds)
        << std::setw(8) << Percent(mover.change) << " %" << (mover.steam ? "  steam" : "") << '\n';
  }
}

}  // namespace zelko::cli
