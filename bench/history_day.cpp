// The size of the market history after a simulated day, in a process of its own:
//
//   zelko_bench_history_day MATCHES [LIVE]
//
// The day: MATCHES matches (LIVE of them in play at any moment, a tenth by default) kick off
// one after another from 06:00, so that a match plays 105 minutes and LIVE are in play
// together; the monitor runs from midnight to midnight. Every 300 s a money refresh: each
// match not yet finished gets money on about half its selections (the odds of those move,
// and the shares of their markets with them). Every 60 s a live pass: each match in play
// moves its minute and some statistics, and scores now and then. Each reply merged is stored
// as the monitor stores it. Prints one JSON line: the matches, the snapshots stored and the
// file's size once closed (the WAL folded back in).

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <string>

#include <sqlite3.h>

#include "feed/text.h"
#include "grid/columns.h"
#include "history/market_history.h"

namespace {

// A whole number from 0 to n - 1.
std::int64_t Draw(std::mt19937& random, std::int64_t n) {
  return static_cast<std::int64_t>(random() % static_cast<std::uint64_t>(n));
}

using namespace zelko;

constexpr std::int64_t kMidnight = 1'797'120'000;  // 2026-12-13 00:00 UTC
constexpr int kPlayMinutes = 105;

struct Match {
  int kickoff = 0;  // minute of the day
  int home = 0, away = 0;
  std::array<std::int64_t, 13> money{};
  std::array<std::int32_t, 13> odds{};
};

void WriteMarket(GridTable& rx, int row, const Match& m) {
  for (std::size_t i = 0; i < kSelections.size(); ++i) {
    const SelectionColumns& sel = kSelections[i];
    const int market = history::kSelectionMarket[i];
    std::int64_t total = 0;
    for (std::size_t j = 0; j < 13; ++j) {
      if (history::kSelectionMarket[j] == market) total += m.money[j];
    }
    rx.SetCellText(sel.odds, row,
                   std::to_string(m.odds[i] / 100) + "." + std::to_string(m.odds[i] % 100 / 10) +
                       std::to_string(m.odds[i] % 10));
    rx.SetCellText(sel.percent, row, std::to_string(total > 0 ? 100 * m.money[i] / total : 0));
    rx.SetCellText(sel.money, row, std::to_string(m.money[i]));
  }
}

long long Scalar(const std::filesystem::path& file, const char* sql) {
  sqlite3* db = nullptr;
  sqlite3_open(file.c_str(), &db);
  sqlite3_stmt* stmt = nullptr;
  long long value = -1;
  if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) == SQLITE_OK &&
      sqlite3_step(stmt) == SQLITE_ROW) {
    value = sqlite3_column_int64(stmt, 0);
  }
  sqlite3_finalize(stmt);
  sqlite3_close(db);
  return value;
}

}  // namespace

