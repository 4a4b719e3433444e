// The alert rules reader over fuzzed files: a file is either read whole or named as a problem
// at a place in it with the defaults kept; what it reads writes back to the same settings; and
// the engine evaluates whatever rules it read over a small board without fault.

#include <cstddef>
#include <cstdint>
#include <string>

#include "alerts/alert_engine.h"
#include "alerts/alert_settings.h"
#include "fuzz_support.h"

using zelko::fuzz::Require;

namespace {

zelko::alerts::MatchFacts Match(const char* id, const char* status, std::int64_t money) {
  zelko::alerts::MatchFacts facts;
  facts.id = id;
  facts.league = "England. Premier League";
  facts.home = "Arsenal";
  facts.away = "Chelsea";
  facts.figures.status = status;
  facts.figures.minute = "63";
  facts.figures.score = "0:1";
  facts.figures.bukm = "W1";
  facts.figures.people = "W2";
  facts.figures.statistics = {"61%:39%", "40:12", "4:1", "3:3", "1:2", "0:1", "7:2"};
  for (std::size_t i = 0; i < zelko::history::kSelectionCount; ++i) {
    facts.figures.odds[i] = static_cast<std::int32_t>(1500 + 100 * i);
    facts.figures.money[i] = money * static_cast<std::int64_t>(i + 1);
  }
  return facts;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(zelko::fuzz::AsText(data, size));
  const zelko::alerts::AlertsLoad load = zelko::alerts::ParseAlertSettings(text);
  if (!load.problem.empty()) {
    Require(load.problem.front() == '/', "a problem without its place", load.problem);
    Require(load.settings == zelko::alerts::DefaultAlertSettings(),
            "a problem left settings other than the defaults", load.problem);
  } else {
    const zelko::alerts::AlertsLoad again =
        zelko::alerts::ParseAlertSettings(zelko::alerts::AlertSettingsJson(load.settings));
    Require(again.problem.empty(), "settings written back do not read", again.problem);
    Require(again.settings == load.settings, "settings written back read otherwise");
  }
  zelko::alerts::AlertEngine engine(load.settings, [](std::string_view id) { return id == "1"; });
  const std::int64_t t0 = 1'797'163'200;
  engine.Update(Match("1", "LIVE", 100), t0);
  engine.Update(Match("2", "SOON", 100), t0);
  (void)engine.Evaluate(t0);
  engine.Update(Match("1", "LIVE", 900), t0 + 300);
  engine.Update(Match("2", "SOON", 5000), t0 + 300);
  (void)engine.Evaluate(t0 + 300);
  (void)engine.StrangeBet("1", "A", "B", "WIN1", "2.10", 1500, t0 + 301);
  (void)engine.Goal("1", "A", "B", true, "64", "1:1", t0 + 302);
  (void)engine.Verdicts("2", "X", "W1", t0 + 303);
  return 0;
}
