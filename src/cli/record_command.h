#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "history/data_dir.h"
#include "record/aggregates.h"

namespace zelko::cli {

enum class RecordFormat { Text, Csv, JsonLines };

// What `zelko-cli record` is asked for.
struct RecordQuery {
  std::string from;  // "YYYY-MM-DD", empty for no bound
  std::string to;
  record::GroupBy by = record::GroupBy::kKind;
  bool signals = false;  // the signals themselves instead of the aggregates
  RecordFormat format = RecordFormat::Text;
};

// {"match","kind","selection","odds","closing","result","profit","clv"}; odds without a value
// and an unknown closing-line value are null.
nlohmann::ordered_json SignalJson(const record::Signal& signal);
// {"group","count","hits","hitRate","low","high","roi","clv"}.
nlohmann::ordered_json AggregateJson(const record::Aggregate& aggregate);

void PrintSignals(const std::vector<record::Signal>& signals, RecordFormat format,
                  std::ostream& out);
void PrintAggregates(const std::vector<record::Aggregate>& aggregates, RecordFormat format,
                     std::ostream& out);

// Whether `text` is a date "YYYY-MM-DD".
bool IsRecordDate(const std::string& text);

// `zelko-cli record [--from DATE] [--to DATE] [--by kind|league|odds|day] [--json|--csv]
// [--signals]`: gives the exit status (1 when the history, which holds the record, is off or
// cannot be read; 2 for a malformed date; said on `err`).
int RunRecordCommand(const history::HistoryOptions& options, const RecordQuery& query,
                     std::int64_t now, std::ostream& out, std::ostream& err);

}  // namespace zelko::cli
