// The six enemies as designs: one shared body plan (skeleton, limbs, skull with sockets and
// eyes) set per figure, then what makes each its own: hair, cloth, hump, claws, the gun's
// grip, and the way it moves.
#include <algorithm>
#include <cmath>

#include "tools/sculpt/Sculpt.h"

namespace lk::sculpt {
namespace {

constexpr float kPi = 3.14159265358979f;

// The bones every figure has, by index.
enum B { Pelvis, LegL, ShinL, FootL, LegR, ShinR, FootR, Torso, Head, Jaw, ArmL, ForearmL, HandL, ArmR, ForearmR, HandR };

// Groups, in the order of each figure's materials.
enum G { Skin = 0, Eyes = 1, Hair = 2, Cloth = 3, Pupils = 4 };

struct Plan {
  float hipY = 1.f, hipHalf = 0.1f, legLen = 1.f;
  Vec3 torsoAt{0.f, 1.12f, 0.f};
  float stoop = 14.f, torsoLen = 0.72f;
  float chestX = 0.15f, chestZ = 0.1f, waist = 0.09f;
  Vec3 headAt{0.f, 0.84f, 0.06f};  // in the torso's space
  Vec3 headRot{0.f};
  Vec3 skull{0.095f, 0.125f, 0.11f};
  Vec3 shoulderAt{0.24f, 0.68f, 0.f};  // the right one, in the torso's space
  Vec3 armRotL{0.f};                  // the left arm's rest turn; the right one mirrors it
  float upperArm = 0.42f, forearm = 0.38f, finger = 0.1f;
  float thigh = 0.07f, shin = 0.045f, arm = 0.042f, neck = 0.045f;
  float footLen = 0.2f;
  Vec3 eyeGlow{2.6f, 2.2f, 1.4f};
  float eyeSize = 0.016f;
};

Vec3 mirrorRot(const Vec3& r) { return {r.x, -r.y, -r.z}; }

struct Rig {
  FigureDesign& d;
  Plan p;

  void bone(const char* name, int parent, Vec3 at, Vec3 rot = Vec3(0.f)) { d.bones.push_back({name, parent, at, rot}); }
  Shape& capsule(int b, Vec3 a, Vec3 e, float ra, float rb, int group = Skin, float blend = 0.03f) {
    Shape s;
    s.kind = Shape::Kind::Capsule;
    s.bone = b;
    s.group = group;
    s.a = a;
    s.b = e;
    s.ra = ra;
    s.rb = rb;
    s.blend = blend;
    d.shapes.push_back(s);
    return d.shapes.back();
  }
  Shape& ellipsoid(int b, Vec3 c, Vec3 radii, int group = Skin, float blend = 0.03f, bool carve = false) {
    Shape s;
    s.kind = Shape::Kind::Ellipsoid;
    s.bone = b;
    s.group = group;
    s.a = c;
    s.radii = radii;
    s.blend = blend;
    s.carve = carve;
    d.shapes.push_back(s);
    return d.shapes.back();
  }

  static Vec3 jawAt() { return {0.f, -0.035f, 0.025f}; }
  Vec3 mouth() const { return {0.f, -0.014f, p.skull.z * 0.84f}; }  // in the jaw's space
  // The mouth on the skin's painting: its centre (u, v) and half extents.
  Vec4 mouthOnSkin() const {
    const Vec3 at = restPoint(d, Jaw, mouth());
    const float around = std::max(0.05f, std::hypot(at.x, at.z));
    return {0.5f + std::atan2(at.x, at.z) / (2.f * kPi), at.y / d.height, 0.032f / (2.f * kPi * around), 0.012f / d.height};
  }

