#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace zelko::history {

inline constexpr const char* kStoreFileName = "market.sqlite";
inline constexpr int kDefaultKeepDays = 30;

// The user's data folder: `option` (--data-dir) when given, else $ZELKO_DATA_DIR, else
// $XDG_DATA_HOME/zelko, else ~/.local/share/zelko. Empty when none can be told (no HOME).
std::filesystem::path ResolveDataDir(const std::optional<std::string>& option);

// Makes the folder (and its parents) when missing; a folder made here is owner-only (0700).
// False, with `error` set, when it cannot be made or is not a folder.
bool EnsurePrivateDir(const std::filesystem::path& dir, std::string& error);

// How the front ends ask for the history: --data-dir, --no-history, --keep-days.
struct HistoryOptions {
  bool enabled = true;
  std::optional<std::string> dataDir;
  int keepDays = kDefaultKeepDays;
};

}  // namespace zelko::history