int main(int argc, char** argv) {
  const int matches = argc > 1 ? std::atoi(argv[1]) : 5000;
  const int live = argc > 2 ? std::atoi(argv[2]) : matches / 10;
  if (matches <= 0 || live <= 0) return 2;
  const std::filesystem::path dir =
      std::filesystem::current_path() / ("history-day-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);

  GridTable rx("RX", RxColumns());
  GridTable liveGrid("LiveGrid", LiveGridColumns());
  std::mt19937 random(11);
  std::vector<Match> day(static_cast<std::size_t>(matches));
  // LIVE in play together: the kick-offs spread over matches * 105 / LIVE minutes.
  const int spread = matches * kPlayMinutes / live;
  for (int i = 0; i < matches; ++i) {
    Match& m = day[static_cast<std::size_t>(i)];
    m.kickoff = 6 * 60 + static_cast<int>(static_cast<long long>(i) * spread / matches);
    for (std::size_t s = 0; s < 13; ++s) {
      m.odds[s] = 130 + static_cast<std::int32_t>(Draw(random, 600));
      m.money[s] = 50 + Draw(random, 500);
    }
    const int row = rx.AddRow();
    const std::string id = std::to_string(7000000 + i);
    rx.SetCellText(col::RId, row, id);
    rx.SetCellText(col::RMy, row, std::to_string(9000000 + i));
    rx.SetCellText(col::RDate, row, "13.12.2026");
    rx.SetCellHint(col::RFlag, row, "Англия. Премьер-лига");
    rx.SetCellText(col::RTime, row,
                   std::to_string(m.kickoff / 60) + ":" + std::to_string(10 + m.kickoff % 50));
    rx.SetCellText(col::RHome, row, "Команда хозяев " + std::to_string(i));
    rx.SetCellText(col::RAway, row, "Команда гостей " + std::to_string(i));
    rx.SetCellText(col::R_Status, row, "SOON");
    rx.SetCellText(col::R_Score, row, "0:0");
    rx.SetCellText(col::rbet, row, "W1");
    rx.SetCellText(col::rbet2, row, "O2.5");
    WriteMarket(rx, row, m);
  }

  std::size_t notices = 0;
  auto history = history::MarketHistory::Start({true, dir.string(), 30}, kMidnight,
                                               [&notices](const std::string&) { ++notices; });
  if (!history->Active()) return 1;
  history->RecordBoard(rx, liveGrid, kMidnight);
  for (int minute = 1; minute < 24 * 60; ++minute) {
    const std::int64_t now = kMidnight + 60LL * minute;
    if (minute % 5 == 0) {
      for (int i = 0; i < matches; ++i) {
        Match& m = day[static_cast<std::size_t>(i)];
        if (minute >= m.kickoff + kPlayMinutes) continue;
        for (std::size_t s = 0; s < 13; ++s) {
          if (Draw(random, 2) != 0) continue;
          m.money[s] += 5 + Draw(random, 300);
          m.odds[s] = std::max<std::int32_t>(
              101, m.odds[s] + static_cast<std::int32_t>(Draw(random, 7)) - 3);
        }
        WriteMarket(rx, i, m);
      }
      history->RecordBoard(rx, liveGrid, now);
    }
    // The live pass: the matches in play, their minute, statistics and score.
    for (int i = 0; i < matches; ++i) {
      Match& m = day[static_cast<std::size_t>(i)];
      const int played = minute - m.kickoff;
      if (played == kPlayMinutes) {
        rx.SetCellText(col::R_Status, i, "FINISH");
        rx.SetCellText(col::R_Min, i, "");
        const int liveRow = liveGrid.LastRowWithId(rx.TextView(col::RId, i));
        if (liveRow >= 0) liveGrid.DeleteRow(liveRow);
        continue;
      }
      if (played < 0 || played > kPlayMinutes) continue;
      int liveRow = liveGrid.LastRowWithId(rx.TextView(col::RId, i));
      if (liveRow < 0) {
        liveRow = liveGrid.AddRow();
        liveGrid.SetCellText(col::live::Id, liveRow, rx.TextView(col::RId, i));
      }
      if (Draw(random, 40) == 0) ++(Draw(random, 2) == 0 ? m.home : m.away);
      rx.SetCellText(col::R_Status, i, "LIVE");
      rx.SetCellText(col::R_Min, i, std::to_string(std::min(played, 90)) + "'");
      rx.SetCellText(col::R_Score, i, std::to_string(m.home) + ":" + std::to_string(m.away));
      liveGrid.SetCellText(col::live::Pos, liveRow, std::to_string(40 + Draw(random, 20)));
      liveGrid.SetCellText(col::live::Danger, liveRow, std::to_string(played * 2 / 3));
      liveGrid.SetCellText(col::live::ShotOn, liveRow, std::to_string(played / 12));
      liveGrid.SetCellText(col::live::ShotOff, liveRow, std::to_string(played / 9));
      liveGrid.SetCellText(col::live::Yellow, liveRow, std::to_string(played / 30));
      liveGrid.SetCellText(col::live::Corners, liveRow, std::to_string(played / 10));
    }
    history->RecordBoard(rx, liveGrid, now);
  }
  const bool active = history->Active();
  history.reset();
  const std::filesystem::path file = dir / "market.sqlite";
  const long long snapshots = Scalar(file, "SELECT COUNT(*) FROM snapshots");
  const auto bytes = std::filesystem::file_size(file);
  std::error_code ignored;
  const auto wal = std::filesystem::exists(dir / "market.sqlite-wal", ignored)
                       ? std::filesystem::file_size(dir / "market.sqlite-wal")
                       : 0;
  std::printf(
      "{\"matches\":%d,\"live\":%d,\"snapshots\":%lld,\"bytes\":%llu,\"wal_bytes\":%llu,"
      "\"active\":%s}\n",
      matches, live, snapshots, static_cast<unsigned long long>(bytes),
      static_cast<unsigned long long>(wal), active && notices == 0 ? "true" : "false");
  std::filesystem::remove_all(dir);
  return active ? 0 : 1;
}