  void build() {
    const float knee = p.legLen * 0.5f, ankle = p.legLen * 0.5f - 0.07f;
    bone("Pelvis", -1, Vec3(0.f, p.hipY + 0.02f, 0.f));
    for (int side : {-1, 1}) {
      const int leg = side < 0 ? LegL : LegR;
      bone(side < 0 ? "LegL" : "LegR", -1, Vec3(p.hipHalf * static_cast<float>(side), p.hipY, 0.f));
      bone(side < 0 ? "ShinL" : "ShinR", leg, Vec3(0.f, -knee, 0.01f));
      bone(side < 0 ? "FootL" : "FootR", leg + 1, Vec3(0.f, -ankle, -0.01f));
    }
    bone("Torso", -1, p.torsoAt, Vec3(p.stoop, 0.f, 0.f));
    bone("Head", Torso, p.headAt, p.headRot);
    bone("Jaw", Head, jawAt());
    for (int side : {-1, 1}) {
      const int arm = side < 0 ? ArmL : ArmR;
      const Vec3 at(p.shoulderAt.x * static_cast<float>(side), p.shoulderAt.y, p.shoulderAt.z);
      bone(side < 0 ? "ArmL" : "ArmR", Torso, at, side < 0 ? p.armRotL : mirrorRot(p.armRotL));
      bone(side < 0 ? "ForearmL" : "ForearmR", arm, Vec3(0.f, -p.upperArm, 0.f));
      bone(side < 0 ? "HandL" : "HandR", arm + 1, Vec3(0.f, -p.forearm, 0.f));
    }

    // Hips, legs and feet.
    ellipsoid(Pelvis, Vec3(0.f, -0.02f, 0.f), Vec3(p.hipHalf + 0.07f, 0.11f, 0.1f));
    for (int side : {-1, 1}) {
      const int leg = side < 0 ? LegL : LegR;
      capsule(leg, Vec3(0.f), Vec3(0.f, -knee, 0.01f), p.thigh, p.shin * 1.15f);
      capsule(leg + 1, Vec3(0.f), Vec3(0.f, -ankle, -0.01f), p.shin * 1.1f, p.shin * 0.7f, Skin, 0.02f);
      ellipsoid(leg + 1, Vec3(0.f, -0.02f, -0.035f), Vec3(p.shin * 0.9f, p.shin * 1.2f, p.shin * 0.8f), Skin, 0.03f);  // the knee cap's hollow behind
      capsule(leg + 2, Vec3(0.f, -0.02f, -0.03f), Vec3(0.f, -0.045f, p.footLen), 0.035f, 0.026f, Skin, 0.03f);
    }
    // Torso: a narrow waist under a rib cage, the shoulders' bar and the neck.
    capsule(Torso, Vec3(0.f, 0.f, 0.f), Vec3(0.f, p.torsoLen * 0.45f, 0.f), p.waist, p.waist * 1.05f, Skin, 0.06f);
    ellipsoid(Torso, Vec3(0.f, p.torsoLen * 0.62f, 0.f), Vec3(p.chestX, p.torsoLen * 0.3f, p.chestZ), Skin, 0.06f);
    const Vec3 sh = p.shoulderAt;
    capsule(Torso, Vec3(-sh.x, sh.y, sh.z), Vec3(sh.x, sh.y, sh.z), 0.05f, 0.05f, Skin, 0.06f);
    capsule(Torso, Vec3(0.f, sh.y - 0.02f, sh.z), p.headAt - Vec3(0.f, 0.07f, 0.01f), p.neck * 1.2f, p.neck, Skin, 0.04f);
    // Skull, cheeks, brow, nose, jaw; sockets cut for the eyes.
    const Vec3 k = p.skull;
    ellipsoid(Head, Vec3(0.f, 0.015f, -0.01f), k, Skin, 0.03f);
    ellipsoid(Head, Vec3(0.f, 0.035f, k.z * 0.72f), Vec3(k.x * 0.9f, 0.02f, 0.03f), Skin, 0.02f);  // brow ridge
    for (int side : {-1, 1}) {
      const float s = static_cast<float>(side);
      ellipsoid(Head, Vec3(s * k.x * 0.62f, -0.025f, k.z * 0.62f), Vec3(0.025f, 0.02f, 0.03f), Skin, 0.02f);  // cheekbones
      ellipsoid(Head, Vec3(s * k.x * 0.4f, 0.012f, k.z * 0.86f), Vec3(0.024f, 0.02f, 0.03f), Skin, 0.012f, true);
      ellipsoid(Head, Vec3(s * k.x * 0.4f, 0.012f, k.z * 0.78f), Vec3(p.eyeSize), Eyes, 0.f);
      // A pinprick of a wet black pupil in the glow: the eye is a ball that stares, not a
      // cartoon's disc.
      ellipsoid(Head, Vec3(s * k.x * 0.4f, 0.012f, k.z * 0.78f + p.eyeSize * 0.86f), p.eyeSize * Vec3(0.26f, 0.3f, 0.2f), Pupils, 0.f);
    }
    capsule(Head, Vec3(0.f, 0.02f, k.z * 0.86f), Vec3(0.f, -0.03f, k.z * 1.02f), 0.008f, 0.016f, Skin, 0.015f);  // nose
    capsule(Jaw, Vec3(0.f, 0.f, 0.f), Vec3(0.f, -0.05f, k.z * 0.7f), 0.05f, 0.03f, Skin, 0.03f);
    ellipsoid(Jaw, mouth(), Vec3(0.034f, 0.009f, 0.034f), Skin, 0.008f, true);  // the mouth's slit, deep into the head
    // Below the slit the face is the jaw's, so the mouth gapes when it drops.
    Claim lips;
    lips.from = Head;
    lips.to = Jaw;
    lips.group = Skin;
    lips.at = jawAt() + mouth() - Vec3(0.f, 0.f, k.z * 0.6f);
    d.claims.push_back(lips);
    // Arms, hands and long fingers.
    for (int side : {-1, 1}) {
      const int arm = side < 0 ? ArmL : ArmR;
      const float s = static_cast<float>(side);
      capsule(arm, Vec3(0.f), Vec3(0.f, -p.upperArm, 0.f), p.arm, p.arm * 0.75f, Skin, 0.03f);
      capsule(arm + 1, Vec3(0.f), Vec3(0.f, -p.forearm, 0.f), p.arm * 0.8f, p.arm * 0.55f, Skin, 0.02f);
      ellipsoid(arm + 2, Vec3(0.f, -0.045f, 0.f), Vec3(0.02f, 0.045f, 0.035f), Skin, 0.02f);
      for (int f = 0; f < 4; ++f) {
        const float z = -0.024f + 0.016f * static_cast<float>(f);
        const float len = p.finger * (f == 1 || f == 2 ? 1.f : 0.85f);
        capsule(arm + 2, Vec3(0.f, -0.075f, z), Vec3(0.f, -0.075f - len, z * 1.5f + 0.01f), 0.008f, 0.005f, Skin, 0.01f);
      }
      capsule(arm + 2, Vec3(0.f, -0.04f, 0.03f), Vec3(-s * 0.01f, -0.09f, 0.06f), 0.009f, 0.006f, Skin, 0.01f);  // thumb
    }
  }
};

// --- clips

struct Clip {
  ClipDesign c;
  explicit Clip(const char* name, bool loop = false) {
    c.name = name;
    c.loop = loop;
  }
  Track& track(int bone) {
    for (Track& t : c.tracks)
      if (t.bone == bone) return t;
    c.tracks.push_back({bone, {}, {}});
    return c.tracks.back();
  }
  Clip& rot(int bone, float t, Vec3 deg) {
    track(bone).rotation.push_back({t, deg});
    return *this;
  }
  Clip& pos(int bone, float t, Vec3 p) {
    track(bone).position.push_back({t, p});
    return *this;
  }
  Clip& event(float t, const char* op) {
    c.events.emplace_back(t, op);
    return *this;
  }
};

// A stride: legs swing, knees fold as each leg passes under, arms swing against the legs,
// the body rises between steps. Steps land at a quarter and three quarters of the period.
ClipDesign stride(const Plan& p, const char* name, float period, float swing, float armSwing, float torsoPitch,
                  float sway, bool steps, float bob = 0.02f) {
  Clip c(name, true);
  const float h = period * 0.5f;
  for (int i = 0; i <= 4; ++i) {
    const float t = h * 0.5f * static_cast<float>(i);
    const float phase = static_cast<float>(i) * kPi * 0.5f;  // 0 at t = 0
    const float s = std::cos(phase);                        // +1: left leg back
    const float lift = std::max(0.f, std::sin(phase));      // the left leg passing forward
    const float liftR = std::max(0.f, -std::sin(phase));
    c.rot(LegL, t, Vec3(swing * s, 0.f, 0.f)).rot(LegR, t, Vec3(-swing * s, 0.f, 0.f));
    c.rot(ShinL, t, Vec3(swing * 1.6f * lift + 4.f, 0.f, 0.f)).rot(ShinR, t, Vec3(swing * 1.6f * liftR + 4.f, 0.f, 0.f));
    c.rot(FootL, t, Vec3(-swing * 0.5f * lift, 0.f, 0.f)).rot(FootR, t, Vec3(-swing * 0.5f * liftR, 0.f, 0.f));
    c.rot(ArmL, t, Vec3(p.armRotL.x - armSwing * s, p.armRotL.y, p.armRotL.z));
    c.rot(ArmR, t, Vec3(p.armRotL.x + armSwing * s, -p.armRotL.y, -p.armRotL.z));
    c.rot(ForearmL, t, Vec3(-armSwing * 0.6f * (1.f + s) * 0.5f - 6.f, 0.f, 0.f));
    c.rot(ForearmR, t, Vec3(-armSwing * 0.6f * (1.f - s) * 0.5f - 6.f, 0.f, 0.f));
    c.rot(Torso, t, Vec3(torsoPitch, sway * s, sway * 0.4f * s));
    const float up = bob * std::abs(std::sin(phase));  // highest between the steps
    c.pos(Pelvis, t, Vec3(0.f, p.hipY + 0.02f + up, 0.f));
    c.pos(Torso, t, p.torsoAt + Vec3(0.f, up, 0.f));
    c.pos(LegL, t, Vec3(-p.hipHalf, p.hipY + up, 0.f)).pos(LegR, t, Vec3(p.hipHalf, p.hipY + up, 0.f));
  }
  if (steps) c.event(h * 0.5f, "step").event(h * 1.5f, "step");
  return c.c;
}

ClipDesign idle(const Plan& p, float breath = 3.f, float length = 3.2f) {
  Clip c("idle", true);
  for (int i = 0; i <= 4; ++i) {
    const float t = length * 0.25f * static_cast<float>(i);
    const float s = (i % 2) ? 1.f : 0.f;
    c.rot(Torso, t, Vec3(p.stoop + breath * s, 0.f, 0.f));
    c.rot(Head, t, p.headRot + Vec3(-breath * 0.6f * s, (i == 1 ? 6.f : i == 3 ? -6.f : 0.f), (i == 1 ? 4.f : 0.f)));
    c.rot(Jaw, t, Vec3(2.f + 3.f * s, 0.f, 0.f));
    c.rot(ArmL, t, p.armRotL + Vec3(-2.f * s, 0.f, 1.f * s));
    c.rot(ArmR, t, mirrorRot(p.armRotL) + Vec3(2.f * s, 0.f, -1.f * s));
    c.rot(ForearmL, t, Vec3(-8.f - 3.f * s, 0.f, 0.f)).rot(ForearmR, t, Vec3(-8.f - 2.f * s, 0.f, 0.f));
  }
  return c.c;
}

ClipDesign stun(const Plan& p) {
  Clip c("stun");
  c.rot(Torso, 0.f, Vec3(p.stoop, 0.f, 0.f)).rot(Torso, 0.4f, Vec3(p.stoop + 46.f, 0.f, 10.f));
  c.rot(Head, 0.f, p.headRot).rot(Head, 0.4f, p.headRot + Vec3(30.f, 0.f, 18.f));
  c.rot(Jaw, 0.f, Vec3(2.f, 0.f, 0.f)).rot(Jaw, 0.4f, Vec3(22.f, 0.f, 0.f));
  c.rot(ArmL, 0.f, p.armRotL).rot(ArmL, 0.4f, Vec3(0.f, 0.f, -8.f));
  c.rot(ArmR, 0.f, mirrorRot(p.armRotL)).rot(ArmR, 0.4f, Vec3(0.f, 0.f, 8.f));
  c.rot(ShinL, 0.f, Vec3(0.f)).rot(ShinL, 0.4f, Vec3(28.f, 0.f, 0.f));
  c.rot(LegL, 0.f, Vec3(0.f)).rot(LegL, 0.4f, Vec3(-14.f, 0.f, -4.f));
  c.rot(ShinR, 0.f, Vec3(0.f)).rot(ShinR, 0.4f, Vec3(12.f, 0.f, 0.f));
  return c.c;
}

// The capture: a lunge into the face of whoever is caught, arms thrown forward and round at
// the lens, the jaw dropping wide, then a shudder held while the view shakes, as long as the
// capture lasts. The arms stop short of overhead: past that the shoulders' skin stretches.
// `rear` is how far the torso pitches into it (degrees; below 0 a bent figure rears up).
ClipDesign lunge(const Plan& p, float reach = 0.12f, float armUp = -150.f, float rear = 18.f) {
  Clip c("jumpscare");
  const Vec3 rest = p.torsoAt;
  const float up = std::max(armUp, -112.f);
  c.rot(Torso, 0.f, Vec3(p.stoop, 0.f, 0.f)).rot(Torso, 0.12f, Vec3(p.stoop + rear, 0.f, 0.f));
  c.pos(Torso, 0.f, rest).pos(Torso, 0.12f, rest + Vec3(0.f, 0.02f, reach));
  c.rot(Head, 0.f, p.headRot).rot(Head, 0.1f, p.headRot + Vec3(-28.f, 0.f, 0.f));
  c.rot(Jaw, 0.f, Vec3(2.f, 0.f, 0.f)).rot(Jaw, 0.1f, Vec3(52.f, 0.f, 0.f));
  c.rot(ArmL, 0.f, p.armRotL).rot(ArmL, 0.14f, Vec3(up, 0.f, -34.f));
  c.rot(ArmR, 0.f, mirrorRot(p.armRotL)).rot(ArmR, 0.14f, Vec3(up, 0.f, 34.f));
  c.rot(ForearmL, 0.f, Vec3(0.f)).rot(ForearmL, 0.14f, Vec3(-45.f, 0.f, 0.f));
  c.rot(ForearmR, 0.f, Vec3(0.f)).rot(ForearmR, 0.14f, Vec3(-45.f, 0.f, 0.f));
  for (int i = 0; i < 13; ++i) {
    const float t = 0.18f + 0.065f * static_cast<float>(i);
    const float s = (i % 2) ? 1.f : -1.f;
    c.rot(Head, t, p.headRot + Vec3(-28.f + 3.f * s, 4.f * s, 7.f * s));
    c.rot(Jaw, t, Vec3(48.f + 5.f * s, 0.f, 0.f));
    c.rot(HandL, t, Vec3(6.f * s, 0.f, 8.f * s)).rot(HandR, t, Vec3(-6.f * s, 0.f, -8.f * s));  // clawing
    c.pos(Torso, t, rest + Vec3(0.f, 0.02f, reach + 0.02f * s));
  }
  return c.c;
}

// Drifting: no steps; the body leans into the way she goes and sways, the gown trails and
// swings from the hips, the head rolls so the hair swings with it, the arms trail behind.
ClipDesign drift(const Plan& p, const char* name, float period, float lean, float swing) {
  Clip c(name, true);
  for (int i = 0; i <= 8; ++i) {
    const float t = period * 0.125f * static_cast<float>(i);
    const float a = static_cast<float>(i) * kPi * 0.25f;
    const float s = std::sin(a), w = std::sin(a * 2.f);  // the sway, and the rise twice a pass
    c.rot(Pelvis, t, Vec3(lean * 1.2f + swing * 0.3f * w, swing * 0.5f * s, swing * s));
    c.rot(Torso, t, Vec3(p.stoop + lean, -swing * 0.3f * s, -swing * 0.5f * s));
    c.rot(Head, t, p.headRot + Vec3(-lean * 0.5f + swing * 0.4f * w, swing * 0.6f * s, swing * 1.2f * s));
    for (int leg : {LegL, LegR}) c.rot(leg, t, Vec3(lean * 1.4f + swing * 0.4f * (leg == LegL ? s : -s), 0.f, 0.f));
    for (int shin : {ShinL, ShinR}) c.rot(shin, t, Vec3(lean * 1.5f, 0.f, 0.f));
    c.rot(ArmL, t, p.armRotL + Vec3(lean * 1.5f + swing * 0.5f * s, 0.f, swing * 0.4f * w));
    c.rot(ArmR, t, mirrorRot(p.armRotL) + Vec3(lean * 1.5f - swing * 0.5f * s, 0.f, -swing * 0.4f * w));
    c.rot(ForearmL, t, Vec3(-10.f - swing * 0.3f * w, 0.f, 0.f)).rot(ForearmR, t, Vec3(-10.f + swing * 0.3f * w, 0.f, 0.f));
    const float rise = 0.03f * w;
    c.pos(Pelvis, t, Vec3(0.f, p.hipY + 0.02f + rise, 0.f));
    c.pos(Torso, t, p.torsoAt + Vec3(0.f, rise, 0.f));
    c.pos(LegL, t, Vec3(-p.hipHalf, p.hipY + rise, 0.f)).pos(LegR, t, Vec3(p.hipHalf, p.hipY + rise, 0.f));
  }
  return c.c;
}

// --- painting

Vec4 mixc(const Vec4& a, const Vec4& b, float t) { return a + (b - a) * std::clamp(t, 0.f, 1.f); }
float frontness(float u) { return 1.f - std::min(1.f, std::abs(u - 0.5f) * 4.f); }  // 1 at the face, 0 from the sides

// Dead skin: mottled, creased, veined; darker in the hollows of the face.
// `mouth`: the mouth's centre and half extents on the painting; its inside is dark and wet.
std::function<Vec4(float, float)> deadSkin(Vec4 base, Vec4 vein, int seed, float eyeV, Vec4 mouth, float wrinkles = 1.f) {
  return [=](float u, float v) {
    const float x = u * 12.f, y = v * 24.f;
    Vec4 c = base * (0.8f + 0.4f * fbm(x, y, seed));
    c = mixc(c, base * 0.55f, fbm(x * 3.f, y * 3.f, seed + 5) - 0.35f);  // blotches
    const float crease = std::pow(std::abs(std::sin(y * 9.f + fbm(x * 2.f, y, seed + 9) * 6.f)), 24.f);
    c = mixc(c, base * 0.45f, crease * 0.7f * wrinkles);
    c = mixc(c, vein, veins(x * 1.5f, y * 0.8f, seed + 3, 0.08f) * 0.85f);
    // Sunken, bruised rings round the eyes.
    const float eye = frontness(u) * std::max(0.f, 1.f - std::abs(v - eyeV) * 60.f);
    c = mixc(c, Vec4(0.08f, 0.05f, 0.06f, 1.f), eye * 0.8f);
    const float mu = (u - mouth.x) / mouth.z, mv = (v - mouth.y) / mouth.w;
    c = mixc(c, Vec4(0.06f, 0.012f, 0.015f, 1.f), (1.2f - std::sqrt(mu * mu + mv * mv)) * 2.f);
    c.a = 1.f;
    return c;
  };
}

// Wet hair: near-black strands with a sheen along them.
std::function<Vec4(float, float)> wetHair(Vec4 base, int seed) {
  return [=](float u, float v) {
    const float strand = valueNoise(u * 180.f, v * 6.f, seed);
    const float sheen = std::pow(valueNoise(u * 90.f, v * 3.f, seed + 1), 6.f);
    Vec4 c = base * (0.6f + 0.6f * strand) + Vec4(0.25f, 0.27f, 0.3f, 0.f) * sheen;
    c.a = 1.f;
    return c;
  };
}

// Torn, stained cloth: a weave, grime pooling low, dark tears and old blood.
std::function<Vec4(float, float)> tornCloth(Vec4 base, Vec4 stain, int seed) {
  return [=](float u, float v) {
    const float weave = 0.9f + 0.1f * std::sin(u * 900.f) * std::sin(v * 900.f);
    Vec4 c = base * weave * (0.75f + 0.5f * fbm(u * 10.f, v * 20.f, seed));
    c = mixc(c, base * 0.35f, (1.f - v * 1.6f) * fbm(u * 6.f, v * 6.f, seed + 2));
    c = mixc(c, stain, std::max(0.f, fbm(u * 5.f, v * 9.f, seed + 4) - 0.55f) * 4.f);
    c = mixc(c, Vec4(0.02f, 0.02f, 0.02f, 1.f), veins(u * 8.f, v * 14.f, seed + 6, 0.03f) * 0.8f);
    c.a = 1.f;
    return c;
  };
}

MaterialDesign mat(const char* name, Vec4 color, float roughness, std::function<Vec4(float, float)> paint = nullptr, int size = 256) {
  MaterialDesign m;
  m.name = name;
  m.color = color;
  m.roughness = roughness;
  if (paint) {
    m.paint = std::move(paint);
    m.textureSize = size;
  }
  return m;
}

MaterialDesign pupils() {
  MaterialDesign m;
  m.name = "Pupils";
  m.color = Vec4(0.015f, 0.01f, 0.01f, 1.f);
  m.roughness = 0.04f;  // the torch's glint on a wet eye
  m.finestFeature = 0.02f;
  return m;
}

// `white`: the eyeball under the torch; a coloured glow needs it tinted alike, or the torch's
// white swamps the hue (a red glow read as pale peach).
MaterialDesign eyes(Vec3 glow, Vec4 white = Vec4(1.f, 0.95f, 0.85f, 1.f)) {
  MaterialDesign m;
  m.name = "Eyes";
  m.color = white;
  m.emission = glow;
  m.roughness = 0.05f;  // a wet glint that catches the torch
  m.finestFeature = 0.03f;
  return m;
}

// A torn hem and holes for the cloth group; a faint relief of creases on the skin.
std::function<float(int, const Vec3&, float)> clothAndCreases(float hemY, float hemRag, int seed, float holes = 0.6f) {
  return [=](int group, const Vec3& p, float d) {
    const float angle = std::atan2(p.x, p.z);
    if (group == Skin) return d - 0.0015f * std::sin(p.y * 160.f + fbm(angle * 3.f, p.y * 8.f, seed) * 8.f);
    if (group == Hair) return d - 0.006f * std::sin(angle * 40.f + fbm(angle * 5.f, p.y * 3.f, seed + 1) * 6.f);
    if (group != Cloth) return d;
    const float hem = hemY + hemRag * (fbm(angle * 4.f + 10.f, 0.5f, seed) - 0.5f) * 2.f;
    d = std::max(d, hem - p.y);  // cut below the ragged hem
    const float tear = fbm(angle * 6.f, p.y * 9.f, seed + 3);
    if (tear > holes) d = std::max(d, (tear - holes) * 0.6f);  // holes worn through
    return d;
  };
}

// Hanging strands from the scalp, parted over the face.
void hangHair(Rig& r, int strands, float length, float spread, int seed, bool overFace) {
  const Vec3 k = r.p.skull;
  for (int i = 0; i < strands; ++i) {
    const float a = (static_cast<float>(i) + 0.5f) / static_cast<float>(strands) * 2.f * kPi;  // round the head, 0 at the face
    const float front = std::cos(a);
    if (!overFace && front > 0.55f) continue;
    if (overFace && front > 0.5f) continue;  // the parting: the face looks out between
    const Vec3 root(std::sin(a) * k.x * 0.85f, 0.06f + 0.04f * front, std::cos(a) * k.z * 0.8f - 0.01f);
    const float len = length * (0.75f + 0.5f * valueNoise(static_cast<float>(i) * 3.1f, 0.f, seed));
    const Vec3 tip = Vec3(std::sin(a) * (k.x + spread), -len, std::cos(a) * (k.z * 0.8f + spread * 0.6f)) +
                     Vec3(0.f, 0.f, front > 0.f ? 0.03f : -0.02f);
    r.capsule(Head, root, tip, 0.022f, 0.008f, Hair, 0.02f);
  }
  // The cap over the crown and the back of the skull; the face stays bare.
  r.ellipsoid(Head, Vec3(0.f, 0.05f, -0.04f), Vec3(k.x + 0.012f, k.y * 0.88f, k.z * 0.92f), Hair, 0.02f);
}

// --- the figures

// The Dorvah enemy: a head taller than anyone, gaunt to the bone, arms to her knees, wet black
// hair over her face and a rag of a gown.
FigureDesign dorvah() {
  FigureDesign d;
  d.name = "dorvah";
  d.height = 2.2f;
  Rig r{d, {}};
  r.p.chestX = 0.14f;
  r.p.chestZ = 0.085f;
  r.p.waist = 0.075f;
  r.p.thigh = 0.06f;
  r.p.shin = 0.038f;
  r.p.arm = 0.04f;
  r.p.shoulderAt = Vec3(0.2f, 0.68f, 0.f);  // narrow, sloping shoulders
  r.p.armRotL = Vec3(0.f, 0.f, -7.f);  // her long hands hang clear of her thighs, or the skin webs them together
  r.p.upperArm = 0.44f;
  r.p.forearm = 0.4f;
  r.p.finger = 0.15f;
  r.p.eyeGlow = Vec3(3.4f, 3.f, 1.8f);
  r.p.eyeSize = 0.019f;
  r.build();
  // Ribs and spine through the skin.
  for (int i = 0; i < 6; ++i) {
    const float y = 0.3f + 0.055f * static_cast<float>(i);
    for (int side : {-1, 1}) {
      const float s = static_cast<float>(side);
      r.capsule(Torso, Vec3(s * 0.03f, y, 0.085f), Vec3(s * 0.135f, y - 0.03f, 0.01f), 0.011f, 0.01f, Skin, 0.012f);
    }
  }
  for (int i = 0; i < 9; ++i)
    r.ellipsoid(Torso, Vec3(0.f, 0.12f + 0.065f * static_cast<float>(i), -0.085f), Vec3(0.018f, 0.016f, 0.016f), Skin, 0.015f);
  hangHair(r, 26, 0.55f, 0.05f, 11, true);
  // The gown: from under the arms to the knees, in tatters.
  r.capsule(Torso, Vec3(0.f, 0.1f, 0.f), Vec3(0.f, 0.52f, 0.01f), 0.13f, 0.15f, Cloth, 0.05f);
  r.capsule(Pelvis, Vec3(0.f, 0.f, 0.f), Vec3(0.f, -0.55f, -0.02f), 0.17f, 0.24f, Cloth, 0.06f);
  d.detail = clothAndCreases(0.62f, 0.14f, 21);
  d.materials = {mat("Skin", Vec4(0.5f, 0.47f, 0.45f, 1.f), 0.6f, deadSkin(Vec4(0.62f, 0.6f, 0.58f, 1.f), Vec4(0.2f, 0.17f, 0.3f, 1.f), 1, 0.887f, r.mouthOnSkin())),
                 eyes(r.p.eyeGlow),
                 mat("Hair", Vec4(0.03f, 0.03f, 0.035f, 1.f), 0.35f, wetHair(Vec4(0.35f, 0.35f, 0.38f, 1.f), 2)),
                 mat("Gown", Vec4(0.3f, 0.28f, 0.25f, 1.f), 0.9f, tornCloth(Vec4(0.75f, 0.72f, 0.66f, 1.f), Vec4(0.35f, 0.06f, 0.04f, 1.f), 3))};
  d.clips = {idle(r.p), stride(r.p, "walk", 1.2f, 24.f, 19.f, 14.f, 4.f, true), stride(r.p, "sprint", 0.6f, 42.f, 34.f, 24.f, 6.f, true, 0.04f),
             stun(r.p), lunge(r.p)};
  return d;
}

// Grandpa: short, bent double with a hump, bald with a white fringe and beard, a cardigan,
// both hands on the shotgun across his belly.
FigureDesign grandpa() {
  FigureDesign d;
  d.name = "grandpa";
  d.height = 1.65f;
  Rig r{d, {}};
  r.p.hipY = 0.84f;
  r.p.hipHalf = 0.12f;
  r.p.legLen = 0.84f;
  r.p.torsoAt = Vec3(0.f, 0.96f, 0.f);
  r.p.stoop = 34.f;
  r.p.torsoLen = 0.6f;
  r.p.chestX = 0.22f;
  r.p.chestZ = 0.15f;
  r.p.waist = 0.16f;
  r.p.headAt = Vec3(0.f, 0.66f, 0.14f);
  r.p.headRot = Vec3(-27.2f, 0.f, 0.f);
  r.p.skull = Vec3(0.1f, 0.115f, 0.11f);
  r.p.shoulderAt = Vec3(0.3f, 0.56f, 0.02f);
  r.p.armRotL = Vec3(-42.f, 0.f, 22.f);
  r.p.upperArm = 0.3f;
  r.p.forearm = 0.28f;
  r.p.finger = 0.07f;
  r.p.thigh = 0.07f;  // under the trousers and sleeves: thinner than the cloth over them
  r.p.shin = 0.042f;
  r.p.arm = 0.04f;
  r.p.neck = 0.055f;
  r.p.eyeGlow = Vec3(1.2f, 1.5f, 0.9f);
  r.p.eyeSize = 0.014f;
  r.build();
  r.ellipsoid(Torso, Vec3(0.f, 0.5f, -0.12f), Vec3(0.2f, 0.15f, 0.1f), Cloth, 0.08f);  // the hump
  r.ellipsoid(Torso, Vec3(0.f, 0.3f, 0.f), Vec3(0.25f, 0.33f, 0.17f), Cloth, 0.06f);   // cardigan body
  r.capsule(Torso, Vec3(-0.3f, 0.56f, 0.02f), Vec3(0.3f, 0.56f, 0.02f), 0.07f, 0.07f, Cloth, 0.06f);  // over the shoulders' bar
  // Old limbs: the cardigan hangs loose off bony shoulders, elbows and knees knob through the
  // cloth, the wrists and shins are thin, the cuffs and turn-ups bag over them.
  for (int side : {-1, 1}) {
    const int arm = side < 0 ? ArmL : ArmR;
    const float s = static_cast<float>(side);
    r.ellipsoid(arm, Vec3(s * 0.012f, -0.01f, 0.f), Vec3(0.07f, 0.06f, 0.062f), Cloth, 0.03f);  // the shoulder's knob
    r.capsule(arm, Vec3(0.f, -0.04f, 0.f), Vec3(0.f, -0.3f, 0.01f), 0.058f, 0.044f, Cloth, 0.03f);
    r.ellipsoid(arm, Vec3(0.f, -0.2f, 0.012f), Vec3(0.062f, 0.055f, 0.058f), Cloth, 0.04f);   // slack folds at the biceps
    r.ellipsoid(arm + 1, Vec3(0.f, 0.f, -0.018f), Vec3(0.04f, 0.045f, 0.042f), Cloth, 0.02f);  // the elbow
    r.capsule(arm + 1, Vec3(0.f, -0.02f, 0.f), Vec3(0.f, -0.2f, 0.f), 0.046f, 0.036f, Cloth, 0.02f);
    r.capsule(arm + 1, Vec3(0.f, -0.19f, 0.f), Vec3(0.f, -0.25f, 0.f), 0.05f, 0.054f, Cloth, 0.01f);  // the cuff
  }
  r.capsule(Pelvis, Vec3(0.f, 0.05f, 0.f), Vec3(0.f, -0.1f, 0.f), 0.2f, 0.19f, Cloth, 0.05f);  // trousers' seat
  for (int side : {-1, 1}) {
    const int leg = side < 0 ? LegL : LegR;
    r.capsule(leg, Vec3(0.f), Vec3(0.f, -0.4f, 0.01f), 0.1f, 0.062f, Cloth, 0.04f);
    r.ellipsoid(leg + 1, Vec3(0.f, 0.f, 0.022f), Vec3(0.06f, 0.055f, 0.058f), Cloth, 0.025f);  // the knee
    r.capsule(leg + 1, Vec3(0.f, -0.03f, -0.01f), Vec3(0.f, -0.28f, -0.01f), 0.058f, 0.048f, Cloth, 0.02f);
    r.capsule(leg + 1, Vec3(0.f, -0.27f, -0.01f), Vec3(0.f, -0.34f, 0.f), 0.056f, 0.064f, Cloth, 0.015f);  // the turn-up
  }
  // A fringe of white hair round the back, bushy brows and a beard.
  for (int i = 0; i < 14; ++i) {
    const float a = kPi * 0.45f + kPi * 1.1f * static_cast<float>(i) / 13.f;
    const Vec3 at(std::sin(a) * 0.095f, 0.0f, std::cos(a) * 0.1f - 0.01f);
    r.capsule(Head, at, at * 1.15f + Vec3(0.f, -0.05f, 0.f), 0.022f, 0.014f, Hair, 0.02f);
  }
  for (int side : {-1, 1})
    r.capsule(Head, Vec3(static_cast<float>(side) * 0.015f, 0.045f, 0.1f), Vec3(static_cast<float>(side) * 0.065f, 0.055f, 0.088f), 0.012f, 0.009f, Hair, 0.01f);
  r.ellipsoid(Jaw, Vec3(0.f, -0.06f, 0.06f), Vec3(0.075f, 0.065f, 0.05f), Hair, 0.03f);
  r.capsule(Jaw, Vec3(0.f, -0.08f, 0.07f), Vec3(0.f, -0.17f, 0.05f), 0.05f, 0.015f, Hair, 0.03f);
  d.detail = clothAndCreases(-1.f, 0.f, 31, 2.f);
  d.materials = {mat("Skin", Vec4(0.6f, 0.52f, 0.47f, 1.f), 0.55f, deadSkin(Vec4(0.82f, 0.74f, 0.7f, 1.f), Vec4(0.3f, 0.2f, 0.35f, 1.f), 4, 0.9f, r.mouthOnSkin(), 1.f)),
                 eyes(r.p.eyeGlow),
                 mat("Hair", Vec4(0.8f, 0.8f, 0.76f, 1.f), 0.7f, wetHair(Vec4(0.9f, 0.9f, 0.86f, 1.f), 5)),
                 mat("Cardigan", Vec4(0.2f, 0.21f, 0.17f, 1.f), 0.95f, tornCloth(Vec4(0.8f, 0.8f, 0.72f, 1.f), Vec4(0.32f, 0.12f, 0.06f, 1.f), 6))};
  // His arms stay on the gun while he walks: no arm swing.
  const Plan& p = r.p;
  auto shuffle = [&](const char* name, float period, float swing, float bob) {
    ClipDesign c = stride(p, name, period, swing, 0.f, p.stoop, 3.f, true, 0.f);
    for (Track& t : c.tracks) {
      if (t.bone == ForearmL || t.bone == ForearmR)
        for (Key& k : t.rotation) k.value = Vec3(-30.f, 0.f, 0.f);
      if (t.bone == Torso) {
        // His gun rides on his torso: it rocks, it does not bob, so a shot or a dropped gun
        // leaves where his body says.
        t.position.clear();
        const float h = period * 0.5f;
        t.rotation = {{0.f, Vec3(34.f + bob, 0.f, 3.f)}, {h, Vec3(34.f - bob, 0.f, -3.f)}, {period, Vec3(34.f + bob, 0.f, 3.f)}};
      }
    }
    return c;
  };
  ClipDesign stand = idle(p, 3.f, 3.6f);
  for (Track& t : stand.tracks)
    if (t.bone == ForearmL || t.bone == ForearmR)
      for (Key& k : t.rotation) k.value = Vec3(-30.f, 0.f, 0.f);
  Clip shoot("shoot");
  shoot.rot(Torso, 0.f, Vec3(34.f, 0.f, 0.f)).rot(Torso, 0.3f, Vec3(18.f, 0.f, 0.f)).rot(Torso, 0.8f, Vec3(18.f, 0.f, 0.f));
  shoot.rot(Torso, 0.88f, Vec3(8.f, 0.f, 0.f)).rot(Torso, 1.1f, Vec3(20.f, 0.f, 0.f)).rot(Torso, 1.35f, Vec3(34.f, 0.f, 0.f));
  shoot.rot(Head, 0.f, p.headRot).rot(Head, 0.3f, p.headRot + Vec3(12.f, 0.f, 0.f)).rot(Head, 1.35f, p.headRot);
  shoot.rot(Jaw, 0.f, Vec3(2.f, 0.f, 0.f)).rot(Jaw, 0.8f, Vec3(20.f, 0.f, 0.f)).rot(Jaw, 1.35f, Vec3(2.f, 0.f, 0.f));
  for (int b : {ForearmL, ForearmR}) shoot.rot(b, 0.f, Vec3(-30.f, 0.f, 0.f));
  shoot.event(0.25f, "EnableShoot").event(0.8f, "Shoot").event(1.3f, "DisbleShoot");
  Clip dance("dance", true);
  for (int i = 0; i <= 4; ++i) {
    const float t = 0.35f * static_cast<float>(i);
    const float s = i % 2 ? 1.f : -1.f;
    dance.rot(Torso, t, Vec3(26.f, 18.f * s, 10.f * s));
    dance.rot(LegL, t, Vec3(s > 0 ? -25.f : 0.f, 0.f, 0.f)).rot(LegR, t, Vec3(s > 0 ? 0.f : -25.f, 0.f, 0.f));
    dance.rot(ShinL, t, Vec3(s > 0 ? 40.f : 0.f, 0.f, 0.f)).rot(ShinR, t, Vec3(s > 0 ? 0.f : 40.f, 0.f, 0.f));
    dance.rot(Head, t, p.headRot + Vec3(0.f, -12.f * s, 8.f * s));
  }
  // He rears up out of his stoop to bring his face to the lens.
  ClipDesign grab = lunge(p, 0.05f, -75.f, -6.f);
  d.clips = {stand, shuffle("walk", 1.4f, 18.f, 1.5f), shuffle("sprint", 0.7f, 34.f, 3.f), stun(p), grab, shoot.c, dance.c};
  return d;
}

// Nosferatu: bald and grey-white, pointed ears, a long black coat, bent forward on long legs,
// claws held up before him.
FigureDesign nosferatu() {
  FigureDesign d;
  d.name = "nosferatu";
  d.height = 2.05f;
  Rig r{d, {}};
  // His joints where his builder's eyes and ears expect them.
  r.p.hipY = 1.08f;
  r.p.hipHalf = 0.08f;
  r.p.legLen = 1.08f;
  r.p.torsoAt = Vec3(0.f, 1.2f, 0.f);
  r.p.stoop = 18.f;
  r.p.torsoLen = 0.76f;
  r.p.headAt = Vec3(0.f, 0.94f, 0.07f);
  r.p.headRot = Vec3(-10.8f, 0.f, 0.f);
  r.p.skull = Vec3(0.085f, 0.14f, 0.115f);
  r.p.shoulderAt = Vec3(0.21f, 0.72f, 0.f);
  r.p.armRotL = Vec3(-30.f, 0.f, 6.f);
  r.p.upperArm = 0.5f;
  r.p.forearm = 0.44f;
  r.p.finger = 0.2f;
  r.p.arm = 0.036f;
  // Blood red: the tone curve lifts any green in the glow toward orange, so there is next to none.
  r.p.eyeGlow = Vec3(3.2f, 0.05f, 0.03f);
  r.build();
  for (int side : {-1, 1}) {
    const float s = static_cast<float>(side);
    r.capsule(Head, Vec3(s * 0.08f, 0.02f, -0.01f), Vec3(s * 0.125f, 0.1f, -0.05f), 0.02f, 0.004f, Skin, 0.015f);  // ears
    r.capsule(Jaw, Vec3(s * 0.012f, -0.02f, 0.1f), Vec3(s * 0.012f, -0.045f, 0.1f), 0.005f, 0.002f, Skin, 0.004f);  // fangs
  }
  r.capsule(Torso, Vec3(0.f, 0.f, 0.f), Vec3(0.f, 0.66f, 0.f), 0.15f, 0.17f, Cloth, 0.05f);  // the coat
  r.capsule(Torso, Vec3(-0.21f, 0.72f, 0.f), Vec3(0.21f, 0.72f, 0.f), 0.07f, 0.07f, Cloth, 0.06f);
  r.capsule(Pelvis, Vec3(0.f), Vec3(0.f, -0.62f, -0.04f), 0.19f, 0.28f, Cloth, 0.06f);
  for (int side : {-1, 1}) {
    const int arm = side < 0 ? ArmL : ArmR;
    r.capsule(arm, Vec3(0.f, 0.02f, 0.f), Vec3(0.f, -0.5f, 0.f), 0.06f, 0.055f, Cloth, 0.03f);
    r.capsule(arm + 1, Vec3(0.f), Vec3(0.f, -0.3f, 0.f), 0.055f, 0.065f, Cloth, 0.02f);
  }
  d.detail = clothAndCreases(0.2f, 0.08f, 41, 0.7f);
  d.materials = {mat("Skin", Vec4(0.62f, 0.62f, 0.58f, 1.f), 0.45f, deadSkin(Vec4(0.85f, 0.85f, 0.8f, 1.f), Vec4(0.25f, 0.3f, 0.45f, 1.f), 7, 0.86f, r.mouthOnSkin())),
                 eyes(r.p.eyeGlow, Vec4(0.7f, 0.06f, 0.04f, 1.f)), mat("Hair", Vec4(0.02f, 0.02f, 0.02f, 1.f), 0.5f),
                 mat("Coat", Vec4(0.04f, 0.035f, 0.04f, 1.f), 0.85f, tornCloth(Vec4(0.6f, 0.55f, 0.6f, 1.f), Vec4(0.2f, 0.02f, 0.02f, 1.f), 8))};
  d.clips = {idle(r.p, 2.f), stride(r.p, "walk", 1.5f, 18.f, 6.f, 22.f, 3.f, true), stride(r.p, "sprint", 0.7f, 36.f, 12.f, 32.f, 5.f, true, 0.03f),
             stun(r.p), lunge(r.p, 0.14f, -120.f)};
  return d;
}

// Pellira: a thin mother in a long nightdress, arms crossed low, long grey hair.
FigureDesign pellira() {
  FigureDesign d;
  d.name = "pellira";
  d.height = 1.9f;
  Rig r{d, {}};
  // Her joints where her builder's eyes expect them.
  r.p.hipY = 0.96f;
  r.p.legLen = 0.96f;
  r.p.hipHalf = 0.09f;
  r.p.torsoAt = Vec3(0.f, 1.06f, 0.f);
  r.p.stoop = 8.f;
  r.p.torsoLen = 0.58f;
  r.p.chestX = 0.13f;
  r.p.chestZ = 0.09f;
  r.p.waist = 0.08f;
  r.p.headAt = Vec3(0.f, 0.72f, 0.02f);
  r.p.headRot = Vec3(10.f, 0.f, -12.f);  // her head hangs to one side
  r.p.skull = Vec3(0.085f, 0.11f, 0.1f);
  r.p.shoulderAt = Vec3(0.19f, 0.48f, 0.f);
  r.p.armRotL = Vec3(0.f, 0.f, -9.f);  // clear of her hips, or the skin webs hand to hip
  r.p.upperArm = 0.31f;
  r.p.forearm = 0.28f;
  r.p.arm = 0.032f;
  r.p.eyeGlow = Vec3(2.2f, 2.4f, 2.6f);
  r.build();
  hangHair(r, 22, 0.6f, 0.06f, 51, false);
  r.capsule(Torso, Vec3(0.f, 0.05f, 0.f), Vec3(0.f, 0.46f, 0.f), 0.11f, 0.14f, Cloth, 0.05f);
  r.capsule(Pelvis, Vec3(0.f), Vec3(0.f, -0.88f, 0.f), 0.16f, 0.3f, Cloth, 0.05f);
  d.detail = clothAndCreases(0.08f, 0.06f, 61, 0.72f);
  d.materials = {mat("Skin", Vec4(0.5f, 0.48f, 0.47f, 1.f), 0.6f, deadSkin(Vec4(0.75f, 0.72f, 0.7f, 1.f), Vec4(0.2f, 0.25f, 0.35f, 1.f), 9, 0.885f, r.mouthOnSkin())),
                 eyes(r.p.eyeGlow), mat("Hair", Vec4(0.35f, 0.34f, 0.33f, 1.f), 0.3f, wetHair(Vec4(0.6f, 0.6f, 0.58f, 1.f), 10)),
                 mat("Nightdress", Vec4(0.5f, 0.5f, 0.47f, 1.f), 0.9f, tornCloth(Vec4(0.85f, 0.83f, 0.78f, 1.f), Vec4(0.4f, 0.05f, 0.04f, 1.f), 11))};
  // The strike: the right arm raised and swept down across the player.
  Clip attack("attack");
  attack.rot(ArmR, 0.f, Vec3(0.f)).rot(ArmR, 0.12f, Vec3(-160.f, 0.f, 20.f)).rot(ArmR, 0.3f, Vec3(-30.f, 0.f, -30.f)).rot(ArmR, 0.6f, Vec3(0.f));
  attack.rot(ForearmR, 0.f, Vec3(0.f)).rot(ForearmR, 0.12f, Vec3(-20.f, 0.f, 0.f)).rot(ForearmR, 0.3f, Vec3(-50.f, 0.f, 0.f)).rot(ForearmR, 0.6f, Vec3(-8.f, 0.f, 0.f));
  attack.rot(Torso, 0.f, Vec3(8.f, 0.f, 0.f)).rot(Torso, 0.3f, Vec3(24.f, 0.f, 0.f)).rot(Torso, 0.6f, Vec3(8.f, 0.f, 0.f));
  attack.rot(Jaw, 0.f, Vec3(2.f, 0.f, 0.f)).rot(Jaw, 0.2f, Vec3(30.f, 0.f, 0.f)).rot(Jaw, 0.6f, Vec3(4.f, 0.f, 0.f));
  d.clips = {idle(r.p, 2.f), stride(r.p, "walk", 1.3f, 16.f, 10.f, 8.f, 3.f, true), stride(r.p, "sprint", 0.6f, 34.f, 24.f, 18.f, 5.f, true, 0.03f),
             stun(r.p), lunge(r.p), attack.c};
  return d;
}

// The Ysmera ghost: a see-through woman drifting above the floor, her gown trailing to
// nothing, her hair floating up.
FigureDesign ghost() {
  FigureDesign d;
  d.name = "ysmera";
  d.height = 2.f;
  Rig r{d, {}};
  // Her head where her builder's eyes and capture camera expect it (about 1.66 m).
  r.p.hipY = 0.86f;
  r.p.legLen = 0.7f;
  r.p.torsoAt = Vec3(0.f, 0.94f, 0.f);
  r.p.stoop = 4.f;
  r.p.torsoLen = 0.58f;
  r.p.chestX = 0.13f;
  r.p.chestZ = 0.09f;
  r.p.waist = 0.08f;
  r.p.headAt = Vec3(0.f, 0.72f, 0.03f);
  r.p.skull = Vec3(0.085f, 0.115f, 0.1f);
  r.p.shoulderAt = Vec3(0.19f, 0.55f, 0.f);
  r.p.armRotL = Vec3(-20.f, 0.f, 18.f);
  r.p.upperArm = 0.3f;
  r.p.forearm = 0.28f;
  r.p.finger = 0.12f;
  r.p.arm = 0.03f;
  r.p.eyeGlow = Vec3(1.5f, 2.6f, 3.2f);
  r.build();
  hangHair(r, 24, 0.5f, 0.12f, 71, true);
  r.capsule(Torso, Vec3(0.f, 0.05f, 0.f), Vec3(0.f, 0.48f, 0.f), 0.11f, 0.14f, Cloth, 0.05f);
  r.capsule(Pelvis, Vec3(0.f), Vec3(0.f, -0.8f, -0.12f), 0.17f, 0.32f, Cloth, 0.06f);
  d.detail = clothAndCreases(0.2f, 0.15f, 81, 0.66f);
  d.materials = {mat("Skin", Vec4(0.55f, 0.65f, 0.75f, 0.4f), 0.4f, deadSkin(Vec4(0.8f, 0.88f, 0.95f, 1.f), Vec4(0.3f, 0.4f, 0.6f, 1.f), 12, 0.945f, r.mouthOnSkin())),
                 eyes(r.p.eyeGlow), mat("Hair", Vec4(0.05f, 0.06f, 0.08f, 0.7f), 0.2f, wetHair(Vec4(0.4f, 0.45f, 0.5f, 1.f), 13)),
                 mat("Shroud", Vec4(0.6f, 0.68f, 0.75f, 0.35f), 0.8f, tornCloth(Vec4(0.9f, 0.95f, 1.f, 1.f), Vec4(0.3f, 0.35f, 0.45f, 1.f), 14))};
  // She drifts: her legs barely move, her body rises and sinks.
  d.clips = {idle(r.p, 4.f), stride(r.p, "walk", 2.f, 4.f, 6.f, 4.f, 5.f, false, 0.06f), stride(r.p, "sprint", 1.2f, 6.f, 10.f, 14.f, 6.f, false, 0.08f),
             stun(r.p), lunge(r.p, 0.15f, -160.f), drift(r.p, "drift", 2.6f, 8.f, 6.f)};
  return d;
}

// The Child: small, big-headed, in a long shirt, head cocked, hands hanging.
FigureDesign child() {
  FigureDesign d;
  d.name = "child";
  d.height = 1.1f;
  d.cell = 0.03f;
  Rig r{d, {}};
  // Its joints where its builder's eyes and bite expect them.
  r.p.hipY = 0.4f;
  r.p.hipHalf = 0.07f;
  r.p.legLen = 0.4f;
  r.p.torsoAt = Vec3(0.f, 0.4f, 0.f);
  r.p.stoop = 0.f;
  r.p.torsoLen = 0.4f;
  r.p.chestX = 0.1f;
  r.p.chestZ = 0.075f;
  r.p.waist = 0.075f;
  r.p.headAt = Vec3(0.f, 0.52f, 0.02f);
  r.p.headRot = Vec3(0.f, 0.f, 10.f);
  r.p.skull = Vec3(0.11f, 0.13f, 0.12f);  // too big for the body
  r.p.shoulderAt = Vec3(0.14f, 0.36f, 0.f);
  r.p.armRotL = Vec3(0.f, 0.f, -9.f);  // clear of its hips
  r.p.upperArm = 0.19f;
  r.p.forearm = 0.17f;
  r.p.finger = 0.06f;
  r.p.thigh = 0.045f;
  r.p.shin = 0.032f;
  r.p.arm = 0.026f;
  r.p.neck = 0.03f;
  r.p.footLen = 0.13f;
  r.p.eyeGlow = Vec3(3.f, 2.8f, 2.2f);
  r.p.eyeSize = 0.017f;
  r.build();
  hangHair(r, 18, 0.2f, 0.03f, 91, true);
  r.capsule(Torso, Vec3(0.f), Vec3(0.f, 0.36f, 0.f), 0.1f, 0.11f, Cloth, 0.04f);
  r.capsule(Pelvis, Vec3(0.f), Vec3(0.f, -0.22f, 0.f), 0.12f, 0.17f, Cloth, 0.05f);
  d.detail = clothAndCreases(0.18f, 0.04f, 101, 0.7f);
  d.materials = {mat("Skin", Vec4(0.5f, 0.47f, 0.46f, 1.f), 0.6f, deadSkin(Vec4(0.75f, 0.7f, 0.68f, 1.f), Vec4(0.25f, 0.2f, 0.35f, 1.f), 15, 0.86f, r.mouthOnSkin(), 0.5f)),
                 eyes(r.p.eyeGlow), mat("Hair", Vec4(0.05f, 0.04f, 0.03f, 1.f), 0.25f, wetHair(Vec4(0.3f, 0.27f, 0.25f, 1.f), 16)),
                 mat("Shirt", Vec4(0.45f, 0.44f, 0.42f, 1.f), 0.9f, tornCloth(Vec4(0.8f, 0.8f, 0.78f, 1.f), Vec4(0.35f, 0.06f, 0.05f, 1.f), 17))};
  d.clips = {idle(r.p, 2.f, 2.4f), stride(r.p, "walk", 0.8f, 24.f, 14.f, 6.f, 4.f, true), stride(r.p, "sprint", 0.45f, 40.f, 30.f, 16.f, 6.f, true, 0.03f),
             stun(r.p), lunge(r.p, 0.1f, -160.f)};
  return d;
}

}  // namespace

std::vector<FigureDesign> enemyFigures() {
  std::vector<FigureDesign> all{dorvah(), grandpa(), nosferatu(), pellira(), ghost(), child()};
  for (FigureDesign& d : all) d.materials.push_back(pupils());
  return all;
}

}  // namespace lk::sculpt
