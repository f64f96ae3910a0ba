// The preference store: typed int / float / string values under string keys, kept in SQLite.
//
// Writes go to an in-memory table; save() commits the changed keys in one transaction. While
// dirty the store also commits by itself at most once a second (tick), and on destruction, so
// settings screens that write every frame never touch the disk every frame. A crash loses at
// most that last second; a transaction never leaves the file half-written.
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
  // that cannot be read as a store is moved aside (never overwritten) and the game starts on
  // defaults.
  explicit Prefs(std::filesystem::path file = {});
  ~Prefs();
  Prefs(const Prefs&) = delete;
  Prefs& operator=(const Prefs&) = delete;

  // A missing key, or one stored with another type, reads as the default.
  int getInt(std::string_view key, int fallback = 0) const;
  float getFloat(std::string_view key, float fallback = 0.f) const;
  std::string getString(std::string_view key, std::string_view fallback = {}) const;
  void setInt(std::string_view key, int value);
  void setFloat(std::string_view key, float value);
  void setString(std::string_view key, std::string_view value);
  bool hasKey(std::string_view key) const;
  void deleteKey(std::string_view key);
  const std::map<std::string, Value, std::less<>>& values() const { return values_; }

  // Commits every changed key now. False (and logged) when the disk refused.
  bool save();
  // Commits when dirty and at least a second has passed since the last commit.
  void tick(double nowSeconds);
  bool dirty() const { return !changed_.empty(); }
  std::size_t commits() const { return commits_; }
  bool persistent() const { return db_ != nullptr; }
  // Where a corrupt file was moved to at start-up, if one was.
  const std::filesystem::path& quarantined() const { return quarantined_; }

  // The store the game reads and writes; set by the application (and by tests).
  static Prefs& current();
  static void setCurrent(Prefs* prefs);

 private:
  bool open();
  bool load();
  void closeDb();
  void set(std::string_view key, Value value);
  void quarantine(const std::string& reason);

  std::filesystem::path file_;
  std::filesystem::path quarantined_;
  sqlite3* db_ = nullptr;
  std::map<std::string, Value, std::less<>> values_;
  std::set<std::string, std::less<>> changed_;
  std::size_t commits_ = 0;
  double lastCommit_ = -1e9;
};

}  // namespace lk
