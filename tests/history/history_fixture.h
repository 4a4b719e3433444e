#pragma once

#include <sqlite3.h>
#include <sys/mount.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "history/snapshot.h"

namespace zelko::history::testing {

// A small tmpfs mounted on a folder for a test (the machine's own limits, not a simulation),
// unmounted at the end. Mounted() is false where the test may not mount.
class SmallDisk {
 public:
  SmallDisk(const std::filesystem::path& at, std::size_t bytes) : at_(at) {
    std::filesystem::create_directories(at_);
    const std::string options = "size=" + std::to_string(bytes) + ",mode=0700";
    mounted_ = ::mount("tmpfs", at_.c_str(), "tmpfs", 0, options.c_str()) == 0;
  }
  ~SmallDisk() {
    if (mounted_) ::umount2(at_.c_str(), MNT_DETACH);
  }
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;
  bool Mounted() const { return mounted_; }
  bool MakeReadOnly() {
    return ::mount("tmpfs", at_.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr) == 0;
  }

 private:
  std::filesystem::path at_;
  bool mounted_ = false;
};

// A number a query gives, read through a raw connection of the test's own.
inline std::int64_t ScalarOf(const std::filesystem::path& file, const char* sql) {
  sqlite3* db = nullptr;
  EXPECT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  sqlite3_stmt* stmt = nullptr;
  EXPECT_EQ(sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  std::int64_t value = -1;
  if (sqlite3_step(stmt) == SQLITE_ROW) value = sqlite3_column_int64(stmt, 0);
  sqlite3_finalize(stmt);
  sqlite3_close(db);
  return value;
}

// Figures whose every field depends on `seed`, so that two seeds differ everywhere.
inline SnapshotFigures SampleFigures(int seed) {
  SnapshotFigures f;
  f.status = seed % 2 == 0 ? "SOON" : "LIVE";
  f.score = std::to_string(seed % 3) + ":" + std::to_string(seed % 2);
  f.minute = std::to_string(seed) + "'";
  f.bukm = "B" + std::to_string(seed);
  f.people = "P" + std::to_string(seed);
  for (std::size_t i = 0; i < kStatisticCount; ++i) {
    f.statistics[i] = seed % 2 == 0 ? "" : std::to_string(seed + static_cast<int>(i));
  }
  for (std::size_t i = 0; i < kSelectionCount; ++i) {
    const int k = static_cast<int>(i);
    f.odds[i] = 1500 + 10 * seed + k;
    f.percent[i] = (seed + k) % 100;
    f.money[i] = 1000 * seed + 7 * k;
  }
  return f;
}

}  // namespace zelko::history::testing

#include "grid/columns.h"
#include "grid/grid_table.h"

namespace zelko::history::testing {

// A board RX of `matches` matches whose market figures depend on `round`: each round moves
// every match's odds and adds money.
inline void FillBoard(GridTable& rx, int matches, int round) {
  while (rx.RowCount() < matches) {
    const int row = rx.AddRow();
    const std::string id = std::to_string(1000 + row);
    rx.SetCellText(col::RId, row, id);
    rx.SetCellText(col::RMy, row, "m" + id);
    rx.SetCellText(col::RDate, row, "13.12.2026");
    rx.SetCellHint(col::RFlag, row, "League " + std::to_string(row % 7));
    rx.SetCellText(col::RTime, row, "18:30");
    rx.SetCellText(col::RHome, row, "Home " + id);
    rx.SetCellText(col::RAway, row, "Away " + id);
    rx.SetCellText(col::R_Status, row, "SOON");
  }
  for (int row = 0; row < matches; ++row) {
    for (std::size_t i = 0; i < kSelections.size(); ++i) {
      const int k = static_cast<int>(i);
      rx.SetCellText(kSelections[i].odds, row,
                     std::to_string(2 + (row + k) % 5) + "." + std::to_string(99 - round % 90));
      rx.SetCellText(kSelections[i].percent, row, std::to_string((row + k + round) % 100));
      rx.SetCellText(kSelections[i].money, row, std::to_string(100 * round + row + k));
    }
  }
}

}  // namespace zelko::history::testing
