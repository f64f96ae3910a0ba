// The caption lines on screen: what the captions service holds now, newest at the bottom,
// each sound with an arrow the way it came from; and the notices of a pad plugged in or
// pulled out, which it posts itself.
#pragma once

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace lk {

class Image;
class Text;

// "Footsteps" heard at `bearing` radians (0 ahead, positive right) reads "← Footsteps" on the
// left, "Footsteps →" on the right, "↑ Footsteps" ahead and "↓ Footsteps" behind.
std::string captionLine(const std::string& text, bool positional, float bearing);

class CaptionBoard : public Behaviour<CaptionBoard> {
 public:
  void Start() override;
  void Update() override;
  void LateUpdate() override;
  void inspect(Inspector& in) override;

  // One row per line, bottom row first; each text sits on its plate.
  std::vector<Ref<Text>> Lines;
  std::vector<Ref<Image>> Plates;
  float FontSize = 40.f;  // reference pixels

 private:
  bool padWas_ = false;
  // As last drawn, for the inspector: the newest caption's text, its line with the arrow, and
  // how many lines are up.
  std::string newest_, newestLine_;
  int count_ = 0;
};

}  // namespace lk
