#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "history/history_store.h"
#include "history/movement.h"

namespace zelko::cli {

// The market history as the command-line twin prints it: `zelko-cli history`, `zelko-cli
// movers` and the script's `dump history`.

// A time of the store (seconds since the epoch) as local ISO 8601 with its offset,
// "2026-12-13T14:05:00+01:00".
std::string HistoryTime(std::int64_t time);

// {"time","status","score","minute","odds":{W1..U4.5},"percent":{...},"money":{...},
//  "bukm","people"} and, for a live match, "statistics":{...}. Odds without a value are null.
nlohmann::ordered_json SnapshotJson(const history::StoredSnapshot& snapshot);
// {"time","event":"goal"|"strangebet"|"bigbet"|"analysis", and the event's figures}.
nlohmann::ordered_json EventJson(const history::StoredEvent& event);
// {"match","selection","added","opening","odds","change","steam"}.
nlohmann::ordered_json MoverJson(const history::Mover& mover);

enum class HistoryFormat { Text, Csv, JsonLines };

// A match's snapshots and events in time order (the events after the snapshots of their
// second). Gives false, printing nothing, when the store holds no such match.
bool PrintHistory(history::HistoryStore& store, const std::string& id, HistoryFormat format,
                  std::ostream& out);
// The line of the script's `dump history ID`:
// {"history":ID,"match":{...}|null,"snapshots":[...],"events":[...]}.
nlohmann::ordered_json HistoryDumpJson(history::HistoryStore* store, const std::string& id);

void PrintMovers(const std::vector<history::Mover>& movers, bool json, std::ostream& out);

}  // namespace zelko::cli
