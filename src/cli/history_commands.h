#pragma once

#include <cstdint>
#include <ostream>
#include <string>

#include "cli/history_output.h"
#include "history/data_dir.h"

namespace zelko::cli {

// `zelko-cli history MATCH_ID [--csv|--json]`: gives the exit status (1 when the history is
// off or holds no such match, said on `err`).
int RunHistoryCommand(const history::HistoryOptions& options, const std::string& id,
                      HistoryFormat format, std::int64_t now, std::ostream& out, std::ostream& err);

// `zelko-cli movers [--window MINUTES] [--top N] [--json]`: the selections of today's matches
// with the most money added within the window, then the biggest odds moves.
int RunMoversCommand(const history::HistoryOptions& options, int windowMinutes, int top, bool json,
                     std::int64_t now, std::ostream& out, std::ostream& err);

}  // namespace zelko::cli
