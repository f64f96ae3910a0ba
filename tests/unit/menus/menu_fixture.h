// The real menu scene on an in-memory store, with a stand-in game scene to load.
#pragma once

#include <string>

#include "platform/core/Object.h"
#include "platform/core/World.h"
#include "platform/prefs/Prefs.h"
#include "platform/ui/Layout.h"
#include "platform/ui/Ui.h"
#include "scenes/Scenes.h"
#include "tests/unit/test_frames.h"

namespace lk {

struct MenuFixture {
  Prefs prefs;
  World w;

  MenuFixture() { Prefs::setCurrent(&prefs); }
  ~MenuFixture() { Prefs::setCurrent(nullptr); }

  // Opens the menu on what the store holds now; the buttons wake after the intro.
  void open() {
    w.registerScene(kMenuScene, buildMenuScene);
    w.registerScene(kGameScene, [](World& g) { g.create("GameStandIn"); });
    w.loadScene(kMenuScene);
    w.applyPendingSceneLoad();
    run(w, 2.1f);
  }
  bool press(const std::string& name) {
    std::string error;
    const bool ok = Ui::press(w, name, &error);
    if (!ok) ADD_FAILURE() << error;
    return ok;
  }
  bool showing(const std::string& name) const {
    Object* o = w.findPath(name);
    return o && o->activeInHierarchy();
  }
  float alpha(const std::string& name) const { return w.findPath(name)->get<CanvasGroup>()->alpha; }
  template <typename T>
  T& component(const std::string& path) const {
    return *w.findPath(path)->get<T>();
  }
};

}  // namespace lk
