/*
 * Builds the knock-down's objects in two separate steps: an inactive ragdoll template from a list
 * of boxes, and the game controller's KillDorvah with four on-screen notices. A template is
 * assembled part by part, each joined to one already made, and then gets the components that kick
 * and fade its copies. Each notice is an animator whose clip events show and hide it, and its five
 * difficulty lines go into arrays that the game setup owns. The setup therefore has to be on the
 * controller before the notices are built.
 */
#include "weapons/knockdown/KnockDownKit.h"

#include <array>

#include "platform/anim/Animator.h"
#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/core/World.h"
#include "platform/physics/Joint.h"
#include "platform/physics/Physics.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/SceneKit.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Layout.h"
#include "setup/DaysManager.h"
#include "setup/LoadPrefs.h"
#include "weapons/knockdown/GoneNotice.h"
#include "weapons/knockdown/KillDorvah.h"
#include "weapons/knockdown/RagdollFade.h"

namespace lk {
namespace {

constexpr float kNoticeSeconds = 4.f;

std::shared_ptr<const AnimatorController> noticeController() {
  AnimatorController c;
  AnimationClip gone("Gone");
  // Only Gone carries events, so playing it once runs the whole showing: ShowNotice at 0 s and
  // HideNotice at 4 s.
  gone.event(0.f, "ShowNotice").event(kNoticeSeconds, "HideNotice");
  c.state("Idle", AnimationClip("Idle")).state("Gone", std::move(gone));
  return std::make_shared<const AnimatorController>(std::move(c));
}

// One notice: its title, and one line per difficulty of which the game setup shows one.
Animator& notice(World& world, Object& canvas, const char* name, float y, const char* title,
                 const char* pronoun, std::array<ObjectRef, 5>& gone, const char* goneName) {
  Object& o = addUiObject(world, name, canvas, RectTransform(Vec2(0.5f, y), Vec2(0.f), Vec2(1200.f, 110.f)));
  // Alpha 0 keeps the notice in the scene but unseen; GoneNotice gets this same group below.
  CanvasGroup& group = o.add<CanvasGroup>(0.f, false, false);
  Text& t = addUiObject(world, "Title", o, RectTransform(Vec2(0.5f, 0.f), Vec2(0.f, 10.f), Vec2(1200.f, 56.f)))
                .add<Text>(title, 48.f, TextAnchor::MiddleCenter, true);
  t.color = Vec4(0.85f, 0.8f, 0.7f, 1.f);
  static const char* kLevels[5] = {"Easy", "Normal", "Hard", "Extreme", "Impossible"};
  static const char* kBack[5] = {"in two minutes", "in a minute and a half", "in a minute", "in half a minute",
                                 "in fifteen seconds"};
  // The five lines share one place and start inactive, so no more than one should be switched on.
  // The index is the difficulty: with goneName DorvahGone, i = 2 makes DorvahGoneHard, which reads
  // "in a minute".
  for (int i = 0; i < 5; ++i) {
    Object& line = addUiObject(world, std::string(goneName) + kLevels[i], o,
                               RectTransform(Vec2(0.5f, 0.f), Vec2(0.f, 75.f), Vec2(1200.f, 40.f)));
    line.add<Text>(std::string(pronoun) + " will be back " + kBack[i] + ".", 32.f).color = Vec4(0.7f, 0.66f, 0.6f, 1.f);
    line.setActive(false);
    gone[static_cast<std::size_t>(i)] = line;
  }
  o.add<GoneNotice>().Group = &group;
  Animator& a = o.add<Animator>();
  a.setController(noticeController());
  return a;
}

}  // namespace

Object& buildRagdollTemplate(World& world, const std::string& name, const RagdollShape& shape) {
  World::BuildScope build(world);
  Object& root = world.create(name);
  root.setActive(false);
  const int debris = Layers::index("Debris");
  std::vector<Object*> parts;
  std::vector<Rigidbody*> bodies;
  for (const RagdollPart& p : shape.parts) {
    Object& part = world.create(p.name, &root);
    part.setLayer(debris);
    part.transform().setLocalPosition(p.center);
    part.transform().setLocalRotation(eulerDegrees(p.tilt.x, p.tilt.y, p.tilt.z));
    part.add<BoxCollider>().size = p.size;
    Rigidbody& rb = part.add<Rigidbody>();
    rb.mass = p.mass;
    rb.drag = 0.1f;
    rb.angularDrag = 0.6f;  // limbs settle instead of spinning about their joints
    addBox(world, &part, "Mesh", Vec3(0.f), p.size, shape.body);
    // A part can hang only from one listed before it, since bodies holds just the parts made so
    // far. Part 3 may name 0 to 2 as its parent; another index, such as -1 for the pelvis, leaves
    // it without a joint.
    if (p.parent >= 0 && p.parent < static_cast<int>(bodies.size())) {
      Joint& j = part.add<Joint>();
      j.connectedBody = bodies[static_cast<std::size_t>(p.parent)];
      // The joint is given in the figure's space but the anchor in the part's own, so the point
      // goes out through the root and back in through the part, whose position and tilt must be
      // set by now. An untilted part centred at height 1.0 with its joint at 1.2 gets an anchor
      // 0.2 above its centre.
      j.anchor = part.transform().inverseTransformPoint(root.transform().transformPoint(p.joint));
    }
    parts.push_back(&part);
    bodies.push_back(&rb);
  }
  RagdollFade& fade = root.add<RagdollFade>();
  fade.ragdollTexture = shape.body;
  if (!parts.empty())
    if (Object* mesh = parts.size() > 1 ? parts[1]->child("Mesh") : parts[0]->child("Mesh")) fade.rend = mesh->get<MeshRenderer>();
  // Pieces on the same part share one holder, and a piece with an index out of range is skipped.
  // The first holder is returned, or null if none was made. RagdollFade hides a single Eyes
  // object, so eyes that vanish together belong on one part.
  const auto pieces = [&](const std::vector<RagdollShape::Piece>& list, const char* group) -> Object* {
    if (list.empty()) return nullptr;
    Object* holder = nullptr;
    for (const RagdollShape::Piece& piece : list) {
      if (piece.part < 0 || piece.part >= static_cast<int>(parts.size())) continue;
      Object& on = *parts[static_cast<std::size_t>(piece.part)];
      Object* g = on.child(group);
      if (!g) g = &world.create(group, &on);
      if (!holder) holder = g;
      // A piece without a material takes the body's and so fades along with it.
      addBox(world, g, piece.name, piece.center, piece.size, piece.material ? piece.material : shape.body);
    }
    return holder;
  };
  fade.Eyes = pieces(shape.eyes, "Eyes");
  pieces(shape.props, "Props");
  root.add<RagdollKick>();
  return root;
}

void buildKnockDown(World& world) {
  World::BuildScope build(world);
  Object* gc = world.findPath("GameController");
  if (!gc) gc = &world.create("GameController");
  KillDorvah& kill = gc->add<KillDorvah>();
  LoadPrefs* setup = gc->get<LoadPrefs>();
  std::array<std::array<ObjectRef, 5>, 4> none;  // without a game setup the lines go unshown
  // The notices write their lines into the array through this reference, so the return type is
  // spelled out: a deduced one would be a copy.
  const auto gone = [&](std::array<ObjectRef, 5> LoadPrefs::*m, std::size_t i) -> std::array<ObjectRef, 5>& {
    return setup ? setup->*m : none[i];
  };
  Object& canvas = world.create("KnockDownNotices");
  canvas.add<Canvas>().sortOrder = 6;
  kill.DorvahText = &notice(world, canvas, "DorvahText", 0.22f, "She is down.", "She", gone(&LoadPrefs::DorvahGone, 0), "DorvahGone");
  kill.GrandpaText = &notice(world, canvas, "GrandpaText", 0.34f, "Grandpa is down.", "He", gone(&LoadPrefs::GrandpaGone, 1), "GrandpaGone");
  kill.YsmeraMomText = &notice(world, canvas, "YsmeraMomText", 0.46f, "Pellira is down.", "She", gone(&LoadPrefs::PelliraGone, 2), "PelliraGone");
  kill.NosText = &notice(world, canvas, "NosText", 0.58f, "Nosferatu is down.", "He", gone(&LoadPrefs::NosGone, 3), "NosGone");
  if (setup) setup->EnemiesKill = &kill;
  else logWarning("buildKnockDown: no game setup; build the game controller first");
  if (DaysManager* days = gc->get<DaysManager>()) days->KillEnemies = &kill;
}

}  // namespace lk
