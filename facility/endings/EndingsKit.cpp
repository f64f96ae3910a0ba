#include "facility/endings/EndingsKit.h"

#include <algorithm>
#include <cmath>

#include "effects/Fading.h"
#include "effects/PlayOnEnable.h"
#include "enemies/dorvah/DorvahFigure.h"
#include "enemies/grandpa/GrandpaFigure.h"
#include "enemies/pellira/PelliraFigure.h"
#include "facility/puzzles/PuzzlesManager.h"
#include "facility/endings/TempDoorEnding.h"
#include "platform/anim/Animation.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Object.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/SceneKit.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Layout.h"

namespace lk {

std::shared_ptr<Material> tinted(MaterialKind kind, const Vec4& color) {
  auto m = makeMaterial(kind);
  m->setColor(color);
  return m;
}

// The car around the train's floor, built in the train's own frame (x across, z along the
// track, the floor's top at y 0.1) so it arrives and leaves with it: painted sides with a
// band of windows, open where the platform's doors stand, a lit interior, head and tail lights.
// Returns the direction from the car towards the platform.
Vec3 buildTrainCar(World& world, Object& train, const std::vector<Object*>& platformDoors) {
  const float halfW = 1.5f, halfL = 30.f, floorTop = 0.1f, roof = 2.7f;
  const auto body = tinted(MaterialKind::Metal, Vec4(0.32f, 0.36f, 0.4f, 1.f));
  const auto stripe = tinted(MaterialKind::Metal, Vec4(0.55f, 0.08f, 0.06f, 1.f));
  auto glass = std::make_shared<Material>(Shader::find("Transparent"));
  glass->setColor(Vec4(0.05f, 0.07f, 0.08f, 0.45f));
  auto lit = makeMaterial(MaterialKind::Lamp);
  auto head = makeMaterial(MaterialKind::Lamp);
  head->setColor("_EmissionColor", Vec4(1.f, 0.95f, 0.8f, 1.f));
  auto tail = makeMaterial(MaterialKind::Lamp);
  tail->setColor("_EmissionColor", Vec4(1.f, 0.05f, 0.02f, 1.f));

  // Where the platform is (its side of the car) and where its doors stand along the car.
  float platformSide = -1.f;
  std::vector<float> doorsAt;
  for (Object* d : platformDoors) {
    const Vec3 local = train.transform().inverseTransformPoint(d->transform().position());
    platformSide = local.x < 0.f ? -1.f : 1.f;
    doorsAt.push_back(local.z);
  }
  std::sort(doorsAt.begin(), doorsAt.end());
  const float doorHalf = 1.1f;

  Object& car = world.create("Car", &train);
  // One side: runs of lower panel, window band and upper panel between the openings.
  auto side = [&](float x, bool withDoors) {
    std::vector<std::pair<float, float>> runs;
    float from = -halfL;
    if (withDoors)
      for (float z : doorsAt) {
        runs.push_back({from, z - doorHalf});
        from = z + doorHalf;
      }
    runs.push_back({from, halfL});
    for (auto [a, b] : runs) {
      if (b - a < 0.05f) continue;
      const float mid = (a + b) * 0.5f, len = b - a;
      addBox(world, &car, "Side", Vec3(x, floorTop + 0.45f, mid), Vec3(0.08f, 0.9f, len), body);
      addBox(world, &car, "Stripe", Vec3(x * 1.01f, floorTop + 0.95f, mid), Vec3(0.08f, 0.12f, len), stripe);
      addBox(world, &car, "Windows", Vec3(x, floorTop + 1.5f, mid), Vec3(0.03f, 1.0f, len), glass);
      addBox(world, &car, "Upper", Vec3(x, (floorTop + 2.0f + roof) * 0.5f, mid), Vec3(0.08f, roof - floorTop - 2.f, len), body);
      for (float z = a + 0.1f; z < b; z += 2.5f)
        addBox(world, &car, "Post", Vec3(x, floorTop + 1.5f, z), Vec3(0.1f, 1.0f, 0.12f), body);
    }
  };
  side(platformSide * halfW, true);
  side(-platformSide * halfW, false);
  addBox(world, &car, "Roof", Vec3(0.f, roof, 0.f), Vec3(2.f * halfW + 0.1f, 0.12f, 2.f * halfL), body);
  addBox(world, &car, "CeilingLight", Vec3(0.f, roof - 0.08f, 0.f), Vec3(0.3f, 0.03f, 2.f * halfL - 2.f), lit);
  for (float z : {-20.f, 0.f, 20.f})
    addPointLight(world, &car, "CarLight", Vec3(0.f, roof - 0.4f, z), Vec4(0.85f, 0.92f, 1.f, 1.f), 1.2f, 9.f);
  for (float end : {-1.f, 1.f}) {
    Object& wall = addBox(world, &car, end > 0 ? "Front" : "Back", Vec3(0.f, (floorTop + roof) * 0.5f, end * halfL),
                          Vec3(2.f * halfW, roof - floorTop, 0.1f), body);
    auto& lamp = end > 0 ? head : tail;
    for (float x : {-0.9f, 0.9f})
      addBox(world, &wall, end > 0 ? "Headlight" : "TailLight", Vec3(x, -0.6f, end * 0.06f), Vec3(0.3f, 0.18f, 0.03f), lamp);
  }
  addSpotLight(world, &car, "Headlights", Vec3(0.f, floorTop + 0.8f, halfL + 0.3f), Quat(1.f, 0.f, 0.f, 0.f),
               Vec4(1.f, 0.95f, 0.8f, 1.f), 3.f, 30.f, 40.f);
  return train.transform().right() * platformSide;
}

// The train escape's shot: from the platform's far end, the car pulls out past the camera and
// leaves the ones who stayed behind standing on the platform.
Object& buildTrainEscapeShot(World& world, const Transform& train, const Vec3& platform) {
  Object& holder = world.create("TrainEscapeCam");
  const Vec3 along = train.forward(), at = train.position();
  const Vec3 from = at + along * 27.f + platform * 3.3f + Vec3(0.f, 1.5f, 0.f);
  const Vec3 to = at + along * 25.f + platform * 3.6f + Vec3(0.f, 1.4f, 0.f);
  const Vec3 target = at - along * 6.f + platform * 1.f + Vec3(0.f, 1.1f, 0.f);
  Camera& cam = addCamera(world, &holder, "Camera", from, lookRotation(target - from), 55.f);
  cam.depth = 5.f;
  cam.object().add<Animation>().addClip(AnimationClip::move("", from, to, 10.f));
  holder.setActive(false);
  return holder;
}

// The door escape's shot: from the vestibule the camera creeps towards the main door as it
// rises on the night outside; the enemies that took part stand posed in front of it.
Object& buildDoorEscapeShot(World& world, Object* door) {
  Object& holder = world.create("DoorEscapeCam");
  const Vec3 doorAt = door ? door->transform().position() : Vec3(0.f, 1.2f, 0.f);
  const Vec3 inward = door ? door->transform().forward() : Vec3(0.f, 0.f, -1.f);  // the door faces in
  const Vec3 from = doorAt + inward * 9.5f + Vec3(0.f, 0.3f, 0.f);
  const Vec3 to = doorAt + inward * 5.5f + Vec3(0.f, 0.4f, 0.f);
  Camera& cam = addCamera(world, &holder, "Camera", from, lookRotation(doorAt - from), 55.f);
  cam.depth = 5.f;
  cam.object().add<Animation>().addClip(AnimationClip::move("", from, to, 9.f));
  if (door) {
    Animation& rise = door->add<Animation>();
    rise.playAutomatically = false;
    const Vec3 shut = door->transform().localPosition();
    rise.addClip("MainDoorOpen", AnimationClip::move("", shut, shut + Vec3(0.f, 2.7f, 0.f), 4.f));
    PlayOnEnable& open = holder.add<PlayOnEnable>();
    open.Target = &rise;
    open.Clip = "MainDoorOpen";
    // What the door opens on: wet ground under a cold moon.
    const Vec3 outside = doorAt - inward * 7.f;
    addBox(world, &holder, "Outside", Vec3(outside.x, -0.05f, outside.z), Vec3(14.f, 0.1f, 10.f), MaterialKind::Concrete);
    addPointLight(world, &holder, "Moonlight", outside + Vec3(0.f, 4.f, 0.f), Vec4(0.55f, 0.65f, 0.9f, 1.f), 1.6f, 14.f);
  }
  AudioSource& a = holder.add<AudioSource>(ClipLibrary::shared().clip("MusicAmbient"));
  a.loop = true;
  holder.setActive(false);
  return holder;
}

// The ambulance ending, a set of its own far from the building: the road away from the
// facility's gate at night. The ambulance drives off down it, the camera on its back doors
// looking back at the gate, where the enemies that took part stand in the gate's light.
void buildAmbulanceEnding(World& world, PuzzlesManager& pm) {
  const Vec3 gate(0.f, 0.f, -400.f);  // well away from the building; the road runs on north (-z)
  const Vec3 away(0.f, 0.f, -1.f);

  Object& map = world.create("AmbulanceEnding_Map");
  auto plain = [](const Vec4& c, MaterialKind kind = MaterialKind::Plain) { return tinted(kind, c); };
  const auto asphalt = plain(Vec4(0.09f, 0.09f, 0.1f, 1.f), MaterialKind::Concrete);
  const auto verge = plain(Vec4(0.07f, 0.09f, 0.06f, 1.f), MaterialKind::Concrete);
  const auto paint = plain(Vec4(0.75f, 0.75f, 0.7f, 1.f));
  const auto wall = plain(Vec4(0.3f, 0.29f, 0.27f, 1.f), MaterialKind::Concrete);
  const auto dark = plain(Vec4(0.02f, 0.025f, 0.02f, 1.f));
  addBox(world, &map, "Road", gate + away * 200.f + Vec3(0.f, -0.05f, 0.f), Vec3(8.f, 0.1f, 420.f), asphalt);
  for (float side : {-1.f, 1.f}) {
    addBox(world, &map, "Verge", gate + away * 200.f + Vec3(side * 34.f, -0.08f, 0.f), Vec3(60.f, 0.1f, 420.f), verge);
    // The perimeter wall either side of the gate, and pines along the road.
    addBox(world, &map, "Perimeter", gate + Vec3(side * 40.f, 1.5f, 0.5f), Vec3(72.f, 3.f, 0.5f), wall);
    addBox(world, &map, "GatePost", gate + Vec3(side * 4.6f, 2.f, 0.5f), Vec3(0.6f, 4.f, 0.6f), wall);
    for (int i = 0; i < 24; ++i) {
      const float along = 14.f + 16.f * static_cast<float>(i) + (i % 3) * 3.f;
      const float out = 8.f + static_cast<float>((i * 7) % 5) * 2.5f;
      Object& pine = world.create("Pine", &map);
      pine.transform().setPosition(gate + away * along + Vec3(side * out, 0.f, 0.f));
      addBox(world, &pine, "Trunk", Vec3(0.f, 1.5f, 0.f), Vec3(0.35f, 3.f, 0.35f), dark);
      for (int k = 0; k < 3; ++k) {
        const float w = 3.2f - 0.9f * static_cast<float>(k);
        addBox(world, &pine, "Crown", Vec3(0.f, 3.2f + 1.6f * static_cast<float>(k), 0.f), Vec3(w, 1.8f, w), dark);
      }
    }
  }
  for (int i = 0; i < 40; ++i)
    addBox(world, &map, "Line", gate + away * (6.f + 10.f * static_cast<float>(i)) + Vec3(0.f, 0.01f, 0.f),
           Vec3(0.15f, 0.02f, 3.f), paint);
  addCeilingLamp(world, &map, "GateLamp", gate + Vec3(-4.6f, 4.6f, 0.f), Vec4(1.f, 0.78f, 0.5f, 1.f), 4.f, 22.f);
  addPointLight(world, &map, "Moon", gate + away * 60.f + Vec3(20.f, 30.f, 0.f), Vec4(0.45f, 0.55f, 0.8f, 1.f), 1.6f, 140.f);

  // The ones left behind, at the gate, facing the road.
  const char* watchers[] = {"Dorvah_AmbulanceEnding", "Grandpa_AmbulanceEnding", "YsmeraMom_AmbulanceEnding"};
  ObjectRef* slots[] = {&pm.Dorvah_AmbulanceEnding, &pm.Grandpa_AmbulanceEnding, &pm.YsmeraMom_AmbulanceEnding};
  for (int i = 0; i < 3; ++i) {
    Object& w = world.create(watchers[i], &map);
    w.transform().setPosition(gate + Vec3(-2.f + 2.f * static_cast<float>(i), 0.f, 2.f));
    w.transform().setRotation(lookRotation(away));
    if (i == 0) buildDorvahFigure(world, w);
    else if (i == 1) buildGrandpaFigure(world, w);
    else buildPelliraFigure(world, w);
    w.setActive(false);
    *slots[i] = w;
  }
  map.setActive(false);
  pm.AmbulanceEnding_Map = map;

  // The ambulance on the road, the camera riding on its back doors.
  Object& ambulance = world.create("AmbulanceEnding_Ambulance");
  const Vec3 start = gate + away * 9.f, end = gate + away * 300.f;
  ambulance.transform().setPosition(start);
  ambulance.transform().setRotation(lookRotation(away));
  const auto white = plain(Vec4(0.85f, 0.85f, 0.82f, 1.f));
  const auto red = plain(Vec4(0.7f, 0.05f, 0.04f, 1.f));
  Object& body = world.create("Body", &ambulance);
  addBox(world, &body, "Box", Vec3(0.f, 1.5f, -0.6f), Vec3(2.1f, 2.2f, 4.f), white);
  addBox(world, &body, "Cab", Vec3(0.f, 1.1f, 2.1f), Vec3(2.f, 1.5f, 1.6f), white);
  addBox(world, &body, "Stripe", Vec3(0.f, 1.3f, -0.6f), Vec3(2.12f, 0.25f, 4.02f), red);
  for (float x : {-0.85f, 0.85f})
    for (float z : {-1.9f, 1.8f}) addBox(world, &body, "Wheel", Vec3(x, 0.4f, z), Vec3(0.3f, 0.8f, 0.8f), dark);
  auto tail = makeMaterial(MaterialKind::Lamp);
  tail->setColor("_EmissionColor", Vec4(1.2f, 0.05f, 0.02f, 1.f));
  for (float x : {-0.9f, 0.9f}) addBox(world, &body, "TailLight", Vec3(x, 0.9f, -2.61f), Vec3(0.2f, 0.3f, 0.02f), tail);
  auto beacon = makeMaterial(MaterialKind::Lamp);
  beacon->setColor("_EmissionColor", Vec4(0.2f, 0.4f, 1.6f, 1.f));
  addBox(world, &body, "Beacon", Vec3(0.f, 2.7f, 1.4f), Vec3(1.2f, 0.15f, 0.25f), beacon);
  addSpotLight(world, &body, "Headlights", Vec3(0.f, 1.f, 3.f), Quat(1.f, 0.f, 0.f, 0.f), Vec4(1.f, 0.95f, 0.8f, 1.f),
               3.f, 40.f, 50.f);
  addPointLight(world, &body, "TailGlow", Vec3(0.f, 0.9f, -3.f), Vec4(1.f, 0.1f, 0.05f, 1.f), 0.8f, 6.f);
  // Slow out of the gate, then away; the camera looks back over the roof at what is left.
  AnimationClip drive("Drive");
  drive.position("", 0.f, start).position("", 4.f, start + away * 12.f).position("", 18.f, end);
  ambulance.add<Animation>().addClip(std::move(drive));
  const Vec3 eye(0.f, 3.4f, -5.5f);
  const Vec3 lookAt = Vec3(0.f, 1.4f, -14.f);  // back towards the gate
  addCamera(world, &ambulance, "AmbulanceEndingCamera", eye, lookRotation(lookAt - eye), 55.f).depth = 6.f;
  ambulance.setActive(false);
  pm.AmbulanceEnding_Ambulance = ambulance;

  Object& canvas = world.create("AmbulanceEnding_Canvas");
  canvas.add<Canvas>().sortOrder = 21;
  addUiObject(world, "Line", canvas, RectTransform(Vec2(0.5f, 0.8f), Vec2(0.f), Vec2(1600.f, 120.f)))
      .add<Text>("You drove out into the night.", 70.f, TextAnchor::MiddleCenter, true)
      .color = Vec4(0.9f, 0.88f, 0.82f, 1.f);
  canvas.setActive(false);
  pm.AmbulanceEnding_Canvas = canvas;
  // Its timeline: black at 18 s, the menu at 20 s.
  Object& timeline = world.create("AmbulanceEnding_TimelineManager");
  TempDoorEnding& steps = timeline.add<TempDoorEnding>();
  if (pm.FadeScript) steps.BlackScreen = pm.FadeScript->BlackScreen;
  timeline.add<Animation>().addClip("AmbulanceTimeline", AnimationClip("AmbulanceTimeline")
                                                             .event(18.f, "FadeInBlackScreen")
                                                             .event(20.f, "GoToMenu")
                                                             .lengthAtLeast(20.f));
  timeline.setActive(false);
  pm.AmbulanceEnding_TimelineManager = timeline;
}

}  // namespace lk
