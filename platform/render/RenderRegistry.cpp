/*
 * Keeps the mesh renderers with a version that rises on each add or remove, and puts the cameras
 * in drawing order when asked.
 */
#include "platform/render/RenderRegistry.h"

#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"

namespace lk {

void RenderRegistry::add(MeshRenderer* r) {
  insert(renderers_, r);
  ++renderersVersion_;
}

void RenderRegistry::remove(MeshRenderer* r) {
  erase(renderers_, r);
  ++renderersVersion_;
}

const std::vector<Camera*>& RenderRegistry::cameras() {
  // Insertion sort: a handful of cameras, no allocation, stable by creation.
  auto before = [](const Camera* a, const Camera* b) {
    // Equal depths fall back to the serial, so the order in which cameras were enabled does not
    // matter.
    return a->depth < b->depth || (a->depth == b->depth && a->serial() < b->serial());
  };
  for (std::size_t i = 1; i < cameras_.size(); ++i)
    for (std::size_t j = i; j > 0 && before(cameras_[j], cameras_[j - 1]); --j) std::swap(cameras_[j], cameras_[j - 1]);
  return cameras_;
}

}  // namespace lk
