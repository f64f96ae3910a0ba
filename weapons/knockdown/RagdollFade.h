// On each ragdoll: after a wait that the difficulty sets, the body turns transparent and fades
// out over 5 s, then the ragdoll removes itself.
#pragma once

#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Sequence.h"

namespace lk {

class Material;
class MeshRenderer;
class Shader;

class RagdollFade : public Behaviour<RagdollFade> {
 public:
  static constexpr float kAlphaPerSecond = 0.2f;

  void Awake() override;
  void Start() override;
  void Update() override;
  void inspect(Inspector& in) override;

  // Seconds lying before the fade begins, by the stored difficulty; negative for none.
  static float waitFor(int diffData);

  bool ragdollFade = false;  // the fade is running
  bool Mom = false;          // Pellira's ragdoll: her hair and parts stay
  Ref<MeshRenderer> rend;    // switches to the transparent shader
  std::shared_ptr<Material> ragdollTexture;  // the body, whose alpha fades
  std::vector<std::shared_ptr<Material>> parts;  // the rest of a figure's skin (eyes, hair, cloth): they fade with it
  ObjectRef Hair;            // its renderer's alpha fades too (not on Pellira's)
  ObjectRef leg1Texture, leg2Texture, Eyes, Tand, Bat;  // hidden when the fade starts
  float timerCount = 5.f;    // seconds of fading left

 private:
  Sequence Fade();
  void fadeAlpha(Material* m, float by);
  void takeOwn(std::shared_ptr<Material>& m);

  const Shader* transparent_ = nullptr;
};

// Throws a fresh ragdoll off its feet, away from what knocked it down, so that it falls and
// lies instead of standing balanced on its joints.
class RagdollKick : public Behaviour<RagdollKick> {
 public:
  void Start() override;
  void inspect(Inspector& in) override;

  float speed = 2.5f;  // metres per second, backward, given to every part
};

}  // namespace lk
