/*
 * Runs the two history subcommands. Each opens the market history through OpenHistory, which gives
 * null when the history is off or does not become active. Each then prints through the history
 * output functions and returns a process exit status: 0 on success, 1 for no history, 2 for bad
 * arguments.
 */
#include "cli/history_commands.h"

#include <algorithm>

#include "history/market_history.h"

namespace zelko::cli {

namespace {

std::unique_ptr<history::MarketHistory> OpenHistory(const history::HistoryOptions& options,
                                                    std::int64_t now, std::ostream& err,
                                                    history::MovementSettings settings = {}) {
  // Only the --no-history case is reported here; failures inside Start reach `err` through the
  // logger lambda, so an inactive store gives null without a second message.
  if (!options.enabled) {
    err << "zelko-cli: the market history is off (--no-history)\n";
    return nullptr;
  }
  auto opened = history::MarketHistory::Start(
      options, now, [&err](const std::string& text) { err << "zelko-cli: " << text << '\n'; },
      settings);
  if (!opened->Active()) return nullptr;
  return opened;
}

}  // namespace

int RunHistoryCommand(const history::HistoryOptions& options, const std::string& id,
                      HistoryFormat format, std::int64_t now, std::ostream& out,
                      std::ostream& err) {
  const auto opened = OpenHistory(options, now, err);
  if (!opened) return 1;
  // A HistoryError raised while the store is read becomes one message and status 1 instead of
  // leaving the command.
  try {
    if (!PrintHistory(*opened->Store(), id, format, out)) {
      err << "zelko-cli: no history of the match " << id << '\n';
      return 1;
    }
  } catch (const history::HistoryError& error) {
    err << "zelko-cli: " << error.what() << '\n';
    return 1;
  }
  return 0;
}

int RunMoversCommand(const history::HistoryOptions& options, int windowMinutes, int top, bool json,
                     std::int64_t now, std::ostream& out, std::ostream& err) {
  // The arguments are checked before the store is opened, so a bad window or count gives status 2
  // without touching the history.
  if (windowMinutes <= 0 || top <= 0) {
    err << "zelko-cli: --window and --top take a number above 0\n";
    return 2;
  }
  history::MovementSettings settings;
  // The horizon is only ever widened to cover the window: a 90-minute window needs 5400 seconds,
  // and a default horizon already longer is kept.
  settings.horizon = std::max<std::int64_t>(settings.horizon, std::int64_t{windowMinutes} * 60);
  const auto opened = OpenHistory(options, now, err, settings);
  if (!opened) return 1;
  PrintMovers(opened->Movement().Movers(now, std::int64_t{windowMinutes} * 60,
                                        static_cast<std::size_t>(top)),
              json, out);
  return 0;
}

}  // namespace zelko::cli
