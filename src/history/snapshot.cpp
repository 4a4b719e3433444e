/*
 * Reads odds text into integer thousandths and maps event kinds to their names and back. Plain
 * decimal forms are parsed directly; anything else goes through ParseOdds.
 */
#include "history/snapshot.h"

#include <cmath>
#include <optional>

#include "feed/text.h"

namespace zelko::history {

std::int32_t OddsThousandths(std::string_view text) {
  // The usual forms ("1.85", "12,5", "3") read without going through a double.
  std::int32_t whole = 0;
  std::size_t at = 0;
  while (at < text.size() && at < 6 && text[at] >= '0' && text[at] <= '9') {
    whole = whole * 10 + (text[at++] - '0');
  }
  // The loop reads at most six digits; requiring fewer than six keeps whole * 1000 + 999 inside
  // int32. "3" gives 3000 and "12,5" gives 12500.
  if (at > 0 && at < 6) {
    if (at == text.size()) return whole * 1000;
    if (text[at] == '.' || text[at] == ',') {
      std::int32_t fraction = 0;
      std::size_t digits = 0;
      while (++at < text.size() && digits < 3 && text[at] >= '0' && text[at] <= '9') {
        fraction = fraction * 10 + (text[at] - '0');
        ++digits;
      }
      // More than three fraction digits, a trailing separator or any other character leaves text
      // unread, so the value falls through to ParseOdds. "1.85" pads 85 to 850, giving 1850.
      if (at == text.size() && digits > 0) {
        for (; digits < 3; ++digits) fraction *= 10;
        const std::int32_t value = whole * 1000 + fraction;
        return value > 0 ? value : 0;
      }
    }
  }
  const std::optional<double> odds = ParseOdds(text);
  // The 1.0e6 limit keeps the value times 1000 inside int32.
  if (!odds || !std::isfinite(*odds) || *odds <= 0.0 || *odds > 1.0e6) return 0;
  return static_cast<std::int32_t>(std::lround(*odds * 1000.0));
}

namespace {
// Each name's index must equal its EventKind value.
constexpr std::array<std::string_view, 4> kEventNames{"goal", "strangebet", "bigbet", "analysis"};
}

std::string_view EventKindName(EventKind kind) {
  return kEventNames[static_cast<std::size_t>(kind)];
}

// The match is exact and case-sensitive; `kind` is left as it was on false.
bool EventKindFromName(std::string_view name, EventKind& kind) {
  for (std::size_t i = 0; i < kEventNames.size(); ++i) {
    if (kEventNames[i] == name) {
      kind = static_cast<EventKind>(i);
      return true;
    }
  }
  return false;
}

}  // namespace zelko::history
