#include "online/account/AccountBuilder.h"

#include "menus/main/CloseNews.h"
#include "menus/style/MenuStyle.h"
#include "online/StoreModel.h"
#include "online/account/PlayfabManager.h"
#include "online/report/PFD.h"
#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/core/World.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Layout.h"

namespace lk {

namespace {

// A news panel's template: a first child (the plate, or the short panel's accent), then the
// title (second child) and the body (third), then its buttons. The account copies it when news
// arrives. The outdated-version panel fills the screen; the short news is a box.
Object& newsTemplate(World& w, const char* name, Object& parent, bool shortNews) {
  Object* root;
  if (shortNews) {
    root = &menu::frame(w, name, parent, Vec2(0.5f, 0.5f), Vec2(1200.f, 560.f));
    root->add<CanvasGroup>(1.f);
    addUiObject(w, "Accent", *root, RectTransform(Vec2(0.f, 0.f), Vec2(0.f), Vec2(1200.f, 10.f))).add<Image>(menu::kBlood);
  } else {
    root = &menu::panel(w, name, parent);
    if (Object* plate = root->child("Plate")) plate->get<Image>()->color.a = 0.97f;
  }
  Object& p = *root;
  const float titleY = shortNews ? 0.2f : 0.3f, bodyY = shortNews ? 0.5f : 0.5f, buttonsY = shortNews ? 0.82f : 0.75f;
  Text& title = menu::label(w, "Title", p, menu::centredAt(Vec2(0.5f, titleY), Vec2(1100.f, 110.f)), "",
                            shortNews ? 56.f : 72.f, menu::kBlood);
  title.bold = true;
  menu::label(w, "Body", p, menu::centredAt(Vec2(0.5f, bodyY), Vec2(1050.f, 240.f)), "", 40.f, menu::kPale);
  p.add<CloseNews>();
  menu::button(w, "CloseButton", p, Vec2(shortNews ? 0.3f : 0.5f, buttonsY), Vec2(320.f, 90.f), "CLOSE", 38.f);
  if (shortNews) menu::button(w, "LinkButton", p, Vec2(0.7f, buttonsY), Vec2(320.f, 90.f), "READ MORE", 38.f);
  p.setActive(false);
  return p;
}

// A small round mark beside the name for a completed difficulty.
Object& badge(World& w, const char* name, Object& parent, float x, const char* letter, Vec4 colour) {
  Object& b = addUiObject(w, name, parent, RectTransform(Vec2(0.f, 0.f), Vec2(x, 36.f), Vec2(52.f, 52.f)));
  b.add<Image>(colour, Sprite::Circle);
  menu::label(w, "Letter", b, RectTransform::stretch(), letter, 30.f, Vec4(0.05f, 0.05f, 0.05f, 1.f)).bold = true;
  b.setActive(false);
  return b;
}

}  // namespace

void buildAccount(World& w) {
  World::BuildScope build(w);
  Object* playfab = w.findPath("Playfab");
  Object* main = w.findPath("MainMenuInteface");
  if (!playfab || !main) {
    logError("The menu has no \"Playfab\" object or main panel: the account stays out");
    return;
  }
  PlayfabManager& account = playfab->add<PlayfabManager>();
  account.PlayerToDis = &playfab->add<PFD>();
  if (Object* store = w.findPath("Store")) account.Store = store->get<StoreModel>();

  // The name (pressed, it is copied), its badges, the balance and the version on the main panel.
  // The button first: its plate is drawn under the name.
  Object& idObject = addUiObject(w, "PlayerID", *main, RectTransform(Vec2(0.f, 0.f), Vec2(40.f, 30.f), Vec2(420.f, 64.f)));
  idObject.add<Button>();
  Text& id = idObject.add<Text>("", 40.f, TextAnchor::MiddleCenter, true);
  id.color = menu::kPale;
  account.PlayerID = &id;
  const Vec4 gold(0.86f, 0.68f, 0.22f, 1.f);
  account.HardBadge = badge(w, "HardBadge", *main, 480.f, "H", Vec4(0.72f, 0.72f, 0.75f, 1.f)).ref();
  account.ExtremeBadge = badge(w, "ExtremeBadge", *main, 540.f, "E", gold).ref();
  account.RovedorBadge = badge(w, "RovedorBadge", *main, 600.f, "R", menu::kBlood).ref();
  account.TimedModeBadge = badge(w, "TimedModeBadge", *main, 660.f, "T", Vec4(0.35f, 0.6f, 0.85f, 1.f)).ref();
  account.CoinsText = &menu::label(w, "CoinsText", *main, RectTransform(Vec2(1.f, 0.f), Vec2(-400.f, 30.f), Vec2(360.f, 70.f)),
                                   "0", 44.f, Vec4(0.86f, 0.68f, 0.22f, 1.f), TextAnchor::MiddleRight);
  account.VersionNum = &menu::label(w, "VersionNum", *main, RectTransform(Vec2(0.f, 1.f), Vec2(30.f, -60.f), Vec2(300.f, 44.f)),
                                    "", 26.f, menu::kDim, TextAnchor::MiddleLeft);
  Object& dev = menu::label(w, "DeveloperFeatures", *main, RectTransform(Vec2(0.f, 0.f), Vec2(44.f, 104.f), Vec2(200.f, 44.f)),
                            "DEVELOPER", 26.f, Vec4(0.4f, 0.85f, 0.5f, 1.f), TextAnchor::MiddleLeft).object();
  dev.setActive(false);
  account.DeveloperFeatures = dev.ref();
  Object& tester = menu::label(w, "AdditionalFeatures", *main, RectTransform(Vec2(0.f, 0.f), Vec2(250.f, 104.f), Vec2(200.f, 44.f)),
                               "TESTER", 26.f, Vec4(0.4f, 0.7f, 0.95f, 1.f), TextAnchor::MiddleLeft).object();
  tester.setActive(false);
  account.AdditionalFeatures = tester.ref();

  // Templates of the panels the account shows over the menu.
  account.NewsPanelPrefab = newsTemplate(w, "NewsPanel", *playfab, false).ref();
  account.MiniNewsPanelPrefab = newsTemplate(w, "MiniNewsPanel", *playfab, true).ref();
  Object& offline = menu::panel(w, "NoConnectionPanel", *playfab);
  menu::label(w, "Text", offline, menu::centredAt(Vec2(0.5f, 0.5f), Vec2(1300.f, 120.f)),
              "No connection. This needs the network.", 48.f, menu::kPale);
  offline.setActive(false);
  account.InternetPrefab = offline.ref();

  // The debug console opens only while this object is active: a developer account's.
  Object& console = w.create("DebugConsole");
  console.setActive(false);
  account.DebugConsole = console.ref();
}

}  // namespace lk
