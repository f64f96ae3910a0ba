/*
 * Supplies the Child's body and the animator controller that moves it. The body is loaded from its
 * file, or built from boxes when that yields no root, and the clips address its joints by path,
 * such as "Torso/ArmL". Both bodies therefore need the same joint names and nesting, and renaming
 * a joint means changing the clips, the box figure and the file together. Idle, walk and sprint
 * also have hand-made fallbacks, while the bite and the fall exist only as code.
 */
#include "enemies/child/ChildFigure.h"

#include "enemies/brain/FigureKit.h"
#include "platform/anim/Animator.h"
#include "platform/core/Object.h"
#include "platform/core/World.h"
#include "platform/render/Material.h"
#include "platform/render/SceneKit.h"

namespace lk {
namespace {

std::shared_ptr<Material> plain(Vec4 c) {
  auto m = makeMaterial(MaterialKind::Plain);
  m->setColor(c);
  return m;
}

// Builds on plain(), then sets the emission colour and turns on the emission keyword. Each call
// makes a new material, so parts meant to glow alike should share one result.
std::shared_ptr<Material> glowing(Vec4 c, Vec4 emission) {
  auto m = plain(c);
  m->setColor("_EmissionColor", emission);
  m->enableKeyword("_EMISSION");
  return m;
}

// One stride in three keys, with s going 1, -1, 1; the first and last poses are equal, so the loop
// closes without a jump. For period 0.8 and swing 22, LegL is at +22 degrees at 0 s, -22 at 0.4 s
// and +22 again at 0.8 s. Each arm swings against the leg on its own side at 0.6 of the angle,
// here 13.2, and keeps the 6 degree outward tilt the box figure gives it.
AnimationClip patter(const char* name, float period, float swing) {
  AnimationClip c(name);
  const float h = period * 0.5f;
  for (auto [t, s] : {std::pair{0.f, 1.f}, {h, -1.f}, {period, 1.f}}) {
    c.eulerAngles("LegL", t, Vec3(swing * s, 0.f, 0.f));
    c.eulerAngles("LegR", t, Vec3(-swing * s, 0.f, 0.f));
    c.eulerAngles("Torso/ArmL", t, Vec3(-swing * s * 0.6f, 0.f, -6.f));
    c.eulerAngles("Torso/ArmR", t, Vec3(swing * s * 0.6f, 0.f, 6.f));
    c.eulerAngles("Torso/Head", t, Vec3(0.f, 0.f, 6.f * s));  // the big head lolls as it goes
  }
  // The footfalls sit midway between the keys, as the legs pass each other: 0.2 s and 0.6 s for a
  // period of 0.8.
  c.event(h * 0.5f, "step").event(h * 1.5f, "step");
  return c.looping();
}

}  // namespace

std::shared_ptr<const AnimatorController> childFigureController(World& world) {
  // Its walk and rest come from its file; the bite and the fall (which turn the whole figure)
  // stay hand-made.
  const auto file = [&world](std::string_view name, AnimationClip fallback) {
    return figureClip(world, "child", name, std::move(fallback));
  };
  AnimatorController c;
  // The hand-made clips are built in any case and moved into file() as fallbacks, so they must not
  // be used after that.
  AnimationClip idle("idle");
  idle.eulerAngles("Torso/Head", 0.f, Vec3(0.f, 0.f, 10.f))
      .eulerAngles("Torso/Head", 1.5f, Vec3(4.f, 0.f, 16.f))
      .eulerAngles("Torso/Head", 3.f, Vec3(0.f, 0.f, 10.f))
      .looping();
  // The bite: it leaps at the throat, arms out, and drops back.
  AnimationClip bite("Child_Attack");
  bite.eulerAngles("Torso", 0.f, Vec3(0.f)).eulerAngles("Torso", 0.15f, Vec3(35.f, 0.f, 0.f)).eulerAngles("Torso", 0.8f, Vec3(0.f));
  for (const char* arm : {"Torso/ArmL", "Torso/ArmR"})
    bite.eulerAngles(arm, 0.f, Vec3(0.f)).eulerAngles(arm, 0.15f, Vec3(-120.f, 0.f, 0.f)).eulerAngles(arm, 0.8f, Vec3(0.f));
  // The empty path moves the figure itself, not the object it stands in. It is up and forward
  // within 0.15 s and takes until 0.8 s to come back to zero, so the bite leaves no offset behind.
  bite.position("", 0.f, Vec3(0.f)).position("", 0.15f, Vec3(0.f, 0.35f, 0.4f)).position("", 0.8f, Vec3(0.f));
  // Knocked down: it falls on its back and stays there.
  AnimationClip fall("stun");
  fall.eulerAngles("", 0.f, Vec3(0.f)).eulerAngles("", 0.4f, Vec3(-88.f, 0.f, 8.f));
  // Raises the figure as it tips over, so that its back does not sink into the floor: the box
  // gown's hem is 0.24 deep, and half of that is 0.12, just under this 0.13.
  fall.position("", 0.f, Vec3(0.f)).position("", 0.4f, Vec3(0.f, 0.13f, 0.f));
  fall.eulerAngles("Torso/Head", 0.4f, Vec3(0.f, 40.f, 0.f));
  c.state("Idle", file("idle", std::move(idle)))
      .state("Walk", file("walk", patter("walk", 0.8f, 22.f)))
      .state("Sprint", file("sprint", patter("sprint", 0.42f, 40.f)))
      .state("Child_Attack", std::move(bite))
      .state("Stun", std::move(fall));
  c.boolean("Attack", false).boolean("Jumpscare", false);
  c.fromAnyState("Stun").whenBool("Stun", true).fade(0.1f);
  // The clip does not loop, so the body rests in its last pose until the flag is cleared.
  c.transition("Stun", "Idle").whenBool("Stun", false).fade(0.4f);
  // The bite ends by its own time, not by a flag. The lists below leave out both Child_Attack and
  // Stun, so a movement cue cannot cut a bite short or lift a fallen body; a knock-down can still
  // interrupt a bite, as it applies from any state.
  c.transition("Child_Attack", "Idle").afterExitTime().fade(0.2f);
  for (const char* from : {"Walk", "Sprint"}) c.transition(from, "Idle").when("idle").fade(0.25f);
  for (const char* from : {"Idle", "Sprint"}) c.transition(from, "Walk").when("walk").fade(0.2f);
  for (const char* from : {"Idle", "Walk"}) c.transition(from, "Sprint").when("sprint").fade(0.15f);
  return std::make_shared<const AnimatorController>(std::move(c));
}

// About 1.05 m: short legs under a shapeless gown, thin arms, and a head half as wide again as
// a grown man's would be on that body.
namespace {

// The stand-in when its file cannot be read: boxes with the same joints.
Object& buildBoxFigure(World& world, Object& root) {
  Object& fig = world.create("ChildBody", &root);
  const auto skin = plain(Vec4(0.55f, 0.58f, 0.6f, 1.f));
  const auto gown = plain(Vec4(0.62f, 0.6f, 0.54f, 1.f));
  const auto stain = plain(Vec4(0.32f, 0.12f, 0.08f, 1.f));
  const auto hair = makeMaterial(MaterialKind::Dark);
  const auto hollow = plain(Vec4(0.02f, 0.02f, 0.02f, 1.f));
  // Makes an empty joint with its box hanging below it, so that turning the joint swings the limb
  // from its top end. It returns the joint by reference, so the caller can add a foot or tilt the
  // arm.
  auto limb = [&](Object& parent, const char* joint, Vec3 at, const char* part, Vec3 size,
                  const std::shared_ptr<Material>& m) -> Object& {
    Object& j = world.create(joint, &parent);
    j.transform().setLocalPosition(at);
    addBox(world, &j, part, Vec3(0.f, -size.y * 0.5f, 0.f), size, m);
    return j;
  };
  for (float side : {-1.f, 1.f}) {
    // The joint is at 0.4 and the shin is 0.4 long, so the leg ends exactly at the floor; the
    // foot's underside, 0.38 + 0.02 below the joint, meets the same level.
    Object& leg = limb(fig, side < 0 ? "LegL" : "LegR", Vec3(0.07f * side, 0.4f, 0.f), "Shin", Vec3(0.08f, 0.4f, 0.09f), skin);
    addBox(world, &leg, "Foot", Vec3(0.f, -0.38f, 0.04f), Vec3(0.08f, 0.04f, 0.14f), skin);
  }
  Object& torso = world.create("Torso", &fig);
  torso.transform().setLocalPosition(Vec3(0.f, 0.4f, 0.f));
  addBox(world, &torso, "Hem", Vec3(0.f, 0.07f, 0.f), Vec3(0.34f, 0.16f, 0.24f), gown);
  addBox(world, &torso, "Gown", Vec3(0.f, 0.25f, 0.f), Vec3(0.28f, 0.24f, 0.18f), gown);
  // The gown's front is at 0.09; centred at 0.091, the stain stands out by a few millimetres and
  // does not share its surface.
  addBox(world, &torso, "Stain", Vec3(0.03f, 0.22f, 0.091f), Vec3(0.14f, 0.18f, 0.005f), stain);
  for (float side : {-1.f, 1.f}) {
    Object& arm = limb(torso, side < 0 ? "ArmL" : "ArmR", Vec3(0.17f * side, 0.36f, 0.f), "Limb", Vec3(0.055f, 0.36f, 0.06f), skin);
    arm.transform().setLocalRotation(eulerDegrees(0.f, 0.f, 6.f * side));
  }
  Object& head = world.create("Head", &torso);
  head.transform().setLocalPosition(Vec3(0.f, 0.52f, 0.02f));
  addBox(world, &head, "Skull", Vec3(0.f, 0.f, 0.f), Vec3(0.26f, 0.28f, 0.26f), skin);
  addBox(world, &head, "Hair", Vec3(0.f, 0.1f, -0.02f), Vec3(0.28f, 0.11f, 0.28f), hair);
  addBox(world, &head, "HairBack", Vec3(0.f, -0.04f, -0.125f), Vec3(0.28f, 0.26f, 0.04f), hair);
  addBox(world, &head, "Fringe", Vec3(0.f, 0.06f, 0.128f), Vec3(0.26f, 0.07f, 0.02f), hair);
  // The face is layered outward from the skull's front at 0.13: the sockets reach 0.136 and the
  // pupils 0.139. Keep that order when moving a part, or the one behind will cover it.
  addBox(world, &head, "EyeL", Vec3(-0.06f, 0.f, 0.131f), Vec3(0.06f, 0.05f, 0.01f), hollow);
  addBox(world, &head, "EyeR", Vec3(0.06f, 0.f, 0.131f), Vec3(0.06f, 0.05f, 0.01f), hollow);
  const auto pupil = glowing(Vec4(0.9f, 0.9f, 0.7f, 1.f), Vec4(1.6f, 1.5f, 0.8f, 1.f));
  addBox(world, &head, "PupilL", Vec3(-0.06f, 0.f, 0.137f), Vec3(0.014f, 0.014f, 0.004f), pupil);
  addBox(world, &head, "PupilR", Vec3(0.06f, 0.f, 0.137f), Vec3(0.014f, 0.014f, 0.004f), pupil);
  addBox(world, &head, "Mouth", Vec3(0.f, -0.08f, 0.131f), Vec3(0.13f, 0.035f, 0.01f), hollow);
  addBox(world, &head, "Teeth", Vec3(0.f, -0.07f, 0.136f), Vec3(0.11f, 0.01f, 0.004f), plain(Vec4(0.85f, 0.82f, 0.7f, 1.f)));
  return fig;
}

}  // namespace

// The box figure takes the same name, "ChildBody", so callers need not know which of the two they
// received.
Object& buildChildFigure(World& world, Object& root) {
  FileFigure file = buildFileFigure(world, root, "child", "ChildBody");
  return file.root ? *file.root : buildBoxFigure(world, root);
}

}  // namespace lk
