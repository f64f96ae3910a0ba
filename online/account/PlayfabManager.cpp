/*
 * Logs the device in to PlayFab and keeps the menu's name, badges, coins and news in step with the
 * stored keys and the player's cloud data. Start fills the screen from the stored keys and sends
 * the login; onLogin then sends several independent requests, and each answer overwrites its own
 * part of that state when it arrives. Coins is the live balance: Update writes it to storage every
 * frame and PrefsCoins mirrors what was stored. Answers that touch the component go through a Ref,
 * so one that arrives after the menu is gone changes nothing.
 */
#include "online/account/PlayfabManager.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "menus/main/Links.h"
#include "online/StoreModel.h"
#include "online/account/PlayerDataCheck.h"
#include "online/report/PFD.h"
#include "platform/audio/AudioMixer.h"
#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/playfab/PlayFabClient.h"
#include "platform/system/System.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Graphics.h"
#include "setup/StoredKeys.h"

namespace lk {

namespace {

// A callback that reaches this component only while it lives (the menu may be left first).
template <typename Arg>
std::function<void(const Arg&)> bound(PlayfabManager* self, std::function<void(PlayfabManager&, const Arg&)> f) {
  Ref<PlayfabManager> ref(self);
  return [ref, f = std::move(f)](const Arg& a) {
    // f gets the component as an argument, so the handlers passed in need not capture this. If the
    // component is gone the answer is dropped without a log line.
    if (PlayfabManager* m = ref.get()) f(*m, a);
  };
}

bool containsIgnoringCase(const std::string& text, std::string_view word) {
  // tolower is undefined for negative values, which a plain char can hold for non-ASCII bytes,
  // hence the unsigned char.
  auto lower = [](unsigned char c) { return static_cast<char>(std::tolower(c)); };
  std::string t, w;
  for (char c : text) t += lower(static_cast<unsigned char>(c));
  for (char c : word) w += lower(static_cast<unsigned char>(c));
  return t.find(w) != std::string::npos;
}

// A decimal integer as the cloud's flags hold them; nullopt for anything else.
std::optional<int> parseInt(const std::string& text) {
  int v = 0;
  const char* begin = text.data();
  const char* end = text.data() + text.size();
  // from_chars accepts a leading minus but not a plus, so a single plus is stepped over first.
  if (begin != end && *begin == '+') ++begin;
  auto [p, ec] = std::from_chars(begin, end, v);
  // The whole text has to be the number: "1" gives 1, while "1.0", "1 " and a value too large for
  // int give nullopt.
  if (ec != std::errc() || p != end || begin == end) return std::nullopt;
  return v;
}

// An empty reference is skipped, so callers can pass badges and labels that a scene may not have.
void setActive(const ObjectRef& o, bool on) {
  if (Object* obj = o.get()) obj->setActive(on);
}

CloudError cloudError(const PlayFabError& e) { return {e.ErrorMessage, e.GenerateErrorReport()}; }

// Each key's own name is also its key in the cloud data, see uploadCompletions. Renaming a stored
// key would therefore change what is uploaded.
const keys::IntKey* const kCompletions[] = {&keys::PracticeCompleted, &keys::EasyCompleted,     &keys::NormalCompleted,
                                            &keys::HardCompleted,     &keys::ExtremeCompleted,  &keys::RovedorCompleted,
                                            &keys::TimedModeCompleted};

}  // namespace

PlayFabClient& PlayfabManager::client() { return world().service<PlayFabClient>(); }

// --- start-up

void PlayfabManager::Start() {
  Ref<PlayfabManager> self(this);
  if (Text* id = PlayerID.get())  // 1
    if (Button* b = id->object().get<Button>())
      b->onClick.add([self] {
        // The text is read when the button is pressed, not captured here, so a name that a later
        // answer has changed is the one copied.
        if (PlayfabManager* m = self.get())
          if (Text* t = m->PlayerID.get()) m->CopyTextToClipboard(t->text);
      });
  PrefsCoins = keys::Coins.get();  // 2
  // PrefsReseted is true only during the device's first start, because the key is set at once for
  // the next one. reconcileBalance needs it after login to tell a new device from one whose
  // balance really is 0.
  if (keys::FirstGame.get() != 0) {  // 3
    PrefsReseted = false;
  } else {
    PrefsReseted = true;
    keys::FirstGame.set(1);
  }
  // A first start with no stored coins matches neither branch: Coins keeps its initial value until
  // loadCoinsFromCloud brings one.
  if (PrefsCoins != 0.f) {  // 4
    Coins = PrefsCoins;
    logInfo("Loaded a stored balance of ", decimal(PrefsCoins), " coins");
  } else if (!PrefsReseted) {
    Coins = 0.f;
    logInfo("The stored balance is 0 although this device has started before");
  }
  Version = System::versionText();  // 5
  if (Text* v = VersionNum.get()) v->text = "V" + Version;
  // Reachability and the device identifier have to be known before login, which is gated by the
  // first and sends the second.
  System& system = world().service<System>();  // 6
  connectedToInternet = system.internetReachable();
  deviceID = PlayerDataCheck::GetDeviceID(system);
  // 7; with no title set (the settings' default) the game is offline by choice.
  if (connectedToInternet && client().online()) login();
  if (keys::PlayerName.exists()) {  // 8
    playerName = keys::PlayerName.get();
  } else {
    // Storing the generated name at once keeps it for the next start and lets onLogin give the
    // same name to a newly created account.
    playerName = GenerateRandomPlayerName();
    keys::PlayerName.set(playerName);
  }
  showName();
  // Shows the last known rights and completions, so they are right without a network too; onRights
  // and onOwnFlags correct them later. The debug console is not switched on from the stored key:
  // only the cloud's answer in onRights does that.
  setActive(AdditionalFeatures, keys::Tester.get() == 1);  // 9
  setActive(DeveloperFeatures, keys::Developer.get() == 1);
  setActive(RovedorBadge, keys::RovedorCompleted.get() == 1);
  setActive(ExtremeBadge, keys::ExtremeCompleted.get() == 1);
  setActive(HardBadge, keys::HardCompleted.get() == 1);
  setActive(TimedModeBadge, keys::TimedModeCompleted.get() == 1);
}

// --- per frame

void PlayfabManager::Update() {
  // internetPanel_ remembers the panel already made; without that test a new copy would appear
  // every frame while the connection is down.
  connectedToInternet = world().service<System>().internetReachable();  // 1
  if (ConnectionNeeded && !connectedToInternet && !internetPanel_)
    if (Object* prefab = InternetPrefab.get())
      internetPanel_ = world().instantiate(*prefab, transform().position(), transform().rotation(), &object()).ref();
  if (Text* t = CoinsText.get()) t->text = coinsText(Coins);  // 2
  // Code that changes the balance has to set Coins. A value written to the stored key alone would
  // be overwritten here on the next frame.
  keys::Coins.set(Coins);  // 3
  // Read back every frame so that reconcileBalance, which runs whenever the login is answered,
  // compares the current balance and not the one from Start.
  PrefsCoins = keys::Coins.get();
}

std::string PlayfabManager::coinsText(float coins) {
  char buf[64];
  // From a million up, one decimal is shown: 1234567 becomes "1.2M". Negative amounts never take
  // this branch and are written out in full.
  if (coins >= 1000000.f) {
    std::snprintf(buf, sizeof buf, "%.1fM", static_cast<double>(coins) / 1000000.0);
    return buf;
  }
  const long long whole = std::llround(static_cast<double>(coins));
  std::string digits = std::to_string(whole < 0 ? -whole : whole);
  std::string out;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // A comma goes in wherever the number of digits still to come is a multiple of three. For
    // "12345" that is at i = 2, with three left, giving "12,345"; i > 0 prevents a leading comma
    // on "123456".
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return whole < 0 ? "-" + out : out;
}

std::string PlayfabManager::decimal(float value) {
  char buf[32];
  // Without a format, to_chars writes the shortest text that reads back as the same float. That
  // can be scientific, 100000 as "1e+05", which the from_chars in loadCoinsFromCloud also accepts.
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
  return ec == std::errc() ? std::string(buf, end) : std::string("0");
}

// --- operations

void PlayfabManager::CopyTextToClipboard(const std::string& text) {
  world().service<System>().setClipboardText(text);
  logInfo("Copied to clipboard: ", text);
}

std::string PlayfabManager::GenerateRandomPlayerName() {
  Random& r = world().random();
  // The draws are separate statements so that their order is fixed; inside one expression it would
  // be unspecified. Draws of 12, 10 and 345 give "P12K345R".
  const int first = r.range(1, 1000);
  const char letter = static_cast<char>('A' + r.range(0, 26));
  const int second = r.range(1, 1000);
  return "P" + std::to_string(first) + letter + std::to_string(second) + "R";
}

void PlayfabManager::GetUserData(DataResult onResult, Failed onError) {
  // Unlike the handlers made with bound, this one holds no reference to the component. The
  // caller's callback runs even if the component has gone, so the caller must guard its own
  // lifetime.
  client().GetUserData({}, [onResult = std::move(onResult)](const GetUserDataResult& r) {
    UserData data;
    for (const auto& [k, record] : r.Data) data[k] = record.Value;
    if (onResult) onResult(data);
  }, [onError = std::move(onError)](const PlayFabError& e) {
    if (onError) onError(cloudError(e));
  });
}

void PlayfabManager::UpdateUserData(UserData data, Done onResult, Failed onError) {
  UpdateUserDataRequest request;
  for (auto& [k, v] : data) request.Data.emplace_back(k, v);
  client().UpdateUserData(request, [onResult = std::move(onResult)](const UpdateUserDataResult&) {
    if (onResult) onResult();
  }, [onError = std::move(onError)](const PlayFabError& e) {
    if (onError) onError(cloudError(e));
  });
}

// --- login and what follows it

void PlayfabManager::login() {
  // The true asks for an account to be created when the identifier is unknown, which is why
  // onLogin has a NewlyCreated case. A failure is only logged, and LoggedIn stays false.
  client().LoginWithCustomID({deviceID, true},
                             bound<LoginResult>(this, [](PlayfabManager& m, const LoginResult& r) { m.onLogin(r); }),
                             [](const PlayFabError& e) { logError("Login failed: ", e.ErrorMessage); });
}

void PlayfabManager::onLogin(const LoginResult& result) {
  // These two come first because the steps below rely on them: the store's calls may use the
  // account's data, which requires LoggedIn, and the profile request and player report need
  // playFabId_.
  LoggedIn = true;  // 1
  playFabId_ = result.PlayFabId;
  logInfo("Logged in successfully.");
  client().GetTitleNews({10}, bound<GetTitleNewsResult>(this, [](PlayfabManager& m, const GetTitleNewsResult& r) { m.onNews(r); }),  // 2
                        [](const PlayFabError& e) { logError("Failed to retrieve title news: ", e.ErrorMessage); });
  client().GetTitleData({}, bound<GetTitleDataResult>(this, [](PlayfabManager& m, const GetTitleDataResult& r) { m.onNewsLink(r); }),  // 3
                        [](const PlayFabError& e) { logError("Failed to fetch URL from PlayFab: ", e.GenerateErrorReport()); });
  if (StoreModel* store = Store.get()) {  // 4
    store->LoadItemPurchaseStatusesFromPlayFab();
    store->SyncOfflinePurchasesToPlayFab();
  }
  reconcileBalance();  // 5
  // 6: completions from the player's own data, rights from the read-only data.
  client().GetUserData({}, bound<GetUserDataResult>(this, [](PlayfabManager& m, const GetUserDataResult& r) { m.onOwnFlags(r); }),
                       [](const PlayFabError& e) { logError("Failed to fetch player data: ", e.ErrorMessage); });
  client().GetUserReadOnlyData({}, bound<GetUserDataResult>(this, [](PlayfabManager& m, const GetUserDataResult& r) { m.onRights(r); }),
                               [](const PlayFabError& e) { logError("Failed to fetch player data: ", e.ErrorMessage); });
  // An existing account's name comes from the cloud. A new account has none yet, so it takes the
  // stored name, which Start has already written by the time it returns; asking the cloud is the
  // fallback if that key is missing.
  if (!result.NewlyCreated) {  // 7
    fetchDisplayName(false);
  } else if (keys::PlayerName.exists()) {
    playerName = keys::PlayerName.get();
    setDisplayName(playerName);
  } else {
    fetchDisplayName(true);
  }
  if (PFD* report = PlayerToDis.get()) report->GetPlayerDataAndSendToDiscord(playFabId_);  // 8
  uploadCompletions();  // 9
}

void PlayfabManager::onNews(const GetTitleNewsResult& result) {
  for (const TitleNewsItem& item : result.News) {
    // The two tests are independent, so an item whose title contains both phrases opens both
    // panels. This one has no "seen" check and shows again at each login that delivers the item.
    if (containsIgnoringCase(item.Title, "Outdated Version")) {
      showPanel(NewsPanelPrefab.get(), item.Title, item.Body);
      keys::News.set(1);
      logInfo("News");
      world().service<AudioMixer>().setPaused(true);  // the menu goes silent
    }
    // Viewed is set inside the loop, so only the first matching item of a batch is shown and later
    // logins skip them while the key stays set.
    if (containsIgnoringCase(item.Title, "Message") && keys::Viewed.get() == 0) {
      if (Object* panel = showPanel(MiniNewsPanelPrefab.get(), item.Title, item.Body))
        if (Object* link = panel->child("LinkButton"))
          if (Button* b = link->get<Button>()) {
            // The handler keeps the world and looks for Links when pressed, so it does not depend
            // on this component or on Links existing now.
            World* w = &world();
            b->onClick.add([w] {
              if (Links* links = w->findObjectOfType<Links>()) links->OpenUnknownURL();
            });
          }
      keys::Viewed.set(1);
      logInfo("MiniNews");
    }
  }
}

Object* PlayfabManager::showPanel(Object* prefab, const std::string& title, const std::string& body) {
  if (!prefab) return nullptr;
  Object& panel = world().instantiate(*prefab, &object());
  Transform& t = panel.transform();
  // Title and body are found by position, children 1 and 2, after the plate or accent at 0.
  // Changing the order of children in newsTemplate would put the text in the wrong place or
  // nowhere.
  if (t.childCount() > 2) {
    if (Text* text = t.child(1)->object().get<Text>()) text->text = title;
    if (Text* text = t.child(2)->object().get<Text>()) text->text = body;
  }
  return &panel;
}

void PlayfabManager::onNewsLink(const GetTitleDataResult& result) {
  if (auto it = result.Data.find("MiniNewsLink"); it != result.Data.end()) newsURL = it->second;
}

void PlayfabManager::reconcileBalance() {
  // The cloud's balance wins only on a first start with nothing stored. In every other case the
  // device wins: a stored 250 is uploaded, and so is a 0 on a device that has started before,
  // since there it means the coins were spent.
  if (PrefsCoins == 0.f && PrefsReseted) {
    logInfo("First start on this device with no stored coins: loading the balance from the cloud");
    loadCoinsFromCloud();
  } else {
    Coins = PrefsCoins;
    logInfo("A stored balance was found: the cloud's balance becomes ", decimal(Coins));
    uploadCoins();
  }
}

void PlayfabManager::loadCoinsFromCloud() {
  client().GetUserData({}, bound<GetUserDataResult>(this, [](PlayfabManager& m, const GetUserDataResult& r) {
    const UserDataRecord* coins = r.find("Coins");
    // A player with no saved balance keeps the current Coins.
    if (!coins) return;
    float v = 0.f;
    const std::string& text = coins->Value;
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // The whole text must be a finite number. "12abc" stops early and is refused; "inf" and "nan"
    // do parse, so isfinite has to catch them. A bad value must not reach Coins, because Update
    // would store it on the next frame.
    if (ec != std::errc() || p != text.data() + text.size() || !std::isfinite(v)) {
      logError("Failed to load coins: the cloud's balance is not a number");
      return;
    }
    m.Coins = v;
    logInfo("Loaded Coins From Cloud (LoadCoinsFromCloud)");
  }), [](const PlayFabError& e) { logError("Failed to load coins: ", e.GenerateErrorReport()); });
}

void PlayfabManager::uploadCoins() {
  // The cloud's value is read first and logged, so a balance lost to an overwrite can be
  // put back by hand; without that read nothing is overwritten.
  const float local = Coins;
  // The amount is copied into local when the upload starts, so the log line and the value sent
  // agree even if Coins changes while the read is under way.
  Ref<PlayfabManager> self(this);
  client().GetUserData({{}, {"Coins"}}, [this, self, local](const GetUserDataResult& r) {
    const UserDataRecord* old = r.find("Coins");
    logInfo("The cloud's balance ", old ? old->Value : std::string("(none)"), " is replaced by the stored ", decimal(local));
    // The log line above needs no component and is written either way. From here on client() goes
    // through this, so the check has to come before it.
    if (!self.get()) return;
    client().UpdateUserData({{{"Coins", decimal(local)}}},
                            [](const UpdateUserDataResult&) { logInfo("Coins updated in cloud (OnUpdateCoinsSuccess)"); },
                            [](const PlayFabError& e) {
                              logError("Failed to update coins in cloud: (OnUpdateCoinsFailure)", e.GenerateErrorReport());
                            });
  }, [](const PlayFabError& e) {
    logError("Failed to update coins in cloud: (OnUpdateCoinsFailure)", e.GenerateErrorReport());
  });
}

void PlayfabManager::onRights(const GetUserDataResult& result) {
  if (const UserDataRecord* r = result.find("Tester")) {  // 1
    if (std::optional<int> v = parseInt(r->Value)) {
      // Only 1 grants the right, but the number is stored as received: a 2 hides the label now,
      // and Start, which also compares with 1, hides it next time. A missing or unreadable flag
      // leaves the stored right in force.
      Tester = *v == 1;
      setActive(AdditionalFeatures, Tester);
      keys::Tester.set(*v);
      logInfo("Tester Features: ", Tester ? "Enabled" : "Disabled");
    } else {
      logWarning("The cloud's Tester flag is not a whole number; left as it was");
    }
  }
  if (const UserDataRecord* r = result.find("Developer")) {  // 3
    if (std::optional<int> v = parseInt(r->Value)) {
      Developer = *v == 1;
      setActive(DeveloperFeatures, Developer);
      // The one place that activates the console, so a developer has to be logged in for it to
      // open.
      setActive(DebugConsole, Developer);
      keys::Developer.set(*v);
      logInfo("Developer Features: ", Developer ? "Enabled" : "Disabled");
    } else {
      logWarning("The cloud's Developer flag is not a whole number; left as it was");
    }
  } else {
    logWarning("Developer Data Not Found");
  }
}

void PlayfabManager::onOwnFlags(const GetUserDataResult& result) {
  // Ties a cloud key to the member flag and badge it drives, so that one loop serves all the
  // badges and a new one needs only a row.
  struct Badge {
    const char* key;
    bool PlayfabManager::*flag;
    ObjectRef PlayfabManager::*badge;
  };
  const Badge badges[] = {{"TimedModeCompleted", &PlayfabManager::TimedModeCompletedBool, &PlayfabManager::TimedModeBadge},
                          {"RovedorCompleted", &PlayfabManager::RovedorCompletedBool, &PlayfabManager::RovedorBadge},
                          {"ExtremeCompleted", &PlayfabManager::ExtremeCompletedBool, &PlayfabManager::ExtremeBadge},
                          {"HardCompleted", &PlayfabManager::HardCompletedBool, &PlayfabManager::HardBadge}};
  for (const Badge& b : badges)  // 2
    if (const UserDataRecord* r = result.find(b.key))
      if (std::optional<int> v = parseInt(r->Value)) {
        // The cloud's answer can also hide a badge that Start lit from the stored key: "0"
        // switches it off for this session, while the stored key is left alone. A missing or
        // unreadable record changes nothing.
        this->*b.flag = *v == 1;
        setActive(this->*b.badge, this->*b.flag);
      }
}

void PlayfabManager::fetchDisplayName(bool firstLogin) {
  // firstLogin travels in the capture, because the profile answer itself does not tell onProfile
  // which case it is in.
  client().GetPlayerProfile({playFabId_, true},
                            bound<GetPlayerProfileResult>(this, [firstLogin](PlayfabManager& m, const GetPlayerProfileResult& r) {
                              m.onProfile(r, firstLogin);
                            }),
                            [](const PlayFabError& e) { logError("Failed to retrieve display name: ", e.ErrorMessage); });
}

std::string PlayfabManager::rankPrefix() {
  const std::pair<const keys::IntKey*, const char*> ranks[] = {
      {&keys::RovedorCompleted, "MA"}, {&keys::ExtremeCompleted, "EX"}, {&keys::HardCompleted, "HA"},
      {&keys::NormalCompleted, "NO"},  {&keys::EasyCompleted, "EA"},    {&keys::PracticeCompleted, "PR"},
      {&keys::TimedModeCompleted, "TI"}};
  // The first completed entry wins, so the table's order is the ranking. With both Easy and Hard
  // completed the result is "HA"; with nothing completed it is empty, which onProfile takes as no
  // prefix to apply.
  for (const auto& [key, prefix] : ranks)
    if (key->get() == 1) return prefix;
  return {};
}

std::string PlayfabManager::withPrefix(const std::string& name, const std::string& prefix) {
  std::string rest = name;
  // At most one old prefix is removed: "NOP12K345R" with "HA" becomes "HAP12K345R". The break
  // keeps a second match from eating into the name itself. A generated name has a digit after its
  // P, so it is not mistaken for "PR".
  for (const char* old : {"MA", "EX", "HA", "NO", "EA", "PR"})
    if (rest.rfind(old, 0) == 0) {
      rest = rest.substr(2);
      break;
    }
  return prefix + rest;
}

void PlayfabManager::onProfile(const GetPlayerProfileResult& result, bool firstLogin) {
  playerName = result.PlayerProfile ? result.PlayerProfile->DisplayName : std::string();  // 1
  const std::string prefix = rankPrefix();  // 2
  // The name is left alone when there is no rank to show or it already starts with the right one;
  // an empty name also comes here, so that a prefix is never sent on its own. With rank "EX",
  // "EXP1A2R" stays as it is and "HAP1A2R" goes on to the else branch.
  if (prefix.empty() || playerName.empty() || playerName.rfind(prefix, 0) == 0) {  // 3
    // A replacement name starts without a prefix even if a rank is earned; a later login's profile
    // answer adds it.
    if (playerName.empty() || firstLogin) {
      playerName = GenerateRandomPlayerName();
      setDisplayName(playerName);
    }
  } else {  // 4
    playerName = withPrefix(playerName, prefix);
    setDisplayName(playerName);
  }
  showName();  // 5
  // Stored without waiting for the cloud to accept the name, so a failed update still leaves the
  // new name on this device.
  keys::PlayerName.set(playerName);
}

void PlayfabManager::setDisplayName(const std::string& name) {
  client().UpdateUserTitleDisplayName(
      {name}, bound<UpdateUserTitleDisplayNameResult>(this, [](PlayfabManager& m, const UpdateUserTitleDisplayNameResult& r) {
        logInfo("Updated successfully: ", r.DisplayName);
        // Shows and stores playerName as it is when the answer arrives, not the name in the
        // answer, so a newer local name is not replaced by an older one.
        m.showName();
        keys::PlayerName.set(m.playerName);
      }),
      [](const PlayFabError& e) { logError("Failed to update: ", e.ErrorMessage); });
}

void PlayfabManager::uploadCompletions() {
  UpdateUserDataRequest request;
  for (const keys::IntKey* key : kCompletions)
    if (key->get() == 1) request.Data.emplace_back(std::string(key->name), "1");
  if (request.Data.empty()) return;
  client().UpdateUserData(request, [](const UpdateUserDataResult&) { logInfo("Completed difficulties updated in title data."); },
                          [](const PlayFabError& e) {
                            logError("Failed to update completed difficulties in title data: ", e.GenerateErrorReport());
                          });
}

void PlayfabManager::showName() {
  if (Text* t = PlayerID.get()) t->text = playerName;
}

void PlayfabManager::inspect(Inspector& in) {
  in.field("LoggedIn", LoggedIn);
  in.field("newsURL", newsURL);
  in.field("Coins", Coins);
  in.field("ConnectionNeeded", ConnectionNeeded);
  in.field("connectedToInternet", connectedToInternet);
  in.field("PrefsReseted", PrefsReseted);
  in.field("Developer", Developer);
  in.field("Tester", Tester);
  in.field("HardCompletedBool", HardCompletedBool);
  in.field("ExtremeCompletedBool", ExtremeCompletedBool);
  in.field("RovedorCompletedBool", RovedorCompletedBool);
  in.field("TimedModeCompletedBool", TimedModeCompletedBool);
  in.field("playerName", playerName);
  in.field("deviceID", deviceID);
  in.field("Version", Version);
  in.field("PrefsCoins", PrefsCoins);
  in.field("DebugConsole", DebugConsole);
  in.field("DeveloperFeatures", DeveloperFeatures);
  in.field("AdditionalFeatures", AdditionalFeatures);
  in.field("InternetPrefab", InternetPrefab);
  in.field("NewsPanelPrefab", NewsPanelPrefab);
  in.field("MiniNewsPanelPrefab", MiniNewsPanelPrefab);
  in.field("HardBadge", HardBadge);
  in.field("ExtremeBadge", ExtremeBadge);
  in.field("RovedorBadge", RovedorBadge);
  in.field("TimedModeBadge", TimedModeBadge);
  in.field("Store", Store);
  in.field("PlayerToDis", PlayerToDis);
  in.field("VersionNum", VersionNum);
  in.field("PlayerID", PlayerID);
  in.field("CoinsText", CoinsText);
  // Only logs a sample name; playerName and the stored key stay as they are, though the world's
  // random generator moves on.
  in.op("GenerateRandomPlayerName", [this] { logInfo(GenerateRandomPlayerName()); });
}

}  // namespace lk
