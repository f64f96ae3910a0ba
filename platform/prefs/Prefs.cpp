#include "platform/prefs/Prefs.h"

#include <sqlite3.h>

#include <unistd.h>

#include <charconv>
#include <cmath>
#include <ctime>
#include <limits>
#include <system_error>

#include "platform/core/Log.h"

namespace lk {
namespace {

enum Type { kInt = 0, kFloat = 1, kString = 2 };

// A lock held by another program is waited for this long per try, and tried this often.
constexpr int kBusyTimeoutMs = 1000;
constexpr int kOpenTries = 3;

Prefs*& currentSlot() {
  static Prefs* current = nullptr;
  return current;
}

std::string timestamp() {
  std::time_t t = std::time(nullptr);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", std::gmtime(&t));
  return buf;
}

bool busy(int rc) { return (rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED; }
// Codes that say the file itself is not a sound store; anything else (permissions, I/O, a full
// disk, memory) is no reason to move the player's file aside.
bool damaged(int rc) {
  const int primary = rc & 0xff;
  return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB || primary == SQLITE_FORMAT ||
         primary == SQLITE_ERROR || primary == SQLITE_SCHEMA || primary == SQLITE_MISMATCH;
}

std::string_view storageName(int columnType) {
  switch (columnType) {
    case SQLITE_INTEGER: return "an integer";
    case SQLITE_FLOAT: return "a real number";
    case SQLITE_TEXT: return "text";
    case SQLITE_BLOB: return "a blob";
    default: return "nothing (NULL)";
  }
}

std::string columnText(sqlite3_stmt* st, int col) {
  const unsigned char* text = sqlite3_column_text(st, col);
  return text ? std::string(reinterpret_cast<const char*>(text), static_cast<std::size_t>(sqlite3_column_bytes(st, col)))
              : std::string();
}

// A stored number as a double, whatever the column's affinity made of it.
std::optional<double> columnNumber(sqlite3_stmt* st, int col) {
  switch (sqlite3_column_type(st, col)) {
    case SQLITE_INTEGER: return static_cast<double>(sqlite3_column_int64(st, col));
    case SQLITE_FLOAT: return sqlite3_column_double(st, col);
    case SQLITE_TEXT: {
      const std::string text = columnText(st, col);
      double v = 0;
      auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
      if (ec == std::errc() && ptr == text.data() + text.size()) return v;
      return std::nullopt;
    }
    default: return std::nullopt;
  }
}

// The value of a row of the given type code, or why it cannot be one.
std::optional<Prefs::Value> columnValue(sqlite3_stmt* st, int type, std::string& why) {
  const int storage = sqlite3_column_type(st, 2);
  switch (type) {
    case kInt: {
      if (storage == SQLITE_INTEGER) {
        const sqlite3_int64 v = sqlite3_column_int64(st, 2);
        if (v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max()) return static_cast<int>(v);
        why = "the whole number " + std::to_string(v) + ", out of the 32-bit range";
        return std::nullopt;
      }
      std::optional<double> v = columnNumber(st, 2);
      if (v && *v == std::floor(*v) && *v >= std::numeric_limits<int>::min() && *v <= std::numeric_limits<int>::max())
        return static_cast<int>(*v);
      why = std::string(storageName(storage)) + " where a whole number belongs";
      return std::nullopt;
    }
    case kFloat: {
      std::optional<double> v = columnNumber(st, 2);
      if (v && std::isfinite(*v) && std::abs(*v) <= std::numeric_limits<float>::max()) return static_cast<float>(*v);
      why = v ? "a number out of the 32-bit float range" : std::string(storageName(storage)) + " where a number belongs";
      return std::nullopt;
    }
    case kString:
      if (storage == SQLITE_TEXT || storage == SQLITE_INTEGER || storage == SQLITE_FLOAT) return columnText(st, 2);
      why = std::string(storageName(storage)) + " where text belongs";
      return std::nullopt;
    default:
      why = type >= 0 ? "the unknown type code " + std::to_string(type) : "no type code";
      return std::nullopt;
  }
}

}  // namespace

Prefs::Prefs(std::filesystem::path file) : file_(std::move(file)) {
  if (file_.empty()) return;
  std::error_code ec;
  std::filesystem::create_directories(file_.parent_path(), ec);
  std::string why;
  Outcome outcome = Outcome::Busy;
  for (int attempt = 0; attempt < kOpenTries && outcome == Outcome::Busy; ++attempt) {
    outcome = open(why);
    if (outcome == Outcome::Ok) outcome = load(why);
    if (outcome != Outcome::Ok) closeDb();
  }
  switch (outcome) {
    case Outcome::Ok:
      if (sqlite3_db_readonly(db_, "main") == 1) goReadOnly("it can be read but not written");
      else if (::access(file_.parent_path().empty() ? "." : file_.parent_path().c_str(), W_OK) != 0)
        goReadOnly("its folder cannot be written");
      return;
    case Outcome::Busy: goReadOnly("it is locked by another program (" + why + ")"); return;
    case Outcome::Unreadable: goReadOnly("it cannot be opened (" + why + ")"); return;
    case Outcome::Damaged: break;
  }
  quarantine(why);
  if (file_.empty()) return;  // could not be moved: already read-only
  if (open(why) != Outcome::Ok || load(why) != Outcome::Ok) {
    closeDb();
    values_.clear();
    logError("Preference store: cannot create ", file_.string(), " (", why,
             "); settings will last only until the game closes");
  }
}

Prefs::~Prefs() {
  if (dirty()) save();
  closeDb();
  if (currentSlot() == this) currentSlot() = nullptr;
}

Prefs::Outcome Prefs::open(std::string& why) {
  std::error_code ec;
  const bool existed = std::filesystem::exists(file_, ec);
  // A folder, a pipe or a device in its place: reading one could wait for ever.
  if (existed && !std::filesystem::is_regular_file(file_, ec)) {
    why = "it is not a file";
    return Outcome::Unreadable;
  }
  const int rc = sqlite3_open_v2(file_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc != SQLITE_OK) {
    why = db_ ? sqlite3_errmsg(db_) : "out of memory";
    closeDb();
    if (busy(rc)) return Outcome::Busy;
    return existed && damaged(rc) ? Outcome::Damaged : Outcome::Unreadable;
  }
  sqlite3_extended_result_codes(db_, 0);
  sqlite3_busy_timeout(db_, kBusyTimeoutMs);
  return Outcome::Ok;
}

Prefs::Outcome Prefs::load(std::string& why) {
  values_.clear();
  // What a failed step says: a lock to wait for, a damaged file, or no access.
  auto failure = [&](int rc) {
    why = sqlite3_errmsg(db_);
    if (busy(rc)) return Outcome::Busy;
    return damaged(rc) ? Outcome::Damaged : Outcome::Unreadable;
  };
  sqlite3_stmt* st = nullptr;
  int rc = sqlite3_prepare_v2(db_, "PRAGMA quick_check", -1, &st, nullptr);
  if (rc == SQLITE_OK) rc = sqlite3_step(st);
  if (rc == SQLITE_ROW) {
    const bool sound = columnText(st, 0) == "ok";
    sqlite3_finalize(st);
    if (!sound) {
      why = "it fails its integrity check";
      return Outcome::Damaged;
    }
  } else {
    sqlite3_finalize(st);
    return failure(rc);
  }
  rc = sqlite3_exec(db_, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) return failure(rc);
  // Asked of SQLite's own reading of the schema (names match whatever their case), not of
  // sqlite_master's rows: a crafted file can spell a table's type so that a query misses it,
  // and then every write would go into a table the next start never reads.
  const bool hasTable =
      sqlite3_table_column_metadata(db_, "main", "prefs", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr) == SQLITE_OK;
  // A trigger could undo or rewrite what the game commits; no store of ours has one.
  rc = sqlite3_prepare_v2(db_, "SELECT count(*) FROM sqlite_master WHERE type='trigger'", -1, &st, nullptr);
  if (rc == SQLITE_OK) rc = sqlite3_step(st);
  const bool triggers = rc == SQLITE_ROW && sqlite3_column_int(st, 0) > 0;
  sqlite3_finalize(st);
  if (rc != SQLITE_ROW) return failure(rc);
  if (triggers) {
    why = "it holds triggers";
    return Outcome::Damaged;
  }
  if (!hasTable) {
    if (sqlite3_db_readonly(db_, "main") == 1) return Outcome::Ok;  // nothing stored, nothing to write
    rc = sqlite3_exec(db_, "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value)",
                      nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return failure(rc);
    return Outcome::Ok;
  }
  rc = sqlite3_prepare_v2(db_, "SELECT key, type, value FROM prefs", -1, &st, nullptr);
  if (rc != SQLITE_OK) {
    Outcome o = failure(rc);
    sqlite3_finalize(st);
    return o;
  }
  int keyless = 0;
  while ((rc = sqlite3_step(st)) == SQLITE_ROW) readRow(st, keyless);
  sqlite3_finalize(st);
  if (rc != SQLITE_DONE) {
    values_.clear();
    return failure(rc);
  }
  if (keyless > 0)
    logWarning("Preference store: ", keyless, keyless == 1 ? " damaged row" : " damaged rows", " without a key in ",
               file_.string(), (keyless == 1 ? " is" : " are"), " skipped");
  return Outcome::Ok;
}

// One stored row; a row that cannot be read as a value leaves its key at the default (and in
// the file, until the game writes that key).
void Prefs::readRow(sqlite3_stmt* st, int& keyless) {
  if (sqlite3_column_type(st, 0) != SQLITE_TEXT) {
    ++keyless;
    return;
  }
  std::string key = columnText(st, 0);
  // A table made by hand may have turned the code into text or a real number.
  const std::optional<double> code = columnNumber(st, 1);
  const int type = code && *code == std::floor(*code) && std::abs(*code) < 1e6 ? static_cast<int>(*code) : -1;
  std::string why;
  if (std::optional<Value> v = columnValue(st, type, why)) values_[key] = std::move(*v);
  else warnOnce(key, "holds " + why);
}

void Prefs::closeDb() {
  if (db_) sqlite3_close(db_);
  db_ = nullptr;
}

void Prefs::goReadOnly(const std::string& why) {
  closeDb();
  readOnly_ = true;
  logError("Preference store: ", file_.string(), " is kept as it is: ", why, "; ",
           values_.empty() ? "the game starts on default settings" : "the game reads it", " and keeps changes only until it closes");
}

void Prefs::warnOnce(std::string_view key, const std::string& what) const {
  if (!warned_.emplace(key).second) return;
  logWarning("Preference store: ", key, " ", what, "; it reads as its default");
}

void Prefs::quarantine(const std::string& reason) {
  closeDb();
  values_.clear();
  std::error_code ec;
  if (!std::filesystem::exists(file_, ec)) return;
  std::filesystem::path aside = file_;
  aside += ".corrupt-" + timestamp();
  for (int n = 1; std::filesystem::exists(aside, ec); ++n) {
    aside = file_;
    aside += ".corrupt-" + timestamp() + "-" + std::to_string(n);
  }
  std::filesystem::rename(file_, aside, ec);
  if (ec) {
    // Never overwrite what we could not move: run on defaults without touching it.
    goReadOnly("it is unusable (" + reason + ") and could not be moved aside: " + ec.message());
    file_.clear();
    return;
  }
  for (const char* suffix : {"-journal", "-wal", "-shm"}) {
    std::filesystem::path side = file_;
    side += suffix;
    if (std::filesystem::exists(side, ec)) {
      std::filesystem::path sideAside = aside;
      sideAside += suffix;
      std::filesystem::rename(side, sideAside, ec);
    }
  }
  quarantined_ = aside;
  logError("Preference store: ", file_.string(), " is unusable (", reason, "); kept as ", aside.string(),
           "; starting with default settings");
}

namespace {
const char* typeName(const Prefs::Value& v) {
  return std::holds_alternative<int>(v) ? "a whole number" : std::holds_alternative<float>(v) ? "a number" : "text";
}
}  // namespace

template <typename T>
const T* Prefs::stored(std::string_view key, const char* wanted) const {
  auto it = values_.find(key);
  if (it == values_.end()) return nullptr;
  const T* v = std::get_if<T>(&it->second);
  if (!v) warnOnce(key, std::string("is stored as ") + typeName(it->second) + " but read as " + wanted);
  return v;
}

int Prefs::getInt(std::string_view key, int fallback) const {
  const int* v = stored<int>(key, "a whole number");
  return v ? *v : fallback;
}

float Prefs::getFloat(std::string_view key, float fallback) const {
  const float* v = stored<float>(key, "a number");
  return v ? *v : fallback;
}

std::string Prefs::getString(std::string_view key, std::string_view fallback) const {
  const std::string* v = stored<std::string>(key, "text");
  return v ? *v : std::string(fallback);
}

void Prefs::set(std::string_view key, Value value) {
  auto it = values_.find(key);
  if (it != values_.end()) {
    if (it->second == value) return;  // an unchanged write costs nothing
    it->second = std::move(value);
  } else {
    values_.emplace(std::string(key), std::move(value));
  }
  changed_.emplace(key);
}

void Prefs::setInt(std::string_view key, int value) { set(key, value); }
void Prefs::setFloat(std::string_view key, float value) { set(key, value); }
void Prefs::setString(std::string_view key, std::string_view value) { set(key, std::string(value)); }

bool Prefs::hasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

void Prefs::deleteKey(std::string_view key) {
  auto it = values_.find(key);
  if (it == values_.end()) return;
  values_.erase(it);
  changed_.emplace(key);
}

bool Prefs::save() {
  if (!db_) {
    changed_.clear();  // a memory or read-only store keeps them in memory only
    return file_.empty() && !readOnly_;
  }
  if (changed_.empty()) return true;
  std::string why;
  if (!writeChanges(why)) {
    // A failed COMMIT (a full disk) has already rolled back; only an open one needs it.
    if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    if (!writeFailing_)
      logError("Preference store: writing failed: ", why, "; the changes are kept and tried again every second");
    writeFailing_ = true;
    return false;  // the changes stay pending for the next try
  }
  if (writeFailing_) logInfo("Preference store: writing works again");
  writeFailing_ = false;
  changed_.clear();
  ++commits_;
  return true;
}

// Every changed key in one transaction. Delete-then-insert, so that a table made without a
// unique key (a hand-made file) still ends with one row per key.
bool Prefs::writeChanges(std::string& why) {
  auto fail = [&] {
    why = sqlite3_errmsg(db_);
    return false;
  };
  if (sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) return fail();
  sqlite3_stmt* put = nullptr;
  sqlite3_stmt* del = nullptr;
  bool ok = sqlite3_prepare_v2(db_, "INSERT INTO prefs (key, type, value) VALUES (?, ?, ?)", -1, &put, nullptr) ==
                SQLITE_OK &&
            sqlite3_prepare_v2(db_, "DELETE FROM prefs WHERE key = ?", -1, &del, nullptr) == SQLITE_OK;
  for (auto k = changed_.begin(); ok && k != changed_.end(); ++k) {
    sqlite3_reset(del);
    sqlite3_bind_text(del, 1, k->c_str(), static_cast<int>(k->size()), SQLITE_TRANSIENT);
    ok = sqlite3_step(del) == SQLITE_DONE;
    auto it = values_.find(*k);
    if (!ok || it == values_.end()) continue;
    sqlite3_reset(put);
    sqlite3_bind_text(put, 1, k->c_str(), static_cast<int>(k->size()), SQLITE_TRANSIENT);
    const Value& v = it->second;
    if (const int* i = std::get_if<int>(&v)) {
      sqlite3_bind_int(put, 2, kInt);
      sqlite3_bind_int64(put, 3, *i);
    } else if (const float* f = std::get_if<float>(&v)) {
      sqlite3_bind_int(put, 2, kFloat);
      sqlite3_bind_double(put, 3, static_cast<double>(*f));
    } else {
      const std::string& text = std::get<std::string>(v);
      sqlite3_bind_int(put, 2, kString);
      sqlite3_bind_text(put, 3, text.c_str(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    }
    ok = sqlite3_step(put) == SQLITE_DONE;
  }
  if (!ok) fail();
  sqlite3_finalize(put);
  sqlite3_finalize(del);
  if (!ok) return false;
  return sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK || fail();
}

void Prefs::tick(double nowSeconds) {
  if (!dirty() || nowSeconds - lastCommit_ < 1.0) return;
  lastCommit_ = nowSeconds;
  save();
}

Prefs& Prefs::current() {
  // Until the application sets one, a memory-only store keeps callers safe.
  static Prefs fallback;
  Prefs* p = currentSlot();
  return p ? *p : fallback;
}

void Prefs::setCurrent(Prefs* prefs) { currentSlot() = prefs; }

namespace {
Prefs::KeyTypes gKeyTypes = nullptr;
}
void Prefs::setKeyTypes(KeyTypes table) { gKeyTypes = table; }
std::optional<Prefs::Type> Prefs::keyType(std::string_view key) {
  return gKeyTypes ? gKeyTypes(key) : std::nullopt;
}

}  // namespace lk
