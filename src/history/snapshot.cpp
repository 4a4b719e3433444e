#include "history/snapshot.h"

#include <cmath>
#include <optional>

#include "feed/text.h"

namespace zelko::history {

std::int32_t OddsThousandths(std::string_view text) {
  const std::optional<double> odds = ParseOdds(text);
  if (!odds || !std::isfinite(*odds) || *odds <= 0.0 || *odds > 1.0e6) return 0;
  return static_cast<std::int32_t>(std::lround(*odds * 1000.0));
}

namespace {
constexpr std::array<std::string_view, 4> kEventNames{"goal", "strangebet", "bigbet", "analysis"};
}

std::string_view EventKindName(EventKind kind) {
  return kEventNames[static_cast<std::size_t>(kind)];
}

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
