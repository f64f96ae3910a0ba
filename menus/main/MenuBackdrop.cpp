/*
 * Assembles the menu's corridor out of boxes, ceiling lamps and one camera, then hands back
 * pointers to the enemy figures standing in it. The corridor runs along positive z with the top of
 * the floor at y = 0, and all of it except the camera hangs under the MenuBackdrop root. The
 * figures are created inactive under their own child object; the caller passes the returned
 * pointers on, and the options screen switches the figures on and off through them.
 */
#include "menus/main/MenuBackdrop.h"

#include "menus/main/MenuCameraDrift.h"
#include "platform/core/World.h"
#include "platform/render/LampFlicker.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/SceneKit.h"

namespace lk {

namespace {

constexpr float kLength = 34.f;  // metres of corridor ahead of the camera
constexpr float kWidth = 4.f;
constexpr float kHeight = 3.f;

// A standing silhouette: body, head and two glowing eyes, `height` metres tall.
Object& figure(World& w, Object& parent, const char* name, Vec3 feet, float height, float width, Vec4 eyes) {
  Object& f = w.create(name, &parent);
  f.transform().setPosition(feet);
  f.transform().setRotation(glm::angleAxis(glm::pi<float>(), Vec3(0.f, 1.f, 0.f)));  // facing the camera
  // The head takes 14% of the height and the body the rest, so the two together stay exactly as
  // tall as asked: at 2.1 m the head is 0.294 m and the body 1.806 m, centred at 0.903 m.
  const float head = height * 0.14f;
  addBox(w, &f, "Body", Vec3(0.f, (height - head) * 0.5f, 0.f), Vec3(width, height - head, width * 0.55f), MaterialKind::Dark);
  addBox(w, &f, "Head", Vec3(0.f, height - head * 0.5f, 0.f), Vec3(head * 0.8f, head, head * 0.85f), MaterialKind::Dark);
  // Both eyes share this material, and its black base colour leaves the emission to give them
  // their look.
  auto glow = makeMaterial(MaterialKind::Plain);
  glow->setColor(Vec4(0.f, 0.f, 0.f, 1.f));
  glow->setColor("_EmissionColor", eyes);
  glow->enableKeyword("_EMISSION");
  // The eyes sit on the local +z face, which the half turn above points at the camera. Their
  // centre at 0.44 of the head lies just beyond the face at 0.425, so they are not buried in the
  // head.
  for (float side : {-1.f, 1.f})
    addBox(w, &f, "Eye", Vec3(side * head * 0.18f, height - head * 0.45f, head * 0.44f), Vec3(head * 0.12f, head * 0.06f, 0.02f), glow);
  f.setActive(false);  // the options screen shows who takes part
  return f;
}

}  // namespace

MenuFigures buildMenuBackdrop(World& world) {
  RenderSettings& look = world.service<RenderSettings>();
  // Fog starts off, but its distances are set now because the Darker toggle flips just this flag.
  look.fog = false;
  look.fogStartDistance = -3.f;  // the game's darker look, previewed by the options screen
  look.fogEndDistance = 10.f;
  look.ambientLight = Vec4(0.03f, 0.032f, 0.04f, 1.f);

  Object& root = world.create("MenuBackdrop");
  // Centre of the long boxes: 34 / 2 - 2 = 15, so they span z = -2 to 32. That puts a metre of
  // corridor behind the camera at z = -1 and the end wall at the far edge.
  const float mid = kLength * 0.5f - 2.f;
  addBox(world, &root, "Floor", Vec3(0.f, -0.05f, mid), Vec3(kWidth, 0.1f, kLength), MaterialKind::Concrete);
  addBox(world, &root, "Ceiling", Vec3(0.f, kHeight + 0.05f, mid), Vec3(kWidth, 0.1f, kLength), MaterialKind::Concrete);
  for (float side : {-1.f, 1.f})
    addBox(world, &root, "Wall", Vec3(side * (kWidth * 0.5f + 0.05f), kHeight * 0.5f, mid), Vec3(0.1f, kHeight, kLength),
           MaterialKind::PaintedWall);
  addBox(world, &root, "EndWall", Vec3(0.f, kHeight * 0.5f, kLength - 2.f), Vec3(kWidth, kHeight, 0.1f), MaterialKind::Metal);
  // A pipe run along the left wall and a few crates: enough to read as the facility.
  addBox(world, &root, "Pipe", Vec3(-kWidth * 0.5f + 0.2f, kHeight - 0.35f, mid), Vec3(0.16f, 0.16f, kLength), MaterialKind::Metal);
  addBox(world, &root, "Crate", Vec3(1.3f, 0.4f, 5.5f), Vec3(0.8f, 0.8f, 0.8f), MaterialKind::Wood);
  // Rests on the crate before it: 1.1 - 0.3 = 0.8, that crate's top.
  addBox(world, &root, "Crate", Vec3(1.35f, 1.1f, 5.6f), Vec3(0.6f, 0.6f, 0.6f), MaterialKind::Wood);
  addBox(world, &root, "Crate", Vec3(-1.4f, 0.35f, 17.f), Vec3(0.7f, 0.7f, 0.9f), MaterialKind::Wood);
  for (int i = 0; i < 5; ++i) {
    // Lamps hang at z = 2, 8.5, 15, 21.5 and 28; the second and fourth flicker.
    const float z = 2.f + 6.5f * static_cast<float>(i);
    Object& lamp = addCeilingLamp(world, &root, "Lamp", Vec3(0.f, kHeight, z), Vec4(1.f, 0.82f, 0.6f, 1.f), 1.4f, 7.f);
    if (i % 2 == 1) lamp.add<LampFlicker>();
  }

  // Turned 16 degrees towards the left wall, which moves the figures to the right of the view,
  // clear of the options on the left.
  Camera& cam = addCamera(world, nullptr, "MenuCamera", Vec3(0.f, 1.6f, -1.f),
                         glm::angleAxis(glm::radians(-16.f), Vec3(0.f, 1.f, 0.f)), 62.f);
  cam.backgroundColor = Vec4(0.01f, 0.01f, 0.012f, 1.f);
  cam.object().add<MenuCameraDrift>();

  MenuFigures out;
  Object& figures = world.create("Figures", &root);
  out.Dorvah = &figure(world, figures, "DorvahFigure", Vec3(0.4f, 0.f, 8.f), 2.1f, 0.7f, Vec4(2.4f, 2.1f, 1.4f, 1.f));
  out.Grandpa = &figure(world, figures, "GrandpaFigure", Vec3(1.5f, 0.f, 5.5f), 1.75f, 0.62f, Vec4(2.6f, 0.3f, 0.2f, 1.f));
  out.YsmeraMom = &figure(world, figures, "YsmeraMomFigure", Vec3(1.0f, 0.f, 12.f), 1.9f, 0.5f, Vec4(2.2f, 0.5f, 1.6f, 1.f));
  out.YsmeraChild = &figure(world, figures, "YsmeraChildFigure", Vec3(1.1f, 0.f, 3.5f), 1.1f, 0.4f, Vec4(2.4f, 2.4f, 0.6f, 1.f));
  out.Ysmera = &figure(world, figures, "YsmeraFigure", Vec3(1.6f, 0.f, 9.f), 1.8f, 0.45f, Vec4(1.2f, 2.2f, 2.6f, 1.f));
  // Empty markers, not figures: the ghost is moved between their positions. The first matches
  // where its figure is built.
  const Vec3 places[3] = {Vec3(1.6f, 0.f, 9.f), Vec3(-0.2f, 0.f, 15.f), Vec3(1.2f, 0.f, 20.f)};
  for (int i = 0; i < 3; ++i) {
    out.Trans[i] = &world.create("Trans" + std::to_string(i + 1), &figures);
    out.Trans[i]->transform().setPosition(places[i]);
  }
  return out;
}

}  // namespace lk
