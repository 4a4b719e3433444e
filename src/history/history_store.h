#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "history/checkpointer.h"
#include "history/snapshot.h"
#include "history/sqlite_db.h"

namespace zelko::history {

struct StoredSnapshot {
  std::int64_t time = 0;  // seconds since the epoch
  SnapshotFigures figures;
};

struct StoredEvent {
  std::int64_t time = 0;
  EventKind kind = EventKind::Goal;
  std::string figures;  // a JSON object of the event's figures
};

class HistoryStore;
struct OpenedStore {
  std::unique_ptr<HistoryStore> store;  // null when the store cannot be used
  std::string notice;                   // what the user is told, once; empty when all went well
};

// The market history file: one SQLite database of matches (their identity, stored once),
// snapshots (each the difference from an earlier one of the same match, see snapshot_codec.h)
// and events. Written in WAL mode, so that a reader never waits for a writer and a process
// killed in a write leaves every committed transaction; several processes may share the file
// (they wait for each other's writes up to a busy timeout).
//
// Every operation raises HistoryError when SQLite fails.
class HistoryStore {
 public:
  static constexpr int kSchemaVersion = 1;

  // Opens the store file, making it (owner-only) when missing, and brings its schema up to
  // date. A file that is not a database, or that fails SQLite's check, is moved aside under a
  // name with `now`'s date and time, and a new store is started in its place; `notice` then
  // says so. A file of a newer schema is left alone and not opened.
  static OpenedStore Open(const std::filesystem::path& file, std::int64_t now);

  ~HistoryStore();
  HistoryStore(const HistoryStore&) = delete;
  HistoryStore& operator=(const HistoryStore&) = delete;

  const std::filesystem::path& File() const { return file_; }
  // Bounds the file to `pages` pages of the database: writes beyond fail as on a full disk.
  void SetMaxPageCount(int pages);
  // The WAL's pages are copied back into the file off the committing thread (see
  // checkpointer.h) once a commit leaves `pages` or more of them there.
  void SetCheckpointPages(int pages);
  // Waits until the checkpoints asked for by the commits so far have run.
  void SettleCheckpoint();

  // One write transaction (taken at once, so that two writers never deadlock).
  void Begin();
  void Commit();
  void Rollback() noexcept;

  // The match's key, stored the first time it is met. A match is its ID on its date.
  std::int64_t MatchKey(const MatchIdentity& identity);
  // Stores a snapshot and gives its sequence number. `base` is the sequence number of the
  // snapshot the figures are a difference from, 0 for none.
  std::int64_t AddSnapshot(std::int64_t match, std::int64_t time, std::int64_t base,
                           std::string_view figures);
  void AddEvent(std::int64_t match, std::int64_t time, EventKind kind, std::string_view figures);
  // Removes the matches with no snapshot or event at or after `before`, with all they hold, and
  // gives how many.
  int Prune(std::int64_t before);

  // The match with this ID on the latest date met.
  std::optional<std::int64_t> FindMatch(std::string_view id);
  std::optional<MatchIdentity> Identity(std::int64_t match);
  // Every snapshot and event of the match, by time.
  std::vector<StoredSnapshot> Snapshots(std::int64_t match);
  std::vector<StoredEvent> Events(std::int64_t match);

  // Every snapshot of the matches that have one at or after `since`, decoded, in the order
  // stored (a snapshot whose base cannot be found is skipped).
  using SnapshotVisitor = std::function<void(std::int64_t match, const MatchIdentity& identity,
                                             std::int64_t time, const SnapshotFigures& figures)>;
  void ForEachSnapshotSince(std::int64_t since, const SnapshotVisitor& visit);

 private:
  explicit HistoryStore(std::filesystem::path file);
  void Migrate();
  void Prepare();

  std::filesystem::path file_;
  std::unique_ptr<SqliteDb> db_;  // before the statements, which go first
  // The snapshots of the open transaction wait here and go to SQLite kSnapshotBatch at a time,
  // as one statement of as many rows: running a statement, not the row it adds, is most of an
  // insert's cost. Their sequence numbers are given here, on from the store's last one, which
  // no other writer can move while the transaction holds the write lock.
  static constexpr std::size_t kSnapshotBatch = 64;
  struct PendingSnapshot {
    std::int64_t seq = 0;
    std::int64_t match = 0;
    std::int64_t time = 0;
    std::int64_t base = 0;
    std::string figures;
  };
  void FlushSnapshots();
  std::vector<PendingSnapshot> pendingSnapshots_;
  std::int64_t nextSeq_ = 0;  // 0: not read yet in this transaction

  std::unique_ptr<SqliteStatement> begin_, commit_, rollback_, findMatch_, insertMatch_,
      insertSnapshot_, insertEvent_, lastSeq_, insertOneSnapshot_, insertSnapshots_;
  std::unordered_map<std::string, std::int64_t> matchKeys_;  // ID and date -> key
  std::vector<std::string> pendingKeys_;                     // entered in the open transaction
  std::unique_ptr<Checkpointer> checkpointer_;  // null where it could not start: SQLite's own
};

}  // namespace zelko::history
