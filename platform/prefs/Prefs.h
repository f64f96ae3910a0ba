// The preference store: typed int / float / string values under string keys, kept in SQLite.
//
// Writes go to an in-memory table; save() commits the changed keys in one transaction. While
// dirty the store also commits by itself at most once a second (tick), and on destruction, so
// settings screens that write every frame never touch the disk every frame. A crash loses at
// most that last second; a transaction never leaves the file half-written.
//
// Only a file that fails its check is moved aside. One that is locked by another program (past
// a few retries), cannot be read or cannot be written leaves the store read-only: it keeps what
// it could read, holds changes until the game closes and never touches the file. Each of these
// is said once.
#pragma once

#include <cstddef>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <variant>

struct sqlite3;
struct sqlite3_stmt;

namespace lk {

class Prefs {
 public:
  using Value = std::variant<int, float, std::string>;
  enum class Type { Int, Float, String };
  // What type a key holds, as the game's key table says; tools (scenarios, the console) use
  // it to type values they read from text. Unset, or nullopt: the key is unknown.
  using KeyTypes = std::optional<Type> (*)(std::string_view key);
  static void setKeyTypes(KeyTypes table);
  static std::optional<Type> keyType(std::string_view key);

  // Opens or creates the store at `file`; an empty path keeps everything in memory. A file
  // that is not a sound store is moved aside (never overwritten) and the game starts on
  // defaults.
  explicit Prefs(std::filesystem::path file = {});
  ~Prefs();
  Prefs(const Prefs&) = delete;
  Prefs& operator=(const Prefs&) = delete;

  // A missing key, or one stored with another type (said once per key), reads as the default.
  int getInt(std::string_view key, int fallback = 0) const;
  float getFloat(std::string_view key, float fallback = 0.f) const;
  std::string getString(std::string_view key, std::string_view fallback = {}) const;
  void setInt(std::string_view key, int value);
  void setFloat(std::string_view key, float value);
  void setString(std::string_view key, std::string_view value);
  bool hasKey(std::string_view key) const;
  void deleteKey(std::string_view key);
  const std::map<std::string, Value, std::less<>>& values() const { return values_; }

  // Commits every changed key now. False when the disk refused (said once until a commit
  // succeeds again; the changes stay pending) or the store is read-only.
  bool save();
  // Commits when dirty and at least a second has passed since the last commit.
  void tick(double nowSeconds);
  bool dirty() const { return !changed_.empty(); }
  std::size_t commits() const { return commits_; }
  bool persistent() const { return db_ != nullptr; }
  // The file is kept as it is for the whole run: locked, unreadable or not writable.
  bool readOnly() const { return readOnly_; }
  // Where a corrupt file was moved to at start-up, if one was.
  const std::filesystem::path& quarantined() const { return quarantined_; }

  // The store the game reads and writes; set by the application (and by tests).
  static Prefs& current();
  static void setCurrent(Prefs* prefs);

 private:
  enum class Outcome { Ok, Busy, Damaged, Unreadable };
  Outcome open(std::string& why);
  Outcome load(std::string& why);
  void readRow(sqlite3_stmt* row, int& keyless);
  bool writeChanges(std::string& why);
  void closeDb();
  void set(std::string_view key, Value value);
  void quarantine(const std::string& reason);
  void goReadOnly(const std::string& why);
  // The stored value of `key` if it has type T; another type is said once per key.
  template <typename T>
  const T* stored(std::string_view key, const char* wanted) const;
  // A value read as the default because of its type: said once per key.
  void warnOnce(std::string_view key, const std::string& what) const;

  std::filesystem::path file_;
  std::filesystem::path quarantined_;
  sqlite3* db_ = nullptr;
  std::map<std::string, Value, std::less<>> values_;
  std::set<std::string, std::less<>> changed_;
  std::size_t commits_ = 0;
  double lastCommit_ = -1e9;
  bool readOnly_ = false;
  bool writeFailing_ = false;  // the last commit failed; said once
  mutable std::set<std::string, std::less<>> warned_;
};

}  // namespace lk
