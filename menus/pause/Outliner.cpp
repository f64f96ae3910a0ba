#include "menus/pause/Outliner.h"

#include "platform/core/Object.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "setup/StoredKeys.h"

namespace lk {

void Outliner::Start() {
  if (keys::TimedMode.get() != 0) return;
  auto* r = object().get<MeshRenderer>();
  if (!r || !r->material()) return;
  r->uniqueMaterial().setShader("Outline");  // its own outline, not every object sharing the material
}

}  // namespace lk
