// What the renderer draws from: every live (enabled, active) renderer, light, camera and screen
// static, kept as they come alive and go, so a frame never searches the scene for them.
#pragma once

#include <vector>

#include "platform/core/World.h"

namespace lk {

class Camera;
class Light;
class MeshRenderer;
class ScreenStatic;
class SkinnedMeshRenderer;

class RenderRegistry : public Service {
 public:
  explicit RenderRegistry(World&) {}

  void add(MeshRenderer* r);
  void remove(MeshRenderer* r);
  void add(SkinnedMeshRenderer* r) { insert(skins_, r); }
  void remove(SkinnedMeshRenderer* r) { erase(skins_, r); }
  void add(Light* l) { insert(lights_, l); }
  void remove(Light* l) { erase(lights_, l); }
  void add(Camera* c) { insert(cameras_, c); }
  void remove(Camera* c) { erase(cameras_, c); }
  void add(ScreenStatic* s) { insert(statics_, s); }
  void remove(ScreenStatic* s) { erase(statics_, s); }

  const std::vector<MeshRenderer*>& renderers() const { return renderers_; }
  const std::vector<SkinnedMeshRenderer*>& skins() const { return skins_; }
  const std::vector<Light*>& lights() const { return lights_; }
  const std::vector<ScreenStatic*>& statics() const { return statics_; }
  // Lowest depth first, then in creation order; sorted in place (depths may change any time).
  const std::vector<Camera*>& cameras();
  // Bumped whenever a renderer comes or goes: the renderer's merged geometry checks it.
  unsigned renderersVersion() const { return renderersVersion_; }

 private:
  template <typename T>
  static void insert(std::vector<T*>& list, T* item) {
    list.push_back(item);
  }
  template <typename T>
  static void erase(std::vector<T*>& list, T* item) {
    for (std::size_t i = 0; i < list.size(); ++i)
      if (list[i] == item) {
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
        return;
      }
  }

  std::vector<MeshRenderer*> renderers_;
  std::vector<SkinnedMeshRenderer*> skins_;
  std::vector<Light*> lights_;
  std::vector<Camera*> cameras_;
  std::vector<ScreenStatic*> statics_;
  unsigned renderersVersion_ = 0;
};

// Registers a component with the world's RenderRegistry while it is live.
template <typename T>
void registerLive(T* c) {
  c->world().template service<RenderRegistry>().add(c);
}
template <typename T>
void unregisterLive(T* c) {
  if (RenderRegistry* r = c->world().template findService<RenderRegistry>()) r->remove(c);
}

}  // namespace lk
