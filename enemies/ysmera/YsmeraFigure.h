// The Ysmera ghost's figure: her builder stands it in her object (and the endings pose it).
#pragma once

namespace lk {

class Animator;
class MeshRenderer;
class SkinnedMeshRenderer;
class Object;
class World;

struct YsmeraLook {
  Object* figure = nullptr;  // "YsmeraBody"
  MeshRenderer* body = nullptr;  // one renderer each, so that she shows and hides at once
  MeshRenderer* hair = nullptr;
  SkinnedMeshRenderer* skin = nullptr;  // her sculpted figure; then body and hair stay null
  Animator* anim = nullptr;             // the figure's: bool "drift" while she moves
};

// A tall, thin woman in a long pale shift that hangs to just above the floor, her arms down at
// her sides and long black hair over her face and down her back; pale, half see-through and
// faintly glowing, so that she shows in the dark.
YsmeraLook buildYsmeraFigure(World& world, Object& root);

}  // namespace lk
