#include "platform/prefs/Prefs.h"

#include <sqlite3.h>

#include <chrono>
#include <ctime>
#include <system_error>

#include "platform/core/Log.h"

namespace lk {
namespace {

enum Type { kInt = 0, kFloat = 1, kString = 2 };

Prefs*& currentSlot() {
  static Prefs* current = nullptr;
  return current;
}

bool exec(sqlite3* db, const char* sql) {
  char* err = nullptr;
  if (sqlite3_exec(db, sql, nullptr, nullptr, &err) == SQLITE_OK) return true;
  logError("Preference store: ", err ? err : "unknown error", " (", sql, ")");
  sqlite3_free(err);
  return false;
}

std::string timestamp() {
  std::time_t t = std::time(nullptr);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", std::gmtime(&t));
  return buf;
}

}  // namespace

Prefs::Prefs(std::filesystem::path file) : file_(std::move(file)) {
  if (file_.empty()) return;
  std::error_code ec;
  std::filesystem::create_directories(file_.parent_path(), ec);
  if (open() && load()) return;
  quarantine("it could not be read as a preference store");
  if (!open() || !load()) {
    closeDb();
    logError("Preference store: cannot create ", file_.string(),
             "; settings will last only until the game closes");
  }
}

Prefs::~Prefs() {
  if (dirty()) save();
  closeDb();
  if (currentSlot() == this) currentSlot() = nullptr;
}

bool Prefs::open() {
  if (sqlite3_open_v2(file_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
    logError("Preference store: cannot open ", file_.string(), ": ", db_ ? sqlite3_errmsg(db_) : "out of memory");
    closeDb();
    return false;
  }
  sqlite3_busy_timeout(db_, 1000);
  return true;
}

bool Prefs::load() {
  sqlite3_stmt* check = nullptr;
  bool ok = sqlite3_prepare_v2(db_, "PRAGMA quick_check", -1, &check, nullptr) == SQLITE_OK &&
            sqlite3_step(check) == SQLITE_ROW &&
            std::string_view(reinterpret_cast<const char*>(sqlite3_column_text(check, 0))) == "ok";
  sqlite3_finalize(check);
  if (!ok || !exec(db_, "PRAGMA synchronous=FULL") ||
      !exec(db_, "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value)")) {
    closeDb();
    return false;
  }
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db_, "SELECT key, type, value FROM prefs", -1, &st, nullptr) != SQLITE_OK) {
    closeDb();
    return false;
  }
  int rc;
  while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
    std::string key(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    switch (sqlite3_column_int(st, 1)) {
      case kInt: values_[key] = static_cast<int>(sqlite3_column_int64(st, 2)); break;
      case kFloat: values_[key] = static_cast<float>(sqlite3_column_double(st, 2)); break;
      case kString: {
        const unsigned char* text = sqlite3_column_text(st, 2);
        values_[key] = std::string(text ? reinterpret_cast<const char*>(text) : "");
        break;
      }
      default: logWarning("Preference store: key ", key, " has an unknown type and is ignored");
    }
  }
  sqlite3_finalize(st);
  if (rc != SQLITE_DONE) {
    values_.clear();
    closeDb();
    return false;
  }
  return true;
}

void Prefs::closeDb() {
  if (db_) sqlite3_close(db_);
  db_ = nullptr;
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
    // Never overwrite what we could not move: run on defaults without a file.
    logError("Preference store: ", file_.string(), " is unusable (", reason, ") and could not be moved aside: ",
             ec.message());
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

int Prefs::getInt(std::string_view key, int fallback) const {
  auto it = values_.find(key);
  if (it == values_.end()) return fallback;
  const int* v = std::get_if<int>(&it->second);
  return v ? *v : fallback;
}

float Prefs::getFloat(std::string_view key, float fallback) const {
  auto it = values_.find(key);
  if (it == values_.end()) return fallback;
  const float* v = std::get_if<float>(&it->second);
  return v ? *v : fallback;
}

std::string Prefs::getString(std::string_view key, std::string_view fallback) const {
  auto it = values_.find(key);
  if (it == values_.end()) return std::string(fallback);
  const std::string* v = std::get_if<std::string>(&it->second);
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
    changed_.clear();
    return file_.empty();
  }
  if (changed_.empty()) return true;
  if (!exec(db_, "BEGIN IMMEDIATE")) return false;
  sqlite3_stmt* put = nullptr;
  sqlite3_stmt* del = nullptr;
  bool ok = sqlite3_prepare_v2(db_, "INSERT OR REPLACE INTO prefs (key, type, value) VALUES (?, ?, ?)", -1, &put,
                               nullptr) == SQLITE_OK &&
            sqlite3_prepare_v2(db_, "DELETE FROM prefs WHERE key = ?", -1, &del, nullptr) == SQLITE_OK;
  for (auto k = changed_.begin(); ok && k != changed_.end(); ++k) {
    auto it = values_.find(*k);
    sqlite3_stmt* st = it == values_.end() ? del : put;
    sqlite3_reset(st);
    sqlite3_bind_text(st, 1, k->c_str(), static_cast<int>(k->size()), SQLITE_TRANSIENT);
    if (it != values_.end()) {
      const Value& v = it->second;
      if (const int* i = std::get_if<int>(&v)) {
        sqlite3_bind_int(st, 2, kInt);
        sqlite3_bind_int64(st, 3, *i);
      } else if (const float* f = std::get_if<float>(&v)) {
        sqlite3_bind_int(st, 2, kFloat);
        sqlite3_bind_double(st, 3, static_cast<double>(*f));
      } else {
        const std::string& s = std::get<std::string>(v);
        sqlite3_bind_int(st, 2, kString);
        sqlite3_bind_text(st, 3, s.c_str(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
      }
    }
    ok = sqlite3_step(st) == SQLITE_DONE;
  }
  if (!ok) logError("Preference store: writing failed: ", sqlite3_errmsg(db_));
  sqlite3_finalize(put);
  sqlite3_finalize(del);
  if (!ok || !exec(db_, "COMMIT")) {
    exec(db_, "ROLLBACK");
    return false;  // the changes stay pending for the next try
  }
  changed_.clear();
  ++commits_;
  return true;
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
