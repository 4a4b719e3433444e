/*
 * Keeps the market history in one SQLite file opened in WAL mode. Open makes the connection,
 * brings the schema up to date by `user_version` and prepares the statements once; a file SQLite
 * reports as damaged is renamed aside and a new one is made, at most once. Inside a Begin/Commit
 * pair, AddSnapshot gives sequence numbers itself and buffers the rows, which FlushSnapshots
 * writes in batches at a full batch, at Commit, or before a read. Because each stored snapshot is
 * a difference from an earlier one, the reads run every row through a ChainDecoder that remembers
 * recent decoded snapshots of each match.
 */
#include "history/history_store.h"

#include <algorithm>
#include <array>
#include <ctime>
#include <system_error>
#include <utility>

#include "history/snapshot_codec.h"

namespace zelko::history {

namespace {

// Migrations, one a schema version: migration i brings version i to version i + 1.
constexpr std::array<const char*, HistoryStore::kSchemaVersion> kMigrations{
    "CREATE TABLE matches(key INTEGER PRIMARY KEY, id TEXT NOT NULL, my TEXT NOT NULL,"
    " date TEXT NOT NULL, league TEXT NOT NULL, home TEXT NOT NULL, away TEXT NOT NULL,"
    " kickoff TEXT NOT NULL, UNIQUE(id, date));"
    "CREATE TABLE snapshots(seq INTEGER PRIMARY KEY, match INTEGER NOT NULL, time INTEGER NOT"
    " NULL, base INTEGER NOT NULL, figures BLOB NOT NULL);"
    // Only a match's first snapshots are indexed: an index of every snapshot by match would
    // take an entry in nearly every one of its pages at each refresh (the matches' entries lie
    // apart), and a third of the file. A match's history is read from its first snapshot on.
    "CREATE INDEX snapshots_first ON snapshots(match) WHERE base=0;"
    "CREATE TABLE events(seq INTEGER PRIMARY KEY, match INTEGER NOT NULL, time INTEGER NOT NULL,"
    " kind TEXT NOT NULL, figures TEXT NOT NULL);"
    "CREATE INDEX events_by_match ON events(match);"};

// Extended result codes keep the primary code in their low byte, so the extended forms of NOTADB
// and CORRUPT count as damage too.
bool Damaged(int code) {
  const int primary = code & 0xFF;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

// The time is formatted in UTC, so `now` 0 gives "19700101-000000"; the 32-byte buffer holds its
// 15 characters and the terminator.
std::string Stamp(std::int64_t now) {
  const auto t = static_cast<std::time_t>(now);
  std::tm tm{};
  gmtime_r(&t, &tm);
  std::array<char, 32> text{};
  std::strftime(text.data(), text.size(), "%Y%m%d-%H%M%S", &tm);
  return text.data();
}

// Moves the file and its WAL companions aside; gives the new name.
std::filesystem::path MoveAside(const std::filesystem::path& file, std::int64_t now) {
  std::filesystem::path aside = file;
  aside += ".damaged-" + Stamp(now);
  // When that name is taken, "-2", "-3" and so on are added until a free name is found.
  for (int n = 2; std::filesystem::exists(aside); ++n) {
    aside = file;
    aside += ".damaged-" + Stamp(now) + "-" + std::to_string(n);
  }
  // This rename has no error_code, so a failure throws filesystem_error, which Open reports. The
  // companions below pass one, so a companion that cannot be moved is left where it is.
  std::filesystem::rename(file, aside);
  // Each companion takes the new name plus its own suffix, so it stays paired with the moved file.
  for (const char* suffix : {"-wal", "-shm"}) {
    std::filesystem::path companion = file;
    companion += suffix;
    std::filesystem::path companionAside = aside;
    companionAside += suffix;
    std::error_code ignored;
    if (std::filesystem::exists(companion, ignored)) {
      std::filesystem::rename(companion, companionAside, ignored);
    }
  }
  return aside;
}

// Keeps the last snapshots decoded of each match, which the next ones are differences from.
class ChainDecoder {
 public:
  // A base of 0 decodes from empty figures. Otherwise the base is searched newest first among this
  // match's remembered entries and copied, and the bytes are applied on top of it. A base that is
  // not remembered, or bytes that fail to decode, give false, and the caller skips that snapshot.
  bool Decode(std::int64_t match, std::int64_t seq, std::int64_t base, std::string_view bytes,
              SnapshotFigures& figures) {
    std::vector<std::pair<std::int64_t, SnapshotFigures>>& chain = recent_[match];
    figures = SnapshotFigures{};
    if (base != 0) {
      auto found = std::find_if(chain.rbegin(), chain.rend(),
                                [base](const auto& entry) { return entry.first == base; });
      if (found == chain.rend()) return false;
      figures = found->second;
    }
    if (!DecodeFigures(bytes, figures)) return false;
    // Two processes on one store write two chains of a match, interleaved; a few entries
    // keep both.
    if (chain.size() >= 4) chain.erase(chain.begin());
    chain.emplace_back(seq, figures);
    return true;
  }

 private:
  // Keyed by match key; each entry pairs a snapshot's sequence number with its decoded figures.
  std::unordered_map<std::int64_t, std::vector<std::pair<std::int64_t, SnapshotFigures>>> recent_;
};

}  // namespace

// Private: stores are made only through Open, which sets the connection, statements and
// checkpointer.
HistoryStore::HistoryStore(std::filesystem::path file) : file_(std::move(file)) {}

HistoryStore::~HistoryStore() {
  checkpointer_.reset();  // a checkpoint that runs ends first; the close copies what is left
}

// The transaction is taken as IMMEDIATE, so two processes opening a new file cannot both run the
// migrations. A new file reads `user_version` 0. Any throw rolls back through the raw handle,
// ignoring that result so that the first error is the one rethrown.
void HistoryStore::Migrate() {
  db_->Exec("BEGIN IMMEDIATE");
  try {
    SqliteStatement read(*db_, "PRAGMA user_version");
    std::int64_t version = 0;
    if (read.Step()) version = read.Int(0);
    read.Reset();
    // This is reported as SQLITE_ERROR, which Damaged does not match, so Open leaves a newer file
    // in place.
    if (version > kSchemaVersion) {
      throw HistoryError(SQLITE_ERROR, "the file is of a newer version (" +
                                           std::to_string(version) + ") of the history");
    }
    // On a new file (version 0, kSchemaVersion 1) only kMigrations[0] runs.
    for (auto v = static_cast<int>(version); v < kSchemaVersion; ++v) {
      db_->Exec(kMigrations[static_cast<std::size_t>(v)]);
    }
    if (version != kSchemaVersion) {
      db_->Exec(("PRAGMA user_version=" + std::to_string(kSchemaVersion)).c_str());
    }
    db_->Exec("COMMIT");
  } catch (...) {
    sqlite3_exec(db_->Handle(), "ROLLBACK", nullptr, nullptr, nullptr);
    throw;
  }
}

void HistoryStore::Prepare() {
  begin_ = std::make_unique<SqliteStatement>(*db_, "BEGIN IMMEDIATE");
  commit_ = std::make_unique<SqliteStatement>(*db_, "COMMIT");
  rollback_ = std::make_unique<SqliteStatement>(*db_, "ROLLBACK");
  findMatch_ =
      std::make_unique<SqliteStatement>(*db_, "SELECT key FROM matches WHERE id=? AND date=?");
  insertMatch_ = std::make_unique<SqliteStatement>(
      *db_, "INSERT INTO matches(id, my, date, league, home, away, kickoff) VALUES(?,?,?,?,?,?,?)");
  insertSnapshot_ = std::make_unique<SqliteStatement>(
      *db_, "INSERT INTO snapshots(match, time, base, figures) VALUES(?,?,?,?)");
  insertEvent_ = std::make_unique<SqliteStatement>(
      *db_, "INSERT INTO events(match, time, kind, figures) VALUES(?,?,?,?)");
  // COALESCE turns an empty table into 0, so the first sequence number given is 1, and 0 stays
  // free to mean "no base".
  lastSeq_ = std::make_unique<SqliteStatement>(*db_, "SELECT COALESCE(MAX(seq), 0) FROM snapshots");
  insertOneSnapshot_ = std::make_unique<SqliteStatement>(
      *db_, "INSERT INTO snapshots(seq, match, time, base, figures) VALUES(?,?,?,?,?)");
  std::string many = "INSERT INTO snapshots(seq, match, time, base, figures) VALUES";
  // With kSnapshotBatch 64 the statement has 64 groups of five parameters, 320 in all; row i binds
  // from parameter 5*i+1.
  for (std::size_t i = 0; i < kSnapshotBatch; ++i) many += i == 0 ? "(?,?,?,?,?)" : ",(?,?,?,?,?)";
  insertSnapshots_ = std::make_unique<SqliteStatement>(*db_, many.c_str());
}

// This is at most two attempts. A damaged file on the first attempt is moved aside and the loop
// starts a fresh file. Any other error, or any error on the second attempt, gives a null store
// with a notice.
OpenedStore HistoryStore::Open(const std::filesystem::path& file, std::int64_t now) {
  OpenedStore opened;
  for (int attempt = 0; attempt < 2; ++attempt) {
    std::unique_ptr<HistoryStore> store(new HistoryStore(file));
    try {
      store->db_ = std::make_unique<SqliteDb>(
          file, std::string(), SqliteDb::Options{.create = true, .check = true, .wal = true});
      store->Migrate();
      store->Prepare();
      store->checkpointer_ = std::make_unique<Checkpointer>(file);
      // When the checkpointer is not active it is dropped, and SQLite's own automatic checkpoint
      // stays in effect.
      if (store->checkpointer_->Active()) {
        store->checkpointer_->Watch(store->db_->Handle());
      } else {
        store->checkpointer_.reset();
      }
      opened.store = std::move(store);
      return opened;
    } catch (const HistoryError& error) {
      // The failed store is released before its file is renamed.
      store.reset();
      if (attempt == 0 && Damaged(error.code())) {
        try {
          const std::filesystem::path aside = MoveAside(file, now);
          opened.notice = "The market history " + file.string() + " was damaged; it was moved to " +
                          aside.string() + " and a new history started.";
          continue;
        } catch (const std::filesystem::filesystem_error& moveError) {
          opened.notice = "Market history is off: " + file.string() +
                          " is damaged and cannot be moved aside (" + moveError.what() + ").";
          return opened;
        }
      }
      opened.notice = "Market history is off: " + file.string() + ": " + error.what() + ".";
      return opened;
    }
  }
  return opened;
}

void HistoryStore::SetMaxPageCount(int pages) {
  db_->Exec(("PRAGMA max_page_count=" + std::to_string(pages)).c_str());
}

// Without a checkpointer the threshold goes to SQLite's own automatic checkpoint instead.
void HistoryStore::SetCheckpointPages(int pages) {
  if (checkpointer_) {
    checkpointer_->SetPages(pages);
  } else {
    sqlite3_wal_autocheckpoint(db_->Handle(), pages);
  }
}

void HistoryStore::SettleCheckpoint() {
  if (checkpointer_) checkpointer_->Settle();
}

// `nextSeq_` is reset here but read lazily at the first AddSnapshot. That read comes after BEGIN
// IMMEDIATE holds the write lock, so another writer cannot take the same numbers.
void HistoryStore::Begin() {
  pendingSnapshots_.clear();
  nextSeq_ = 0;
  begin_->Run();
}

// The buffered rows are flushed before COMMIT so that they belong to the transaction. If the flush
// throws, COMMIT never runs and the caller is left to roll back. The keys entered in this
// transaction are now stored, so their pending list is emptied.
void HistoryStore::Commit() {
  FlushSnapshots();
  commit_->Run();
  nextSeq_ = 0;
  pendingKeys_.clear();
}

// Cache entries made in this transaction are erased, because their rows are undone.
void HistoryStore::Rollback() noexcept {
  pendingSnapshots_.clear();
  nextSeq_ = 0;
  for (const std::string& name : pendingKeys_) matchKeys_.erase(name);
  pendingKeys_.clear();
  // SQLite may already have ended the transaction after a failed write; running ROLLBACK then
  // would only fail.
  if (!db_->InTransaction()) return;
  try {
    rollback_->Run();
  } catch (const HistoryError&) {
    // A failed write has already rolled the transaction back.
  }
}

// The cache name is the ID, a unit-separator byte and the date, so ("ab","c") and ("a","bc") stay
// different. The lookup order is cache, then SELECT, then INSERT, with key 0 standing for "not
// found".
std::int64_t HistoryStore::MatchKey(const MatchIdentity& identity) {
  std::string name = identity.id;
  name += '\x1f';
  name += identity.date;
  if (auto found = matchKeys_.find(name); found != matchKeys_.end()) return found->second;
  std::int64_t key = 0;
  findMatch_->Bind(1, identity.id).Bind(2, identity.date);
  if (findMatch_->Step()) key = findMatch_->Int(0);
  findMatch_->Reset();
  if (key == 0) {
    insertMatch_->Bind(1, identity.id)
        .Bind(2, identity.my)
        .Bind(3, identity.date)
        .Bind(4, identity.league)
        .Bind(5, identity.home)
        .Bind(6, identity.away)
        .Bind(7, identity.kickoff)
        .Run();
    key = db_->LastInsertRowid();
  }
  // A key made in a transaction that is then rolled back is gone; the cache must not keep it.
  if (db_->InTransaction()) {
    pendingKeys_.push_back(name);
  }
  matchKeys_.emplace(std::move(name), key);
  return key;
}

// Outside a transaction the row is written at once and its rowid is the sequence number. Inside
// one, the number is given before the row exists. For example, with a stored maximum of 41, the
// calls give 42, 43 and so on, and the rows are written at the next flush.
std::int64_t HistoryStore::AddSnapshot(std::int64_t match, std::int64_t time, std::int64_t base,
                                       std::string_view figures) {
  if (!db_->InTransaction()) {
    // Outside a transaction the row is its own.
    insertSnapshot_->Bind(1, match).Bind(2, time).Bind(3, base).BindBlob(4, figures).Run();
    return db_->LastInsertRowid();
  }
  if (nextSeq_ == 0) {
    lastSeq_->Step();
    nextSeq_ = lastSeq_->Int(0) + 1;
    lastSeq_->Reset();
  }
  pendingSnapshots_.push_back(PendingSnapshot{nextSeq_, match, time, base, std::string(figures)});
  if (pendingSnapshots_.size() == kSnapshotBatch) FlushSnapshots();
  return nextSeq_++;
}

// Whole batches go through the multi-row statement and the rest go one at a time. For example, 70
// pending rows make one 64-row insert and six single ones. The buffer is cleared only after the
// last Run.
void HistoryStore::FlushSnapshots() {
  const auto bind = [](SqliteStatement& statement, int first, const PendingSnapshot& row) {
    statement.Bind(first, row.seq)
        .Bind(first + 1, row.match)
        .Bind(first + 2, row.time)
        .Bind(first + 3, row.base)
        .BindStaticBlob(first + 4, row.figures);
  };
  std::size_t at = 0;
  try {
    // `at` never passes the size, so this unsigned subtraction cannot wrap.
    for (; pendingSnapshots_.size() - at >= kSnapshotBatch; at += kSnapshotBatch) {
      for (std::size_t i = 0; i < kSnapshotBatch; ++i) {
        bind(*insertSnapshots_, static_cast<int>(5 * i + 1), pendingSnapshots_[at + i]);
      }
      insertSnapshots_->Run();
    }
    for (; at < pendingSnapshots_.size(); ++at) {
      bind(*insertOneSnapshot_, 1, pendingSnapshots_[at]);
      insertOneSnapshot_->Run();
    }
  } catch (...) {
    // A bind that failed leaves the statement holding the others.
    insertSnapshots_->Reset();
    insertOneSnapshot_->Reset();
    pendingSnapshots_.clear();
    throw;
  }
  pendingSnapshots_.clear();
}

// Events are not buffered: each one is written at once, with its kind stored by name.
void HistoryStore::AddEvent(std::int64_t match, std::int64_t time, EventKind kind,
                            std::string_view figures) {
  insertEvent_->Bind(1, match).Bind(2, time).Bind(3, EventKindName(kind)).Bind(4, figures).Run();
}

// Calls Begin itself, so it must not be called inside an open transaction. Stale keys are every
// match key EXCEPT those with a snapshot or event at or after `before`; `?1` is used in both
// places and bound once. The rows inserted into the temporary table give the number of matches
// removed.
int HistoryStore::Prune(std::int64_t before) {
  Begin();
  try {
    SqliteStatement stale(*db_,
                          "CREATE TEMP TABLE IF NOT EXISTS stale(key INTEGER PRIMARY KEY);"
                          "");
    stale.Run();
    // A temporary table lasts for the whole connection, so it is emptied before use in case it was
    // left filled.
    db_->Exec("DELETE FROM temp.stale");
    // One pass over the snapshots, not one a match.
    SqliteStatement collect(*db_,
                            "INSERT INTO temp.stale SELECT key FROM matches EXCEPT"
                            " SELECT match FROM snapshots WHERE time>=?1 EXCEPT"
                            " SELECT match FROM events WHERE time>=?1");
    collect.Bind(1, before).Run();
    const int count = db_->Changes();
    db_->Exec(
        "DELETE FROM snapshots WHERE match IN (SELECT key FROM temp.stale);"
        "DELETE FROM events WHERE match IN (SELECT key FROM temp.stale);"
        "DELETE FROM matches WHERE key IN (SELECT key FROM temp.stale);"
        "DELETE FROM temp.stale;");
    Commit();
    // Cleared only after the commit, because the cache may hold keys of the deleted matches.
    matchKeys_.clear();
    return count;
  } catch (...) {
    Rollback();
    throw;
  }
}

// Gives the highest key with this ID, which is the match entered last.
std::optional<std::int64_t> HistoryStore::FindMatch(std::string_view id) {
  SqliteStatement find(*db_, "SELECT key FROM matches WHERE id=? ORDER BY key DESC LIMIT 1");
  find.Bind(1, id);
  std::optional<std::int64_t> key;
  if (find.Step()) key = find.Int(0);
  find.Reset();
  return key;
}

std::optional<MatchIdentity> HistoryStore::Identity(std::int64_t match) {
  SqliteStatement read(*db_,
                       "SELECT id, my, date, league, home, away, kickoff FROM matches WHERE key=?");
  read.Bind(1, match);
  std::optional<MatchIdentity> identity;
  if (read.Step()) {
    identity = MatchIdentity{std::string(read.Text(0)), std::string(read.Text(1)),
                             std::string(read.Text(2)), std::string(read.Text(3)),
                             std::string(read.Text(4)), std::string(read.Text(5)),
                             std::string(read.Text(6))};
  }
  read.Reset();
  return identity;
}

// Rows are read from the match's first standalone snapshot onward, which is the lookup served by
// the partial index, and in sequence order so that each base is decoded before the rows built on
// it. A match with no base-0 row makes the MIN NULL and gives no rows.
std::vector<StoredSnapshot> HistoryStore::Snapshots(std::int64_t match) {
  FlushSnapshots();  // an open transaction reads its own snapshots too
  SqliteStatement read(*db_,
                       "SELECT seq, time, base, figures FROM snapshots WHERE match=?1 AND seq>="
                       "(SELECT MIN(seq) FROM snapshots WHERE match=?1 AND base=0) ORDER BY seq");
  read.Bind(1, match);
  ChainDecoder decoder;
  std::vector<StoredSnapshot> snapshots;
  while (read.Step()) {
    StoredSnapshot snapshot;
    snapshot.time = read.Int(1);
    if (decoder.Decode(match, read.Int(0), read.Int(2), read.Blob(3), snapshot.figures)) {
      snapshots.push_back(std::move(snapshot));
    }
  }
  read.Reset();
  // The sort is stable, so snapshots with equal times keep their sequence order.
  std::stable_sort(snapshots.begin(), snapshots.end(),
                   [](const auto& a, const auto& b) { return a.time < b.time; });
  return snapshots;
}

std::vector<StoredEvent> HistoryStore::Events(std::int64_t match) {
  SqliteStatement read(*db_,
                       "SELECT time, kind, figures FROM events WHERE match=? ORDER BY time, seq");
  read.Bind(1, match);
  std::vector<StoredEvent> events;
  while (read.Step()) {
    StoredEvent event;
    event.time = read.Int(0);
    // Rows whose kind name is not known are skipped.
    if (!EventKindFromName(read.Text(1), event.kind)) continue;
    event.figures = read.Text(2);
    events.push_back(std::move(event));
  }
  read.Reset();
  return events;
}

// The first query maps each match with a snapshot since `since` to its identity. The second
// streams all of those matches' snapshots, older ones included, because they are needed as bases.
// One decoder serves every match because it keys its chains by match, and the visitor gets the
// earlier snapshots too.
void HistoryStore::ForEachSnapshotSince(std::int64_t since, const SnapshotVisitor& visit) {
  FlushSnapshots();
  std::unordered_map<std::int64_t, MatchIdentity> identities;
  {
    SqliteStatement read(
        *db_,
        "SELECT key, id, my, date, league, home, away, kickoff FROM matches WHERE key"
        " IN (SELECT DISTINCT match FROM snapshots WHERE time>=?)");
    read.Bind(1, since);
    while (read.Step()) {
      identities.emplace(read.Int(0),
                         MatchIdentity{std::string(read.Text(1)), std::string(read.Text(2)),
                                       std::string(read.Text(3)), std::string(read.Text(4)),
                                       std::string(read.Text(5)), std::string(read.Text(6)),
                                       std::string(read.Text(7))});
    }
    read.Reset();
  }
  SqliteStatement read(*db_,
                       "SELECT seq, match, time, base, figures FROM snapshots WHERE match IN"
                       " (SELECT DISTINCT match FROM snapshots WHERE time>=?) ORDER BY seq");
  read.Bind(1, since);
  ChainDecoder decoder;
  SnapshotFigures figures;
  while (read.Step()) {
    const std::int64_t match = read.Int(1);
    auto identity = identities.find(match);
    // A match missing from the map is one whose first snapshot at or after `since` landed between
    // the two queries; it is skipped.
    if (identity == identities.end()) continue;
    if (decoder.Decode(match, read.Int(0), read.Int(3), read.Blob(4), figures)) {
      visit(match, identity->second, read.Int(2), figures);
    }
  }
  read.Reset();
}

}  // namespace zelko::history
