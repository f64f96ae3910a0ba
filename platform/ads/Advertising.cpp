/*
 * Keeps the state of the advertising layer and builds the card that stands for an advertisement.
 * Requests change that state at once, while their outcomes are queued and delivered by a hook in
 * the input stage. A show needs an initialised layer, a loaded unit and no card on screen; it uses
 * up the load and puts up the card. The card counts itself down, and closing it comes back here to
 * remove it and report completion.
 */
#include "platform/ads/Advertising.h"

#include <cmath>

#include "platform/core/Object.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Layout.h"

namespace lk {

namespace {

const Vec4 kBlood{0.78f, 0.1f, 0.08f, 1.f};
const Vec4 kPale{0.86f, 0.84f, 0.8f, 1.f};

Text& cardText(World& w, const char* name, Object& parent, Vec2 anchor, Vec2 size, const std::string& text, float px,
               Vec4 colour) {
  RectTransform r(anchor, Vec2(0.f), size);
  // The centre pivot puts the middle of the text on the anchor.
  r.pivot = Vec2(0.5f);
  Text& t = addUiObject(w, name, parent, r).add<Text>(text, px);
  t.color = colour;
  return t;
}

}  // namespace

Advertising::Advertising(World& world) : world_(world) {
  world.addStageHook(Stage::Input, [this](float) {
    std::vector<std::function<void()>> now;
    // The queue is emptied before any call runs. A callback may queue more, by loading or showing
    // again, without disturbing this loop; those wait for the next run of the hook.
    now.swap(due_);
    for (auto& f : now) f();
  });
}

void Advertising::later(std::function<void()> call) { due_.push_back(std::move(call)); }

bool Advertising::showing() const { return card_.get() != nullptr; }

void Advertising::initialize(const std::string& gameId, bool testMode, std::function<void()> completed,
                             std::function<void(const std::string&)> failed) {
  // An empty id reports failure and leaves the layer's state as it was.
  if (gameId.empty()) {
    later([failed] {
      if (failed) failed("no game id");
    });
    return;
  }
  initialized_ = true;
  gameId_ = gameId;
  testMode_ = testMode;
  later([completed] {
    if (completed) completed();
  });
}

void Advertising::load(const std::string& unitId, AdsLoadListener listener) {
  ++loadRequests_;
  if (!initialized_ || unitId.empty()) {
    later([unitId, listener] {
      if (listener.failed) listener.failed(unitId, "the advertising layer is not initialised or the unit has no id");
    });
    return;
  }
  // The house card is always at hand.
  loaded_.insert(unitId);
  // Units are kept in a set, so loading one twice still allows a single show.
  later([unitId, listener] {
    if (listener.loaded) listener.loaded(unitId);
  });
}

void Advertising::show(const std::string& unitId, AdsShowListener listener) {
  ++showRequests_;
  // A refusal comes before the erase below, so a unit asked for while a card is up keeps its load.
  if (!initialized_ || !loaded_.count(unitId) || showing()) {
    later([unitId, listener] {
      if (listener.failed) listener.failed(unitId, "no advertisement is ready");
    });
    return;
  }
  loaded_.erase(unitId);  // one show per load
  ++shown_;
  World& w = world_;
  Object& root = w.create("AdCard");
  root.setPersistent(true);  // the caller's scene load goes on under it
  root.add<Canvas>().sortOrder = 1000;
  Object& back = addUiObject(w, "Backdrop", root, RectTransform::stretch());
  Image& plate = back.add<Image>(Vec4(0.02f, 0.f, 0.f, 1.f));
  plate.raycastTarget = true;  // nothing behind it is pressed
  addUiObject(w, "Blood", root, RectTransform::stretch()).add<Image>(Vec4(0.45f, 0.02f, 0.02f, 0.9f), Sprite::BloodSplatter);
  cardText(w, "Title", root, Vec2(0.5f, 0.38f), Vec2(1500.f, 220.f), "LOCKDOWN", 180.f, kBlood).bold = true;
  cardText(w, "Tagline", root, Vec2(0.5f, 0.52f), Vec2(1500.f, 70.f), "Five days. One way out.", 50.f, kPale);
  cardText(w, "Kind", root, Vec2(0.5f, 0.08f), Vec2(800.f, 40.f), "A word from the night shift", 28.f,
           Vec4(0.6f, 0.58f, 0.55f, 1.f));
  Text& countdown = cardText(w, "Countdown", root, Vec2(0.5f, 0.8f), Vec2(800.f, 60.f), "", 40.f, kPale);
  // Same anchor as the countdown: the button takes its place when the time is up.
  RectTransform br(Vec2(0.5f, 0.8f), Vec2(0.f), Vec2(340.f, 96.f));
  br.pivot = Vec2(0.5f);
  Object& close = addUiObject(w, "AdCloseButton", root, br);
  Button& button = close.add<Button>("CLOSE");
  button.labelSize = 40.f;
  close.setActive(false);
  AdCard& card = root.add<AdCard>();
  card.secondsLeft = countdownSeconds;
  card.unitId = unitId;
  card.listener = listener;
  card.closeButton = close.ref();
  card.countdownText = countdown.object().ref();
  Ref<AdCard> cardRef(&card);
  // The handler goes through a handle, so a press after the card is gone does nothing.
  button.onClick.add([cardRef] {
    if (AdCard* c = cardRef.get()) c->Close();
  });
  card_ = root.ref();
  later([unitId, listener] {
    if (listener.started) listener.started(unitId);
  });
}

void Advertising::cardClosed(const std::string& unitId, AdsShowListener listener) {
  if (Object* card = card_.get()) world_.destroy(*card);
  // Cleared before the outcome is queued, so the completed callback can already show another unit.
  card_ = ObjectRef();
  later([unitId, listener] {
    if (listener.completed) listener.completed(unitId);
  });
}

void AdCard::Update() {
  // Once the countdown has run out, the text and the button are left alone.
  if (closed || secondsLeft <= 0.f) return;
  secondsLeft -= world().time().unscaledDeltaTime;
  const bool ready = secondsLeft <= 0.f;
  if (Object* t = countdownText.get()) {
    // Rounded up, so 2.3 seconds left reads as 3 and the text does not show 0 while time remains.
    if (Text* text = t->get<Text>()) text->text = "You can close this in " + std::to_string(static_cast<int>(std::ceil(secondsLeft)));
    t->setActive(!ready);
  }
  if (Object* b = closeButton.get()) b->setActive(ready);
}

void AdCard::Close() {
  // The inspector can call this too, so the countdown is checked again here; the closed flag lets
  // completion be reported only once.
  if (closed || secondsLeft > 0.f) return;
  closed = true;
  world().service<Advertising>().cardClosed(unitId, listener);
}

void AdCard::inspect(Inspector& in) {
  in.field("secondsLeft", secondsLeft);
  in.field("unitId", unitId);
  in.op("Close", [this] { Close(); });
}

}  // namespace lk
