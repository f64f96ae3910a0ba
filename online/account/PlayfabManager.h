// The player account: logs the device in at every start of the menu, then brings news, the
// news link, the store's purchases, the balance, the rights and badges and the display name
// in line with the cloud, starts the player report and uploads the completed difficulties.
// Offline it runs on the preference store alone; the next login catches up. Shows the
// balance every frame and keeps it stored.
//
// Rights ("Tester", "Developer") come from the player's read-only data, which only the
// service's administration writes; the player's own data is anyone's to write.
#pragma once

#include <string>

#include "online/AccountModel.h"
#include "platform/core/Handle.h"

namespace lk {

class PFD;
class PlayFabClient;
class StoreModel;
class Text;
struct GetTitleNewsResult;
struct GetTitleDataResult;
struct GetUserDataResult;
struct GetPlayerProfileResult;
struct LoginResult;
struct PlayFabError;

class PlayfabManager : public Behaviour<PlayfabManager, AccountModel> {
 public:
  void Start() override;
  void Update() override;
  void inspect(Inspector& in) override;

  // The store's way to the player's own cloud data.
  void GetUserData(DataResult onResult, Failed onError) override;
  void UpdateUserData(UserData data, Done onResult, Failed onError) override;

  void CopyTextToClipboard(const std::string& text);
  std::string GenerateRandomPlayerName();

  // The balance as the menu shows it: 2,500,000 → "2.5M", 999,999 → "999,999".
  static std::string coinsText(float coins);
  // The rank prefix of the local completions ("MA", "EX", ... or empty).
  static std::string rankPrefix();
  // `name` with `prefix` in front, an older rank prefix taken off first (MAX + "HA" → HAX).
  static std::string withPrefix(const std::string& name, const std::string& prefix);
  // A float as decimal text, the shortest that reads back the same (1500 → "1500").
  static std::string decimal(float value);

  bool ConnectionNeeded = false;  // this screen needs a connection
  bool connectedToInternet = false;
  bool PrefsReseted = false;      // "FirstGame" read 0 at start
  bool Developer = false, Tester = false;
  bool HardCompletedBool = false, ExtremeCompletedBool = false, RovedorCompletedBool = false,
       TimedModeCompletedBool = false;
  std::string playerName;
  std::string deviceID;
  std::string Version;
  float PrefsCoins = 0.f;
  ObjectRef DebugConsole, DeveloperFeatures, AdditionalFeatures;
  ObjectRef InternetPrefab;
  ObjectRef NewsPanelPrefab, MiniNewsPanelPrefab;  // title text: second child, body: third
  ObjectRef HardBadge, ExtremeBadge, RovedorBadge, TimedModeBadge;
  Ref<StoreModel> Store;
  Ref<PFD> PlayerToDis;
  Ref<Text> VersionNum, PlayerID, CoinsText;

 private:
  void login();
  void onLogin(const LoginResult& result);
  void onNews(const GetTitleNewsResult& result);
  void onNewsLink(const GetTitleDataResult& result);
  void reconcileBalance();
  void loadCoinsFromCloud();
  void uploadCoins();
  void onOwnFlags(const GetUserDataResult& result);
  void onRights(const GetUserDataResult& result);
  void fetchDisplayName(bool firstLogin);
  void onProfile(const GetPlayerProfileResult& result, bool firstLogin);
  void setDisplayName(const std::string& name);
  void uploadCompletions();
  void showName();
  Object* showPanel(Object* prefab, const std::string& title, const std::string& body);
  PlayFabClient& client();

  std::string playFabId_;
  ObjectRef internetPanel_;  // the no-connection panel, once shown
};

}  // namespace lk
