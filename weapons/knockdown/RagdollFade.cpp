/*
 * Ends a ragdoll's life: it lies for a time set by the stored difficulty, fades, and destroys its
 * own object. Awake first gives the ragdoll its own materials, Start begins the wait, and the flag
 * raised after it lets Update lower the alpha until the timer runs out. A second component gives
 * the bodies a single backward push at the start.
 */
#include "weapons/knockdown/RagdollFade.h"

#include <vector>

#include "platform/core/Inspector.h"
#include "platform/core/Object.h"
#include "platform/core/World.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "setup/StoredKeys.h"

namespace lk {

// The copies share the template's materials: each ragdoll takes its own before it fades.
void RagdollFade::takeOwn(std::shared_ptr<Material>& m) {
  if (!m) return;
  // Holds on to the old material, since m is about to point at the clone while the renderers are
  // still matched against the old one. A material listed twice is cloned twice, but the second
  // pass finds no renderer left to switch.
  const std::shared_ptr<Material> shared = m;
  m = shared->clone();
  std::vector<MeshRenderer*> renderers;
  object().getAllInChildren<MeshRenderer>(renderers, true);
  for (MeshRenderer* r : renderers)
    for (auto& used : r->materials)
      if (used == shared) used = m;
  std::vector<SkinnedMeshRenderer*> skins;
  object().getAllInChildren<SkinnedMeshRenderer>(skins, true);
  for (SkinnedMeshRenderer* r : skins)
    for (auto& used : r->materials)
      if (used == shared) used = m;
}

void RagdollFade::Awake() {
  takeOwn(ragdollTexture);
  for (auto& m : parts) takeOwn(m);
  if (Hair)
    if (auto* r = Hair->get<MeshRenderer>()) r->uniqueMaterial();
}

void RagdollFade::Start() { startSequence("Fade", Fade()); }

// Values outside 0 to 5 give -1, which Fade takes as no wait, so the fade starts at once.
float RagdollFade::waitFor(int diffData) {
  switch (diffData) {
    case 0: case 1: case 5: return 60.f;
    case 2: return 30.f;
    case 3: return 15.f;
    case 4: return 7.f;
    default: return -1.f;
  }
}

Sequence RagdollFade::Fade() {
  transparent_ = Shader::find("Transparent");
  const float seconds = waitFor(keys::DiffData.get());
  if (seconds >= 0.f) co_await wait(seconds);
  ragdollFade = true;
}

void RagdollFade::fadeAlpha(Material* m, float by) {
  if (!m) return;
  Vec4 c = m->color();
  c.a -= by;
  m->setColor(c);
}

void RagdollFade::Update() {
  if (ragdollFade) {
    const float dt = world().time().deltaTime;
    // Counts down only while fading. 5 s at 0.2 alpha per second takes off 1, so an opaque body
    // reaches zero just as the ragdoll goes; change one number and the other must follow.
    timerCount -= dt;
    if (!Mom)
      for (ObjectRef* o : {&Bat, &Eyes, &Tand, &leg1Texture, &leg2Texture})
        if (*o) (*o)->setActive(false);
    if (rend && transparent_)
      if (Material* m = rend->material()) m->setShader(transparent_);
    const auto fade = [&](Material* m) {
      if (!m) return;
      if (transparent_) m->setShader(transparent_);
      fadeAlpha(m, kAlphaPerSecond * dt);
    };
    fade(ragdollTexture.get());
    for (const auto& m : parts) fade(m.get());
    if (!Mom && Hair)
      if (auto* r = Hair->get<MeshRenderer>()) fadeAlpha(r->material(), kAlphaPerSecond * dt);
  }
  if (timerCount < 0.f) {
    ragdollFade = false;
    world().destroy(object());
  }
}

void RagdollFade::inspect(Inspector& in) {
  in.field("ragdollFade", ragdollFade);
  in.field("Mom", Mom);
  in.field("rend", rend);
  in.field("Hair", Hair);
  in.field("leg1Texture", leg1Texture);
  in.field("leg2Texture", leg2Texture);
  in.field("Eyes", Eyes);
  in.field("Tand", Tand);
  in.field("Bat", Bat);
  in.field("timerCount", timerCount);
}

void RagdollKick::Start() {
  std::vector<Rigidbody*> bodies;
  object().getAllInChildren<Rigidbody>(bodies, false);
  const Vec3 back = -transform().forward();
  for (Rigidbody* b : bodies) {
    // The upper body more than the feet, so that it topples rather than slides.
    const float up = b->transform().position().y - transform().position().y;
    // Height above the root over 1.5 m, held between 0 and 1. At the default speed a part 0.75 m
    // up gets 1.25 m/s, one at 1.5 m or more the full 2.5, and one level with the root or below it
    // none.
    b->setVelocity(back * speed * std::min(1.f, std::max(0.f, up) / 1.5f));
  }
}

void RagdollKick::inspect(Inspector& in) { in.field("speed", speed); }

}  // namespace lk
