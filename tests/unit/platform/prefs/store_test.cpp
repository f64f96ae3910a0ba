// The preference store on a real SQLite file, and the stored keys read through it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/core/Log.h"
#include "platform/prefs/Prefs.h"
#include "setup/StoredKeys.h"

namespace lk {
namespace {

namespace fs = std::filesystem;

struct TempDir {
  TempDir() : path(fs::temp_directory_path() / ("lockdown-prefs-" + std::to_string(::getpid()) + "-" +
                                                ::testing::UnitTest::GetInstance()->current_test_info()->name())) {
    fs::remove_all(path);
    fs::create_directories(path);
  }
  ~TempDir() { fs::remove_all(path); }
  fs::path file() const { return path / "prefs.db"; }
  fs::path path;
};

TEST(PrefsStore, AFreshDeviceReadsEveryDefaultOfTheKeyTable) {
  TempDir dir;
  Prefs p(dir.file());
  using namespace keys;
  EXPECT_EQ(static_cast<Difficulty>(DiffData.get(p)), Difficulty::Easy);
  EXPECT_EQ(static_cast<EnemyPair>(DorvahGrandpa.get(p)), EnemyPair::Both);
  EXPECT_EQ(TimedMode.get(p), 0);
  EXPECT_TRUE(Music.isOn(p)) << "music is stored inverted: 0 means on";
  EXPECT_TRUE(Ysmera.isOn(p));
  EXPECT_TRUE(YsmeraMom.isOn(p));
  EXPECT_TRUE(YsmeraChild.isOn(p));
  EXPECT_FALSE(Darker.isOn(p));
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
  EXPECT_FALSE(keys::findKey("Item0Bought")) << "purchases count from 1";
  EXPECT_FALSE(keys::findKey("Item16Bought"));
  EXPECT_TRUE(keys::findKey("ItemToggle14"));
  EXPECT_FALSE(keys::findKey("ItemToggle15"));
  EXPECT_FALSE(keys::findKey("ItemToggle01"));
  EXPECT_EQ(keys::findKey("Coins")->type, Prefs::Type::Float);
  EXPECT_EQ(keys::findKey("PlayerName")->type, Prefs::Type::String);
  EXPECT_FALSE(keys::findKey("diffdata")) << "keys are case-sensitive";
}

TEST(PrefsStore, AMissingItem1BoughtStillCountsAsClearedWhenOthersExist) {
  Prefs p;
  keys::SetItemBought(2, 1, p);
  keys::SetItemBought(5, 1, p);
  EXPECT_EQ(keys::ItemBought(1, keys::kItem1BoughtClearedDefault, p), -1);
  EXPECT_EQ(keys::ItemBought(2, keys::kItem1BoughtClearedDefault, p), 1);
}

TEST(PrefsStore, SensitivityBelowATenthCountsAsUnset) {
  EXPECT_FALSE(keys::sensitivityIsSet(0.05f));
  EXPECT_FALSE(keys::sensitivityIsSet(0.f));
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
  EXPECT_EQ(p.getInt("Coins", 7), 7);
  EXPECT_EQ(p.getString("Coins", "x"), "x");
}

TEST(PrefsStore, FrameByFrameWritesReachTheDiskAtMostOnceASecond) {
  TempDir dir;
  Prefs p(dir.file());
  double t = 0;
  for (int frame = 0; frame < 180; ++frame, t += 1.0 / 60.0) {
    for (int k = 0; k < 15; ++k) p.setInt("ItemToggle" + std::to_string(k), frame % 2);
    p.tick(t);
  }
  EXPECT_GE(p.commits(), 2u);
  EXPECT_LE(p.commits(), 3u);
  std::size_t before = p.commits();
  for (int frame = 0; frame < 120; ++frame, t += 1.0 / 60.0) {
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
    f.seekp(100);
    std::string junk(3000, '\x5a');
    f.write(junk.data(), static_cast<std::streamsize>(junk.size()));
  }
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
  std::ofstream(dir.file()) << "this is not a preference store, just text someone left here\n";
  Prefs p(dir.file());
  EXPECT_EQ(p.getInt("DiffData"), 0);
  ASSERT_FALSE(p.quarantined().empty());
  std::ifstream kept(p.quarantined());
  std::string line;
  std::getline(kept, line);
  EXPECT_EQ(line, "this is not a preference store, just text someone left here");
}

}  // namespace
}  // namespace lk
