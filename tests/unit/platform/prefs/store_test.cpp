// The preference store on a real SQLite file, and the stored keys read through it.
#include <gtest/gtest.h>

#include <sqlite3.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/core/Log.h"
#include "platform/prefs/Prefs.h"
#include "setup/StoredKeys.h"

namespace lk {
namespace {

namespace fs = std::filesystem;

// Drives the preference store through its public calls and checks what reaches a real SQLite file,
// what a reopened store reads back and what is logged. Tests that need a file get their own
// folder, fill the file through one store or through raw SQL, then open another store on it to
// stand for a restart. Destroying a store commits what is pending, so the inner blocks mark where
// one game ends. Stores are declared after the folder and thus close before it is deleted. The log
// is shared by all tests, so it is cleared just before the step whose lines are counted.
struct TempDir {
  // current_test_info() is null outside a running test, so this can only be built inside one.
  TempDir() : path(fs::temp_directory_path() / ("lockdown-prefs-" + std::to_string(::getpid()) + "-" +
                                                ::testing::UnitTest::GetInstance()->current_test_info()->name())) {
    // The process id keeps parallel runs apart and the test name keeps tests apart, but a killed
    // run can leave a folder whose id comes round again, so it is emptied first.
    fs::remove_all(path);
    fs::create_directories(path);
  }
  ~TempDir() { fs::remove_all(path); }
  fs::path file() const { return path / "prefs.db"; }
  fs::path path;
};

// How many kept log lines contain `text`.
std::size_t logCount(std::string_view text) {
  // Counts lines, not hits: a line holding the text twice adds one. A result of 1 thus shows both
  // that a message came and that it was not repeated.
  return static_cast<std::size_t>(std::count_if(Log::lines().begin(), Log::lines().end(),
                                                [&](const LogLine& l) { return l.text.find(text) != std::string::npos; }));
}

// Runs SQL on a file as another program would.
void sql(const fs::path& file, const char* statements) {
  sqlite3* db = nullptr;
  // A failed ASSERT leaves only this helper; the calling test is marked as failed but runs on.
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  char* err = nullptr;
  // err stays null when the statements succeed, and streaming a null char pointer is not allowed,
  // hence the empty text. On failure SQLite allocates the message, so sqlite3_free releases it;
  // that call accepts null too.
  EXPECT_EQ(sqlite3_exec(db, statements, nullptr, nullptr, &err), SQLITE_OK) << (err ? err : "");
  sqlite3_free(err);
  sqlite3_close(db);
}

std::string bytesOf(const fs::path& file) {
  // Binary mode, so that comparing two results compares the exact bytes on disk.
  std::ifstream in(file, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

bool anythingMovedAside(const fs::path& dir) {
  // Looks only at names directly in the folder, and finds the mark anywhere in a name, whatever
  // comes before or after it.
  for (const auto& e : fs::directory_iterator(dir))
    if (e.path().filename().string().find(".corrupt-") != std::string::npos) return true;
  return false;
}

// A disk that can be made full or read-only under SQLite, for a test that runs as any user
// (root may write whatever the permissions say). Installed as the default file system while
// it lives.
class FaultyDisk {
 public:
  enum class Mode { Fine, Full, ReadOnly };
  FaultyDisk() {
    base_ = sqlite3_vfs_find(nullptr);
    // Starts as a copy of the default file system, so whatever is not replaced below, such as
    // deleting files or telling the time, goes straight to the real one.
    vfs_ = *base_;
    // SQLite tells file systems apart by name, so the copy needs one of its own.
    vfs_.zName = "faulty-disk";
    // SQLite allocates szOsFile bytes for each file it opens. Our header and the real file object
    // share that block, one after the other, so the size has to cover both.
    vfs_.szOsFile = static_cast<int>(sizeof(File)) + base_->szOsFile;
    vfs_.xOpen = &FaultyDisk::open;
    vfs_.pAppData = this;
    methods_ = sqlite3_io_methods{};
    // Version 1 tells SQLite that the shared-memory and memory-mapping methods of later versions
    // are absent. Content therefore has to go through xRead and xWrite, where a full disk can be
    // played.
    methods_.iVersion = 1;
    methods_.xClose = [](sqlite3_file* f) { return real(f)->pMethods->xClose(real(f)); };
    methods_.xRead = [](sqlite3_file* f, void* b, int n, sqlite3_int64 o) { return real(f)->pMethods->xRead(real(f), b, n, o); };
    methods_.xWrite = [](sqlite3_file* f, const void* b, int n, sqlite3_int64 o) {
      // The mode is looked up at each write, so Full also strikes files opened earlier, the
      // rollback journal included. Nothing is passed on, so the real file keeps its bytes.
      if (disk(f)->mode_ == Mode::Full) return SQLITE_FULL;
      return real(f)->pMethods->xWrite(real(f), b, n, o);
    };
    methods_.xTruncate = [](sqlite3_file* f, sqlite3_int64 n) { return real(f)->pMethods->xTruncate(real(f), n); };
    methods_.xSync = [](sqlite3_file* f, int flags) { return real(f)->pMethods->xSync(real(f), flags); };
    methods_.xFileSize = [](sqlite3_file* f, sqlite3_int64* n) { return real(f)->pMethods->xFileSize(real(f), n); };
    methods_.xLock = [](sqlite3_file* f, int l) { return real(f)->pMethods->xLock(real(f), l); };
    methods_.xUnlock = [](sqlite3_file* f, int l) { return real(f)->pMethods->xUnlock(real(f), l); };
    methods_.xCheckReservedLock = [](sqlite3_file* f, int* r) { return real(f)->pMethods->xCheckReservedLock(real(f), r); };
    methods_.xFileControl = [](sqlite3_file* f, int op, void* a) { return real(f)->pMethods->xFileControl(real(f), op, a); };
    methods_.xSectorSize = [](sqlite3_file* f) { return real(f)->pMethods->xSectorSize(real(f)); };
    methods_.xDeviceCharacteristics = [](sqlite3_file* f) { return real(f)->pMethods->xDeviceCharacteristics(real(f)); };
    // The 1 makes this the default, which is how a Prefs opened later ends up on it without being
    // told. Connections already open stay on the file system they began with.
    sqlite3_vfs_register(&vfs_, 1);
  }
  ~FaultyDisk() {
    // Files opened here point back at methods_ and at this object, so each store using the disk
    // must close first; the tests declare the disk before such stores. Once the default is
    // unregistered SQLite picks another as it likes, so the real one is named again.
    sqlite3_vfs_unregister(&vfs_);
    sqlite3_vfs_register(base_, 1);
  }
  // SQLite keeps the address of vfs_, and open files keep that of methods_, so a copy would not be
  // the registered disk.
  FaultyDisk(const FaultyDisk&) = delete;
  FaultyDisk& operator=(const FaultyDisk&) = delete;
  // ReadOnly acts when a file is opened and must be set before the store is built. Full acts on
  // writes and can be switched while a store is open.
  void set(Mode m) { mode_ = m; }

 private:
  struct File {
    // Must stay the first member: SQLite hands over a sqlite3_file pointer, which is cast to File
    // to reach the fields behind it.
    sqlite3_file base;  // our methods
    FaultyDisk* disk;
  };
  // Adding 1 steps over one whole File, to the place in the same block where the real file system
  // keeps its own object.
  static sqlite3_file* real(sqlite3_file* f) { return reinterpret_cast<sqlite3_file*>(reinterpret_cast<File*>(f) + 1); }
  static FaultyDisk* disk(sqlite3_file* f) { return reinterpret_cast<File*>(f)->disk; }
  static int open(sqlite3_vfs* vfs, const char* name, sqlite3_file* f, int flags, int* outFlags) {
    auto* self = static_cast<FaultyDisk*>(vfs->pAppData);
    // Without the create flag a missing file fails to open, and an existing one is opened for
    // reading whoever runs the test, root included.
    if (self->mode_ == Mode::ReadOnly)
      flags = (flags & ~(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)) | SQLITE_OPEN_READONLY;
    // Clears our header only. If the real open fails, pMethods is still null, which tells SQLite
    // not to call xClose on this file.
    std::memset(f, 0, sizeof(File));
    // The real file system gets its own base_ and not vfs, whose pAppData now holds this object
    // instead of what the real one put there. outFlags carries the granted mode back, so SQLite
    // learns that a file is read-only.
    int rc = self->base_->xOpen(self->base_, name, real(f), flags, outFlags);
    if (rc != SQLITE_OK) return rc;
    reinterpret_cast<File*>(f)->base.pMethods = &self->methods_;
    reinterpret_cast<File*>(f)->disk = self;
    return SQLITE_OK;
  }
  sqlite3_vfs* base_ = nullptr;
  sqlite3_vfs vfs_{};
  sqlite3_io_methods methods_{};
  Mode mode_ = Mode::Fine;
};

TEST(PrefsStore, AFreshDeviceReadsEveryDefaultOfTheKeyTable) {
  TempDir dir;
  Prefs p(dir.file());
  using namespace keys;
  EXPECT_EQ(static_cast<Difficulty>(DiffData.get(p)), Difficulty::Easy);
  EXPECT_EQ(static_cast<EnemyPair>(DorvahGrandpa.get(p)), EnemyPair::Both);
  EXPECT_EQ(TimedMode.get(p), 0);
  // The stored number and the meaning differ, so isOn is what callers should ask; a raw 0 read as
  // a flag would turn the music off.
  EXPECT_TRUE(Music.isOn(p)) << "music is stored inverted: 0 means on";
  EXPECT_TRUE(Ysmera.isOn(p));
  EXPECT_TRUE(YsmeraMom.isOn(p));
  EXPECT_TRUE(YsmeraChild.isOn(p));
  EXPECT_FALSE(Darker.isOn(p));
  // The missing key has two faces: get() supplies a default that maps to level 2, while exists()
  // stays false and lets the options screen choose level 1. Saving the default would merge them.
  EXPECT_EQ(renderQualityLevel(Quality.get(p)), 2) << "the game reads high quality";
  EXPECT_FALSE(Quality.exists(p)) << "the options screen then shows medium";
  EXPECT_EQ(kQualityShownWhenMissing, 1);
  EXPECT_FLOAT_EQ(globalVolume.get(p), 1.f);
  EXPECT_EQ(TotalItems.get(p), 15);
  EXPECT_EQ(PlayerName.get(p), "UnableToLoadYourID");
  EXPECT_FALSE(PlayerName.exists(p));
  EXPECT_EQ(OfflinePurchasedItems.get(p), "");
  EXPECT_FLOAT_EQ(Coins.get(p), 0.f);
  EXPECT_EQ(ItemBought(1, kItem1BoughtClearedDefault, p), -1) << "a missing Item1Bought means a cleared store";
  EXPECT_EQ(ItemToggle(0, p), 0);
}

TEST(PrefsStore, KeyFamiliesAreNumberedAsStored) {
  EXPECT_EQ(keys::ItemBoughtName(1), "Item1Bought");
  EXPECT_EQ(keys::ItemBoughtName(15), "Item15Bought");
  EXPECT_EQ(keys::ItemToggleName(0), "ItemToggle0");
  EXPECT_TRUE(keys::findKey("Item15Bought"));
  // Both families have fifteen members but start differently: purchases run from 1 to 15, toggles
  // from 0 to 14. The cases sit on either side of those ends.
  EXPECT_FALSE(keys::findKey("Item0Bought")) << "purchases count from 1";
  EXPECT_FALSE(keys::findKey("Item16Bought"));
  EXPECT_TRUE(keys::findKey("ItemToggle14"));
  EXPECT_FALSE(keys::findKey("ItemToggle15"));
  // A lookup that only parsed the digits would take 01 for 1 and accept a name that is never
  // written.
  EXPECT_FALSE(keys::findKey("ItemToggle01"));
  EXPECT_EQ(keys::findKey("Coins")->type, Prefs::Type::Float);
  EXPECT_EQ(keys::findKey("PlayerName")->type, Prefs::Type::String);
  EXPECT_FALSE(keys::findKey("diffdata")) << "keys are case-sensitive";
}

TEST(PrefsStore, AMissingItem1BoughtStillCountsAsClearedWhenOthersExist) {
  Prefs p;
  keys::SetItemBought(2, 1, p);
  keys::SetItemBought(5, 1, p);
  // The default is handed in by the caller and used just for the missing key: item 1 reads -1
  // although items 2 and 5 are stored, and item 2 still reads its own 1.
  EXPECT_EQ(keys::ItemBought(1, keys::kItem1BoughtClearedDefault, p), -1);
  EXPECT_EQ(keys::ItemBought(2, keys::kItem1BoughtClearedDefault, p), 1);
}

TEST(PrefsStore, SensitivityBelowATenthCountsAsUnset) {
  EXPECT_FALSE(keys::sensitivityIsSet(0.05f));
  EXPECT_FALSE(keys::sensitivityIsSet(0.f));
  // The limit itself counts as set, so the comparison has to include 0.1f.
  EXPECT_TRUE(keys::sensitivityIsSet(0.1f));
}

TEST(PrefsStore, ValuesSurviveARestartAfterSaveAndAfterANormalExit) {
  TempDir dir;
  {
    Prefs p(dir.file());
    p.setInt("DiffData", 4);
    p.setFloat("Coins", 250.5f);
    ASSERT_TRUE(p.save());
    p.setString("PlayerName", "Rook");  // no save: the normal exit commits it
  }
  Prefs again(dir.file());
  EXPECT_EQ(again.getInt("DiffData"), 4);
  EXPECT_FLOAT_EQ(again.getFloat("Coins"), 250.5f);
  EXPECT_EQ(again.getString("PlayerName"), "Rook");
  EXPECT_TRUE(again.persistent());
}

TEST(PrefsStore, ATypeMismatchReadsTheDefault) {
  Prefs p;
  p.setFloat("Coins", 3.f);
  // Nothing is converted, even though 3.0 would fit a whole number: the caller gets its own
  // default of 7.
  EXPECT_EQ(p.getInt("Coins", 7), 7);
  EXPECT_EQ(p.getString("Coins", "x"), "x");
}

TEST(PrefsStore, FrameByFrameWritesReachTheDiskAtMostOnceASecond) {
  TempDir dir;
  Prefs p(dir.file());
  double t = 0;
  // 180 frames at 60 a second are three seconds, from t = 0 to about 2.98. The toggles flip
  // between 0 and 1 each frame, so there is always something to write, and at one commit a second
  // 2 or 3 are due.
  for (int frame = 0; frame < 180; ++frame, t += 1.0 / 60.0) {
    for (int k = 0; k < 15; ++k) p.setInt("ItemToggle" + std::to_string(k), frame % 2);
    p.tick(t);
  }
  EXPECT_GE(p.commits(), 2u);
  EXPECT_LE(p.commits(), 3u);
  std::size_t before = p.commits();
  for (int frame = 0; frame < 120; ++frame, t += 1.0 / 60.0) {
    // Only the first pass changes anything. That change and whatever toggles were still pending
    // fit in one commit, so two more seconds may add one at the most.
    p.setInt("DiffData", 2);  // unchanged values are no change
    p.tick(t);
  }
  EXPECT_LE(p.commits(), before + 1);
}

TEST(PrefsStore, DeletedKeysStayDeletedAfterARestart) {
  TempDir dir;
  {
    Prefs p(dir.file());
    p.setInt("Viewed", 1);
    // Puts the row on disk first. Without this the key would be set and deleted in memory, and the
    // test would pass even if deleting never touched the file.
    p.save();
    p.deleteKey("Viewed");
  }
  Prefs again(dir.file());
  EXPECT_FALSE(again.hasKey("Viewed"));
}

TEST(PrefsStore, ACorruptFileIsMovedAsideAndTheGameStartsOnDefaults) {
  TempDir dir;
  {
    Prefs p(dir.file());
    p.setInt("DiffData", 3);
  }
  // Scribble over the middle of a real store: header intact, pages broken.
  {
    std::fstream f(dir.file(), std::ios::in | std::ios::out | std::ios::binary);
    // SQLite's file header takes the first 100 bytes, so the file still looks like a database; the
    // junk lands on the first page's table structure right behind it.
    f.seekp(100);
    std::string junk(3000, '\x5a');
    f.write(junk.data(), static_cast<std::streamsize>(junk.size()));
  }
  // Taken after the damage and before the store opens, so that it describes the very file that
  // should be moved aside.
  auto corruptSize = fs::file_size(dir.file());
  Log::clear();
  Prefs p(dir.file());
  EXPECT_EQ(p.getInt("DiffData"), 0);
  EXPECT_TRUE(p.persistent()) << "a new store replaces it";
  ASSERT_FALSE(p.quarantined().empty());
  EXPECT_TRUE(fs::exists(p.quarantined()));
  EXPECT_EQ(fs::file_size(p.quarantined()), corruptSize) << "the old file is kept as it was";
  EXPECT_TRUE(Log::contains("kept as"));
  p.setInt("DiffData", 1);
  ASSERT_TRUE(p.save());
}

TEST(PrefsStore, AFileThatIsNotADatabaseAtAllIsKept) {
  TempDir dir;
  // The temporary stream is closed at the end of this statement, so the text is on disk before the
  // store opens the file.
  std::ofstream(dir.file()) << "this is not a preference store, just text someone left here\n";
  Prefs p(dir.file());
  EXPECT_EQ(p.getInt("DiffData"), 0);
  ASSERT_FALSE(p.quarantined().empty());
  std::ifstream kept(p.quarantined());
  std::string line;
  std::getline(kept, line);
  EXPECT_EQ(line, "this is not a preference store, just text someone left here");
}

TEST(PrefsStore, RowsWithoutAKeyAreSkippedAndTheRestIsRead) {
  TempDir dir;
  // Made by hand, without NOT NULL or a unique key, and with text affinity that turns every
  // number written into it into text.
  sql(dir.file(),
      "CREATE TABLE prefs (key TEXT, type TEXT, value TEXT);"
      "INSERT INTO prefs VALUES (NULL, 0, 5), (NULL, 2, 'x'), ('DiffData', 0, 3), ('Coins', 1, 12.5);");
  Log::clear();
  {
    Prefs p(dir.file());
    EXPECT_EQ(p.getInt("DiffData"), 3);
    EXPECT_FLOAT_EQ(p.getFloat("Coins"), 12.5f);
    EXPECT_TRUE(p.quarantined().empty()) << "a damaged row is no damaged file";
    EXPECT_FALSE(p.readOnly());
    EXPECT_EQ(logCount("2 damaged rows without a key"), 1u);
    p.setInt("DiffData", 4);
    ASSERT_TRUE(p.save());
    // Two separate commits, 4 then 5, write the same key. With no unique key to conflict on, an
    // insert-or-replace would append a row each time, and the reopened store could meet the old
    // value.
    p.setInt("DiffData", 5);
  }
  Prefs again(dir.file());
  EXPECT_EQ(again.getInt("DiffData"), 5) << "the table's lack of a unique key made no second row";
}

TEST(PrefsStore, ATableNamedInAnotherCaseIsStillTheStore) {
  TempDir dir;
  // SQLite ignores case in table names, so PREFS already occupies the name prefs. A case-sensitive
  // search of the schema would miss it, yet creating prefs beside it would fail.
  sql(dir.file(), "CREATE TABLE PREFS (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value);"
                  "INSERT INTO PREFS VALUES ('DiffData', 0, 3);");
  {
    Prefs p(dir.file());
    EXPECT_EQ(p.getInt("DiffData"), 3);
    p.setInt("Coins", 5);
  }
  Prefs again(dir.file());
  EXPECT_EQ(again.getInt("DiffData"), 3);
  EXPECT_EQ(again.getInt("Coins"), 5);
}

TEST(PrefsStore, AFileWithATriggerIsMovedAsideForItCouldUndoWhatTheGameWrites) {
  TempDir dir;
  sql(dir.file(),
      "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value);"
      "CREATE TRIGGER forget AFTER INSERT ON prefs BEGIN DELETE FROM prefs; END;");
  Prefs p(dir.file());
  EXPECT_FALSE(p.quarantined().empty());
  p.setInt("DiffData", 2);
  // Had the store kept the old table, the trigger would empty it after each insert: the save would
  // succeed and the value would still be gone at the next start.
  ASSERT_TRUE(p.save());
  Prefs again(dir.file());
  EXPECT_EQ(again.getInt("DiffData"), 2);
}

TEST(PrefsStore, AValueOfTheWrongTypeOrOutOfRangeReadsTheDefaultAndIsSaidOncePerKey) {
  struct Case {
    const char* row;   // (key, type, value)
    const char* key;
    const char* said;  // the log line names this
  };
  // The value column has no declared type, so SQLite keeps each value as written: 'hard' stays
  // text and 2.5 stays real. The limits are passed by far: 5000000000 against 2147483647, and
  // 1e300 against about 3.4e38 for a float.
  const Case cases[] = {
      {"('DiffData', 0, 'hard')", "DiffData", "text where a whole number belongs"},
      {"('Quality', 0, 5000000000)", "Quality", "out of the 32-bit range"},
      {"('Preset', 0, 2.5)", "Preset", "a real number where a whole number belongs"},
      {"('Coins', 1, X'00ff')", "Coins", "a blob where a number belongs"},
      {"('Sensitvity', 1, 1e300)", "Sensitvity", "out of the 32-bit float range"},
      {"('PlayerName', 2, NULL)", "PlayerName", "nothing (NULL) where text belongs"},
      {"('Music', 7, 1)", "Music", "unknown type code 7"},
      {"('Darker', NULL, 1)", "Darker", "no type code"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    TempDir dir;
    // The joined string is a temporary that lives until the call returns, so the pointer from
    // c_str() holds long enough.
    sql(dir.file(), (std::string("CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, type INTEGER, value);"
                                 "INSERT INTO prefs VALUES ('Viewed', 0, 1), ") + c.row + ";")
                        .c_str());
    Log::clear();
    Prefs p(dir.file());
    // The bad key is read as each of the three types, and each read must give the caller's default
    // rather than a converted value.
    EXPECT_EQ(p.getInt(c.key, -7), -7);
    EXPECT_FLOAT_EQ(p.getFloat(c.key, -7.f), -7.f);
    EXPECT_EQ(p.getString(c.key, "default"), "default");
    EXPECT_EQ(p.getInt("Viewed"), 1) << "the other keys are read";
    EXPECT_TRUE(p.quarantined().empty());
    EXPECT_EQ(logCount(c.said), 1u);
    // Counts lines about this key whatever they say, so the reads above may not add a
    // type-mismatch line to the first message. The trailing space keeps longer names with the same
    // beginning out.
    EXPECT_EQ(logCount(std::string("Preference store: ") + c.key + " "), 1u) << "once, however often it is read";
  }
}

TEST(PrefsStore, AKeyReadAsAnotherTypeThanItsStoredOneIsSaidOnce) {
  Prefs p;
  p.setFloat("Coins", 3.f);
  Log::clear();
  for (int frame = 0; frame < 3; ++frame) EXPECT_EQ(p.getInt("Coins", 7), 7);
  EXPECT_EQ(logCount("Coins is stored as a number but read as a whole number"), 1u);
}

TEST(PrefsStore, AFileLockedByAnotherProgramIsWaitedForThenKeptReadOnly) {
  TempDir dir;
  {
    Prefs p(dir.file());
    p.setInt("DiffData", 3);
  }
  // Read before the lock is taken, and again only after it is released: on POSIX systems, closing
  // a second handle to a file drops the locks the process holds on it.
  const std::string before = bytesOf(dir.file());
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(dir.file().c_str(), &other), SQLITE_OK);
  // An exclusive transaction keeps out readers as well as writers, so the store cannot even load
  // the values.
  ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
  Log::clear();
  {
    Prefs p(dir.file());
    EXPECT_TRUE(p.readOnly());
    EXPECT_TRUE(p.quarantined().empty()) << "busy is not corrupt";
    EXPECT_EQ(logCount("is locked by another program"), 1u);
    p.setInt("DiffData", 1);
    EXPECT_EQ(p.getInt("DiffData"), 1) << "changes last while the game runs";
    for (double t = 0; t < 5; t += 0.5) p.tick(t);
    EXPECT_FALSE(p.save());
    // The whole log is counted, so neither the ten ticks nor the failed save may add a line of any
    // kind.
    EXPECT_EQ(Log::lines().size(), 1u) << "said once, at start";
  }
  sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  EXPECT_FALSE(anythingMovedAside(dir.path));
  EXPECT_EQ(bytesOf(dir.file()), before) << "the player's file is untouched";
  Prefs again(dir.file());
  EXPECT_EQ(again.getInt("DiffData"), 3);
}

TEST(PrefsStore, ALockHeldDuringAGameIsWaitedOutAndTheChangesReachTheFileAfterIt) {
  TempDir dir;
  Prefs p(dir.file());
  p.setInt("DiffData", 2);
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(dir.file().c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
  Log::clear();
  // The store was open before the lock came, so this is a passing failure and not a read-only
  // session: the change stays pending, the second failure is silent, and the first save after the
  // COMMIT writes it.
  EXPECT_FALSE(p.save());
  EXPECT_FALSE(p.save());
  EXPECT_EQ(logCount("writing failed"), 1u);
  sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  EXPECT_TRUE(p.save());
  EXPECT_EQ(logCount("writing works again"), 1u);
  Prefs again(dir.file());
  EXPECT_EQ(again.getInt("DiffData"), 2);
}

TEST(PrefsStore, WhatCannotBeOpenedAsAFileIsNotMovedAsideNorWaitedOn) {
  struct Case {
    const char* what;
    void (*make)(const fs::path&);
  };
  const Case cases[] = {
      {"a folder", [](const fs::path& f) { fs::create_directories(f); }},
      {"a pipe", [](const fs::path& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0600), 0); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    c.make(dir.file());
    const auto type = fs::status(dir.file()).type();
    Log::clear();
    Prefs p(dir.file());
    EXPECT_TRUE(p.readOnly());
    EXPECT_TRUE(p.quarantined().empty());
    EXPECT_EQ(fs::status(dir.file()).type(), type) << "left where it was";
    EXPECT_EQ(logCount("cannot be opened"), 1u);
    p.setInt("DiffData", 2);
    EXPECT_FALSE(p.save());
    EXPECT_EQ(p.getInt("DiffData"), 2);
    EXPECT_EQ(Log::lines().size(), 1u);
  }
}

TEST(PrefsStore, AReadOnlyFileIsReadAndSaidOnceAtStart) {
  TempDir dir;
  {
    Prefs p(dir.file());
    p.setInt("DiffData", 3);
  }
  const std::string before = bytesOf(dir.file());
  FaultyDisk disk;
  // Set before the store is built, because the mode is applied when a file is opened.
  disk.set(FaultyDisk::Mode::ReadOnly);
  Log::clear();
  {
    Prefs p(dir.file());
    EXPECT_EQ(p.getInt("DiffData"), 3);
    EXPECT_TRUE(p.readOnly());
    EXPECT_EQ(logCount("can be read but not written"), 1u);
    double t = 0;
    // 600 frames are ten seconds with a change in each, so a store that tried and complained once
    // a second would leave about ten lines.
    for (int frame = 0; frame < 600; ++frame, t += 1.0 / 60.0) {
      p.setInt("ItemToggle0", frame % 2);  // the store screen writes every frame
      p.tick(t);
    }
    EXPECT_EQ(Log::lines().size(), 1u) << "not a line a second";
  }
  // Compared after the store is gone, so the commit at a normal exit is covered too.
  EXPECT_EQ(bytesOf(dir.file()), before);
}

TEST(PrefsStore, AFullDiskIsSaidOnceWithoutARollbackErrorAndNothingIsLost) {
  TempDir dir;
  FaultyDisk disk;
  Prefs p(dir.file());
  p.setInt("DiffData", 1);
  ASSERT_TRUE(p.save());
  disk.set(FaultyDisk::Mode::Full);
  Log::clear();
  p.setInt("DiffData", 4);
  double t = 10;
  // Five seconds of ticks give the store repeated chances to write the pending 4; however many
  // attempts fail, one line may result.
  for (int frame = 0; frame < 300; ++frame, t += 1.0 / 60.0) p.tick(t);
  EXPECT_FALSE(p.save());
  EXPECT_EQ(logCount("writing failed"), 1u);
  // SQLite can end the transaction by itself when the disk is full, and a ROLLBACK sent after that
  // fails because none is active.
  EXPECT_EQ(logCount("rollback"), 0u) << "no error about a transaction the failed commit already ended";
  EXPECT_EQ(Log::lines().size(), 1u);
  disk.set(FaultyDisk::Mode::Fine);
  EXPECT_TRUE(p.save());
  EXPECT_EQ(logCount("writing works again"), 1u);
  Prefs again(dir.file());
  EXPECT_EQ(again.getInt("DiffData"), 4);
}

}  // namespace
}  // namespace lk
