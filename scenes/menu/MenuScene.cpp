#include "scenes/menu/MenuScene.h"

#include "platform/core/World.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Layout.h"

namespace lk {

namespace {

constexpr float kFadeSeconds = 2.f;

}  // namespace

void buildMenuScene(World& world) {
  World::BuildScope build(world);
  Object& canvas = world.create("Canvas");
  canvas.add<Canvas>();

  Object& background = addUiObject(world, "Background", canvas, RectTransform::stretch());
  background.add<Image>(Vec4(0.035f, 0.035f, 0.045f, 1.f)).raycastTarget = true;
  addUiObject(world, "Shade", canvas, RectTransform::stretch())
      .add<Image>(Vec4(0.f, 0.f, 0.f, 0.85f), Sprite::Vignette);

  Object& title = addUiObject(world, "Title", canvas, RectTransform(Vec2(0.5f, 0.38f), Vec2(0.f), Vec2(1400.f, 220.f)));
  Text& titleText = title.add<Text>("LOCKDOWN", 180.f, TextAnchor::MiddleCenter, true);
  titleText.color = Vec4(0.78f, 0.1f, 0.08f, 1.f);
  Object& tagline = addUiObject(world, "Tagline", canvas, RectTransform(Vec2(0.5f, 0.38f), Vec2(0.f, 150.f), Vec2(1400.f, 60.f)));
  tagline.add<Text>("Five days. One way out.", 40.f).color = Vec4(0.6f, 0.58f, 0.55f, 1.f);

  Object& play = addUiObject(world, "PlayButton", canvas, RectTransform(Vec2(0.5f, 0.72f), Vec2(0.f), Vec2(520.f, 140.f)));
  Button& playButton = play.add<Button>("PLAY");
  playButton.labelSize = 64.f;

  // Over everything, clear until Play; it never takes the pointer.
  Object& black = addUiObject(world, "BlackScreen", canvas, RectTransform::stretch());
  black.add<Image>(Vec4(0.f, 0.f, 0.f, 1.f));
  CanvasGroup& blackGroup = black.add<CanvasGroup>(0.f, false, false);

  Ref<CanvasGroup> fade(&blackGroup);
  Ref<Button> button(&playButton);
  playButton.onClick.add([&world, fade, button] {
    if (!fade || !button) return;
    button->interactable = false;  // one press starts one game
    world.service<Tween>().fadeAlpha(*fade, 1.f, kFadeSeconds, [&world] { world.loadScene(1); });
  });
}

}  // namespace lk
