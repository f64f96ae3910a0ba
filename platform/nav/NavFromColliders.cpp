/*
 * Gathers the world's solid, unmoving box and mesh colliders into one world-space triangle and box
 * input for building a navmesh; other collider kinds add nothing.
 */
#include "platform/nav/NavFromColliders.h"

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/World.h"
#include "platform/physics/Physics.h"

namespace lk {

NavInput navInputFromColliders(World& world, unsigned layerMask, const std::function<bool(const Object&)>& skip) {
  NavInput input;
  for (Collider* c : world.findObjectsOfType<Collider>()) {
    const Object& o = c->object();
    if (c->isTrigger || !c->enabled() || c->isController() || c->attachedRigidbody()) continue;
    if (!(layerMask & (1u << o.layer())) || (skip && skip(o))) continue;
    const Mat4& m = o.transform().localToWorld();
    if (auto* box = dynamic_cast<BoxCollider*>(c)) {
      input.addBox(glm::translate(m, box->center), box->size * 0.5f);
    } else if (auto* mesh = dynamic_cast<MeshCollider*>(c)) {
      // Each mesh numbers its vertices from 0, so its indices shift by those already gathered:
      // after 8 vertices, index 2 becomes 10. Take the base before appending.
      int base = static_cast<int>(input.vertices.size());
      for (const Vec3& v : mesh->vertices()) input.vertices.push_back(Vec3(m * Vec4(v, 1.f)));
      for (int i : mesh->indices()) input.indices.push_back(base + i);
    }
  }
  return input;
}

}  // namespace lk
