#pragma once

// Apart from analysis.h, whose context names a member `signals`, so that a Qt front end can
// include the event.

#include <string>

namespace zelko {

// An analysis run that went through, with the verdicts it left on the row.
struct AnalysisDone {
  std::string matchId;
  std::string bookVerdict;    // "Bukm.", from the bookmakers' balances ("W1", "X", ... or "")
  std::string peopleVerdict;  // "People", from the money's balances
};

}  // namespace zelko
