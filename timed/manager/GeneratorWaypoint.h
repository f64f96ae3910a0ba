// The on-screen marker that leads to the broken generator (`GeneratorWaypoint`), with the
// distance in whole metres. A target behind the player pins the marker to the screen's edge on
// the side the player must turn to. Sits on the player's camera; runs in the Timed mode only.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"

namespace lk {

class Camera;
class Image;
class Text;

class GeneratorWaypoint : public Behaviour<GeneratorWaypoint> {
 public:
  void Start() override;
  void LateUpdate() override;  // after the look and the camera rig have moved this frame
  void inspect(Inspector& in) override;

  // Where the marker's centre goes, in reference pixels from the top-left, for a target at
  // viewport point `viewport` (y up) on a screen of `screen` reference pixels, the marker's
  // half size `half`, the target behind the viewer or not.
  static Vec2 place(Vec3 viewport, Vec2 screen, Vec2 half, bool behind);
  // "12m": the distance cut to whole metres.
  static std::string distanceText(float metres);

  Ref<Image> img;
  ObjectRef target;    // the generator
  Ref<Text> meter;
  Vec3 offset{0.f};    // metres, added to the target's position

 private:
  bool timed_ = false;
};

}  // namespace lk
