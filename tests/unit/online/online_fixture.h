// The real menu scene against a local title and webhook: the settings point at them, the
// device has a network and a fixed machine id, and each visit to the menu runs until every
// answer is in.
#pragma once

#include <regex>
#include <string>

#include "online/account/PlayfabManager.h"
#include "platform/core/Log.h"
#include "platform/net/HttpClient.h"
#include "platform/playfab/PlayFabClient.h"
#include "platform/system/Settings.h"
#include "platform/system/System.h"
#include "setup/StoredKeys.h"
#include "tests/support/FakeOnline.h"
#include "tests/support/Pump.h"
#include "tests/unit/menus/menu_fixture.h"

namespace lk {

struct OnlineMenu : MenuFixture {
  fake::PlayFabServer title;
  fake::WebhookServer webhook;
  bool network = true;
  static constexpr const char* kMachine = "machine-0001";

  OnlineMenu() {
    keys::installKeyTypes();
    Log::clear();
    Settings s;
    s.titleId = title.titleId();
    s.serviceAddress = title.address();
    s.webhookUrl = webhook.url();
    Settings::setCurrent(s);
    System& system = w.service<System>();
    system.machineId = [] { return std::string(kMachine); };
    system.reachability = [this] { return network; };
    w.service<PlayFabClient>().configure(s.titleId, s.serviceAddress);
  }
  ~OnlineMenu() { Settings::setCurrent(Settings{}); }

  // The custom id this device logs in with.
  static std::string device() { return System::hashedId(kMachine); }
  fake::Player& me() { return title.player(device()); }

  // A visit to the menu, past its intro (the buttons awake) and until the login and everything
  // after it has answered.
  void visit() {
    w.registerScene(kMenuScene, buildMenuScene);
    w.registerScene(kGameScene, [](World& g) { g.create("GameStandIn"); });
    w.loadScene(kMenuScene);
    w.applyPendingSceneLoad();
    run(w, 2.1f);
    settle();
  }
  // Frames until no request is out (and a few more, for what the answers start).
  void settle() {
    HttpClient& http = w.service<HttpClient>();
    for (int quiet = 0; quiet < 90;) {
      ASSERT_TRUE(pumpUntil(w, [&] { return http.pending() == 0; }));
      w.step(kFrame);
      quiet = http.pending() == 0 ? quiet + 1 : 0;
    }
  }
  PlayfabManager& account() { return component<PlayfabManager>("Playfab"); }
  std::string shown(const std::string& label) { return component<Text>(label).text; }
  static bool logged(const std::string& text) { return Log::contains(text); }
};

}  // namespace lk
