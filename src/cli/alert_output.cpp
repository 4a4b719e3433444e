/*
 * Prints each alert the form raises as one line on `out`, either a JSON "alert" event or a
 * terminal line ending in the bell, for as long as the subscription in raised_ is held.
 */
#include "cli/alert_output.h"

#include "cli/watch.h"

namespace zelko::cli {

Json AlertEvent(const alerts::Alert& alert) {
  return {{"event", "alert"},
          {"rule", alert.rule},
          {"kind", std::string(alerts::KindName(alert.kind))},
          {"match", alert.matchId},
          {"selection", alert.selection},
          {"text", alert.text}};
}

std::string AlertLine(const alerts::Alert& alert) {
  return TerminalText("Alert " + alert.text) + '\a';
}

AlertOutput::AlertOutput(MainForm& form, std::ostream& out, AlertFormat format) {
  // The handler keeps a reference to `out`, so the stream has to outlive this object; each line is
  // flushed at once so that a reader sees the alert as soon as it is raised.
  raised_ = form.Events().Subscribe<AlertRaised>([&out, format](const AlertRaised& raised) {
    if (format == AlertFormat::kJsonLines) {
      out << JsonLine(AlertEvent(raised.alert)) << '\n' << std::flush;
    } else {
      out << AlertLine(raised.alert) << '\n' << std::flush;
    }
  });
}

}  // namespace zelko::cli
