/*
 * Each frame, matches the drawn syringe on the held gun to the shell count of the controller's
 * SyringeGun.
 */
#include "weapons/syringe/SyringeCheck.h"

#include "platform/core/Inspector.h"
#include "platform/core/Object.h"
#include "platform/core/World.h"
#include "platform/render/MeshRenderer.h"
#include "weapons/syringe/SyringeGun.h"

namespace lk {

void SyringeCheck::Start() {
  if (Object* gc = world().find("GameController")) gun = gc->get<SyringeGun>();
}

void SyringeCheck::Update() {
  // Another count, or no gun, leaves the renderers as they were.
  if (!gun || (gun->bulletsLeft != 0 && gun->bulletsLeft != 1)) return;
  const bool loaded = gun->bulletsLeft == 1;
  int n = 0;
  for (Transform* c : transform().children()) {
    // Lets children 0 and 1 through and stops at the third.
    if (n++ == 2) break;
    if (MeshRenderer* r = c->object().get<MeshRenderer>()) r->setEnabled(loaded);
  }
}

void SyringeCheck::inspect(Inspector& in) { in.field("gun", gun); }

}  // namespace lk
