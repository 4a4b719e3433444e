#include "board/board_search.h"

#include <utf8proc.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <utility>

#include "grid/columns.h"

namespace zelko {
namespace {

bool IsAscii(std::string_view text) {
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

std::string LowerAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

struct FreeDeleter {
  void operator()(utf8proc_uint8_t* p) const { std::free(p); }
};

// Finds `word` in any of the folded texts.
bool FoundIn(const std::string& word, const std::string& home, const std::string& away,
             const std::string& league) {
  return home.find(word) != std::string::npos || away.find(word) != std::string::npos ||
         league.find(word) != std::string::npos;
}

}  // namespace

std::string FoldForSearch(std::string_view utf8) {
  // Team names are mostly plain ASCII, for which the fold is lower case alone.
  if (IsAscii(utf8)) return LowerAscii(utf8);
  utf8proc_uint8_t* folded = nullptr;
  const auto options = static_cast<utf8proc_option_t>(
      UTF8PROC_COMPOSE | UTF8PROC_COMPAT | UTF8PROC_CASEFOLD | UTF8PROC_STRIPMARK | UTF8PROC_LUMP);
  const utf8proc_ssize_t length =
      utf8proc_map(reinterpret_cast<const utf8proc_uint8_t*>(utf8.data()),
                   static_cast<utf8proc_ssize_t>(utf8.size()), &folded, options);
  const std::unique_ptr<utf8proc_uint8_t, FreeDeleter> owned(folded);
  // A text that is not UTF-8 is compared byte for byte, its ASCII letters in lower case.
  if (length < 0) return LowerAscii(utf8);
  return std::string(reinterpret_cast<const char*>(folded), static_cast<std::size_t>(length));
}

bool BoardSearch::Empty() const {
  return league.empty() && SearchWords(text).Empty();
}

SearchWords::SearchWords(std::string_view text) {
  const std::string folded = FoldForSearch(text);
  std::size_t at = 0;
  while (at < folded.size()) {
    while (at < folded.size() && IsSpace(folded[at])) ++at;
    std::size_t end = at;
    while (end < folded.size() && !IsSpace(folded[end])) ++end;
    if (end > at) words_.push_back(folded.substr(at, end - at));
    at = end;
  }
}

bool SearchWords::Match(const GridTable& board, int row) const {
  if (words_.empty()) return true;
  const std::string home = FoldForSearch(board.TextView(col::RHome, row));
  const std::string away = FoldForSearch(board.TextView(col::RAway, row));
  const std::string league = FoldForSearch(LeagueOf(board, row));
  return std::all_of(words_.begin(), words_.end(),
                     [&](const std::string& word) { return FoundIn(word, home, away, league); });
}

std::string LeagueOf(const GridTable& board, int row) {
  return board.CellHint(col::RFlag, row);
}

std::vector<LeagueCount> CountLeagues(const GridTable& board, std::string_view text,
                                      std::string_view keep) {
  const SearchWords words(text);
  // By folded name, then by the text itself, so that two spellings of one name stay apart.
  std::map<std::pair<std::string, std::string>, int> counts;
  for (int r = 0; r < board.RowCount(); ++r) {
    if (!words.Match(board, r)) continue;
    std::string league = LeagueOf(board, r);
    std::string folded = FoldForSearch(league);
    ++counts[{std::move(folded), std::move(league)}];
  }
  if (!keep.empty()) counts.try_emplace({FoldForSearch(keep), std::string(keep)}, 0);
  std::vector<LeagueCount> leagues;
  leagues.reserve(counts.size());
  for (const auto& [key, cards] : counts) leagues.push_back({key.second, cards});
  return leagues;
}

void NarrowBoard(GridTable& rx2, const BoardSearch& search, std::string& countLabel) {
  if (search.Empty()) return;
  const SearchWords words(search.text);
  // From the last card up, each run of cards left out at once, so that a run taken out moves
  // only the kept cards below it and the views hear of it once.
  int runEnd = -1;  // the last card of the run of cards left out, -1 outside a run
  for (int r = rx2.RowCount() - 1; r >= 0; --r) {
    const bool keep =
        (search.league.empty() || LeagueOf(rx2, r) == search.league) && words.Match(rx2, r);
    if (!keep && runEnd < 0) runEnd = r;
    if (keep && runEnd >= 0) {
      rx2.DeleteRows(r + 1, runEnd);
      runEnd = -1;
    }
  }
  if (runEnd >= 0) rx2.DeleteRows(0, runEnd);
  countLabel = "Count: " + std::to_string(rx2.RowCount());
}

}  // namespace zelko
