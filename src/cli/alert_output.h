#pragma once

#include <ostream>
#include <string>

#include "alerts/alert.h"
#include "app/form_events.h"
#include "app/main_form.h"
#include "cli/dump.h"

namespace zelko::cli {

// How the terminal tells of an alert.
enum class AlertFormat {
  kTerminal,   // `watch`: a line of its own, with the terminal's bell
  kJsonLines,  // script mode: an "alert" event line
};

// {"event":"alert","rule","kind","match","selection","text"}.
Json AlertEvent(const alerts::Alert& alert);
// "Alert " and the alert's text, made safe for the terminal, then the bell.
std::string AlertLine(const alerts::Alert& alert);

// Prints each AlertRaised of the form, from its construction to its end.
class AlertOutput final {
 public:
  AlertOutput(MainForm& form, std::ostream& out, AlertFormat format);

 private:
  Subscription raised_;
};

}  // namespace zelko::cli
