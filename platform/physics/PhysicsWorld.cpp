#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <limits>

#include "platform/core/Log.h"
#include "platform/debug/DebugDraw.h"
#include "platform/physics/BulletMath.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

namespace lk {
namespace {

// A contact point at or inside this distance starts a touch; a touching pair stays touching
// while Bullet keeps any point for it (points go once ~2 cm apart), so resting bodies do not
// flicker between enter and exit.
constexpr float kTouchDistance = 1e-3f;

bool accepts(const Collider& c, unsigned mask, bool hitTriggers) {
  return ((mask >> c.object().layer()) & 1u) != 0 && (hitTriggers || !c.isTrigger);
}

// Ray candidates come from the broadphase; boxes (nearly every level collider) are tested
// exactly with a slab test, which costs a fraction of Bullet's general convex cast; other
// shapes go through Bullet's single-object ray test.
struct RayQuery : btBroadphaseRayCallback {
  using Hit = PhysicsWorld::RayCandidate;
  RayQuery(const Vec3& a, const Vec3& b, unsigned m, bool t, bool all, std::vector<Hit>& found)
      : from(a), to(b), mask(m), triggers(t), collectAll(all), hits(found) {
    hits.clear();
    const Vec3 d = glm::normalize(b - a);
    for (int i = 0; i < 3; ++i) {
      m_rayDirectionInverse[i] = d[i] == 0.f ? btScalar(BT_LARGE_FLOAT) : btScalar(1) / d[i];
      m_signs[i] = m_rayDirectionInverse[i] < 0;
    }
    length = glm::length(b - a);
    m_lambda_max = length;
  }

  bool process(const btBroadphaseProxy* proxy) override {
    auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
    Collider* c = colliderOf(object);
    if (!c || !accepts(*c, mask, triggers)) return true;
    float fraction;
    Vec3 normal;
    if (!test(*object, fraction, normal)) return true;
    if (collectAll) {
      hits.push_back({c, fraction, normal});
      return true;
    }
    if (hits.empty()) hits.push_back({c, fraction, normal});
    else if (fraction < hits[0].fraction) hits[0] = {c, fraction, normal};
    else return true;
    // Nothing that starts past the nearest hit can replace it (only a nearer one does). The
    // margin keeps the box's rounding from cutting off an equal hit.
    m_lambda_max = std::min(m_lambda_max, hits[0].fraction * length + 1e-3f * (1.f + length));
    return true;
  }

  bool test(btCollisionObject& object, float& fraction, Vec3& normal) const {
    const btCollisionShape* shape = object.getCollisionShape();
    const btTransform& t = object.getWorldTransform();
    if (shape->getShapeType() == BOX_SHAPE_PROXYTYPE) {
      const Vec3 h = toGlm(static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin());
      const btMatrix3x3 basisT = t.getBasis().transpose();
      const Vec3 o = toGlm(basisT * (toBt(from) - t.getOrigin()));
      const Vec3 d = toGlm(basisT * toBt(to - from));
      float enter = -1e30f, leave = 1e30f;
      int axis = -1;
      for (int i = 0; i < 3; ++i) {
        if (std::abs(d[i]) < 1e-12f) {
          if (std::abs(o[i]) > h[i]) return false;
          continue;
        }
        float t1 = (-h[i] - o[i]) / d[i], t2 = (h[i] - o[i]) / d[i];
        if (t1 > t2) std::swap(t1, t2);
        if (t1 > enter) {
          enter = t1;
          axis = i;
        }
        leave = std::min(leave, t2);
        if (enter > leave) return false;
      }
      // A ray that starts inside passes out of the box.
      if (axis < 0 || enter < 0.f || enter > 1.f) return false;
      Vec3 n(0.f);
      n[axis] = d[axis] > 0 ? -1.f : 1.f;
      fraction = enter;
      normal = toGlm(t.getBasis() * toBt(n));
      return true;
    }
    btCollisionWorld::ClosestRayResultCallback single(toBt(from), toBt(to));
    btCollisionWorld::rayTestSingle(btTransform(btQuaternion::getIdentity(), toBt(from)),
                                    btTransform(btQuaternion::getIdentity(), toBt(to)), &object, shape, t, single);
    if (!single.hasHit()) return false;
    fraction = static_cast<float>(single.m_closestHitFraction);
    normal = glm::normalize(toGlm(single.m_hitNormalWorld));
    return true;
  }

  Vec3 from, to;
  float length;
  unsigned mask;
  bool triggers;
  bool collectAll;
  std::vector<Hit>& hits;  // the world's, reused ray after ray
};

// Bullet's own walk of its two trees (moving, then resting), in its order, except that the
// reach is read at every box: Bullet reads it once per tree, so a sight line through the
// level went on testing every wall behind the first one it met.
void walkRay(btDbvtBroadphase& broadphase, RayQuery& q, std::vector<const btDbvtNode*>& stack) {
  const btVector3 from = toBt(q.from);
  btVector3 bounds[2];
  for (const btDbvt& tree : broadphase.m_sets) {
    if (!tree.m_root) continue;
    stack.clear();
    stack.push_back(tree.m_root);
    while (!stack.empty()) {
      const btDbvtNode* node = stack.back();
      stack.pop_back();
      bounds[0] = node->volume.Mins();
      bounds[1] = node->volume.Maxs();
      btScalar tmin = 1.f;
      if (!btRayAabb2(from, q.m_rayDirectionInverse, q.m_signs, bounds, tmin, 0.f, q.m_lambda_max)) continue;
      if (node->isinternal()) {
        stack.push_back(node->childs[0]);
        stack.push_back(node->childs[1]);
      } else {
        q.process(static_cast<const btBroadphaseProxy*>(node->data));
      }
    }
  }
}

struct SphereOverlap : btCollisionWorld::ContactResultCallback {
  SphereOverlap(const btCollisionObject* q, unsigned m, bool t) : query(q), mask(m), triggers(t) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const Collider* c = colliderOf(static_cast<btCollisionObject*>(proxy->m_clientObject));
    return c && accepts(*c, mask, triggers);
  }
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                           const btCollisionObjectWrapper* w1, int, int) override {
    if (cp.getDistance() > kTouchDistance) return 0;
    const btCollisionObject* other = w0->getCollisionObject() == query ? w1->getCollisionObject()
                                                                       : w0->getCollisionObject();
    if (Collider* c = colliderOf(other))
      if (std::find(found.begin(), found.end(), c) == found.end()) found.push_back(c);
    return 0;
  }
  const btCollisionObject* query;
  unsigned mask;
  bool triggers;
  std::vector<Collider*> found;
};

std::pair<const Collider*, const Collider*> orderedPair(const Collider* a, const Collider* b) {
  return a < b ? std::pair{a, b} : std::pair{b, a};
}

Vec3 velocityOf(const Collider& c) {
  if (const Rigidbody* rb = c.attachedRigidbody()) return rb->velocityBeforeStep();
  if (c.isController()) return static_cast<const CharacterController&>(c).velocity();
  return Vec3(0.f);
}

bool isDynamic(const Collider& c) {
  const Rigidbody* rb = c.attachedRigidbody();
  return rb && !rb->isKinematic;
}

// Delivers to every component the object has now (a callback may add components).
template <typename F>
void toAll(Object& o, F&& f) {
  o.forEach<Component>(f);
}

}  // namespace

struct LayerFilter : btOverlapFilterCallback {
  explicit LayerFilter(const PhysicsWorld& p) : physics(p) {}
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    const Collider* a = colliderOf(static_cast<btCollisionObject*>(p0->m_clientObject));
    const Collider* b = colliderOf(static_cast<btCollisionObject*>(p1->m_clientObject));
    if (!a || !b) return false;
    // Static against static never matters and would cost a narrow phase per touching wall;
    // nor do two solids of which neither is dynamic (a controller on the floor): no force
    // acts between them and no event is told of them.
    if (!a->moves() && !b->moves()) return false;
    if (!a->isTrigger && !b->isTrigger && !isDynamic(*a) && !isDynamic(*b)) return false;
    if (a->ignoresStatic && !b->moves() && !b->isTrigger) return false;
    if (b->ignoresStatic && !a->moves() && !a->isTrigger) return false;
    return physics.canInteract(*a, *b);
  }
  const PhysicsWorld& physics;
};

PhysicsWorld::PhysicsWorld(World& world) : world_(world) {
  std::fill(std::begin(layerMatrix_), std::end(layerMatrix_), kAllLayers);
  config_ = std::make_unique<btDefaultCollisionConfiguration>();
  dispatcher_ = std::make_unique<btCollisionDispatcher>(config_.get());
  broadphase_ = std::make_unique<btDbvtBroadphase>();
  solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
  dynamics_ = std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(),
                                                        config_.get());
  dynamics_->setGravity(toBt(gravity_));
  // Only awake objects get their bounds recomputed each step; plain colliders sleep and are
  // updated when they move.
  dynamics_->setForceUpdateAllAabbs(false);
  dispatcher_->setNearCallback(&PhysicsWorld::nearCallback);
  filter_ = std::make_unique<LayerFilter>(*this);
  dynamics_->getPairCache()->setOverlapFilterCallback(filter_.get());
  world.addStageHook(Stage::FixedStep, [this](float dt) { step(dt); });
  world.addStageHook(Stage::Draw, [this](float) { drawOverlays(); });
}

// A pair with a trigger whose two sides stand where they stood at the step before keeps the
// contacts Bullet found then (the same poses give the same answer): a hunter's volume at rest
// inside a room's volume cost a penetration depth every step. Solid pairs always run, for the
// solver.
void PhysicsWorld::nearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info) {
  Collider* a = colliderOf(static_cast<btCollisionObject*>(pair.m_pProxy0->m_clientObject));
  Collider* b = colliderOf(static_cast<btCollisionObject*>(pair.m_pProxy1->m_clientObject));
  // Both poses are noted first: each side's history must see every step it is met in.
  const bool still = a && b && standsStill(*a) & standsStill(*b);
  if (still && pair.m_algorithm && (a->builtTrigger_ || b->builtTrigger_)) return;
  btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
}

bool PhysicsWorld::standsStill(Collider& c) {
  const btCollisionObject* o = c.collisionObject();
  if (!o || !c.physics_) return false;
  const std::uint64_t step = c.physics_->contactStep_;
  if (c.poseStep_ != step) {
    const btTransform& t = o->getWorldTransform();
    c.posePrev_ = c.poseNow_;
    for (int r = 0; r < 3; ++r) {
      c.poseNow_[static_cast<std::size_t>(r * 4)] = t.getBasis()[r].x();
      c.poseNow_[static_cast<std::size_t>(r * 4 + 1)] = t.getBasis()[r].y();
      c.poseNow_[static_cast<std::size_t>(r * 4 + 2)] = t.getBasis()[r].z();
      c.poseNow_[static_cast<std::size_t>(r * 4 + 3)] = t.getOrigin()[r];
    }
    // Met at the step before too, or its history has a gap it may have moved in.
    const bool consecutive = c.poseStep_ + 1 == step;
    c.poseStep_ = step;
    if (!consecutive) c.posePrev_[0] = std::numeric_limits<float>::quiet_NaN();
  }
  return c.posePrev_ == c.poseNow_;
}

PhysicsWorld::~PhysicsWorld() {
  // Objects go before services, so colliders are normally gone; detach any left over.
  for (Collider* c : colliders_) {
    c->removeFromWorld(*this);
    c->registered_ = false;
    c->physics_ = nullptr;
  }
}

void PhysicsWorld::setGravity(const Vec3& g) {
  gravity_ = g;
  dynamics_->setGravity(toBt(g));
  for (Collider* c : colliders_)
    if (c->body_ && !c->body_->useGravity)
      if (btRigidBody* b = c->body_->bullet()) b->setGravity(btVector3(0, 0, 0));
}

void PhysicsWorld::setLayerCollision(int a, int b, bool collide) {
  if (a < 0 || a >= 32 || b < 0 || b >= 32) {
    logError("setLayerCollision: layer out of range ", a, " ", b);
    return;
  }
  if (collide) {
    layerMatrix_[a] |= 1u << b;
    layerMatrix_[b] |= 1u << a;
  } else {
    layerMatrix_[a] &= ~(1u << b);
    layerMatrix_[b] &= ~(1u << a);
  }
  refreshAll();
}

bool PhysicsWorld::layersCollide(int a, int b) const { return ((layerMatrix_[a] >> b) & 1u) != 0; }

bool PhysicsWorld::canInteract(const Collider& a, const Collider& b) const {
  if (&a == &b || &a.object() == &b.object()) return false;
  if (!layersCollide(a.object().layer(), b.object().layer())) return false;
  return !isIgnoring(a, b);
}

void PhysicsWorld::ignoreCollision(Collider& a, Collider& b, bool ignore) {
  const auto k = orderedPair(&a, &b);
  if (ignore) ignored_.insert(k);
  else ignored_.erase(k);
  // New broadphase proxies make Bullet drop or find the pair again under the new rule.
  for (Collider* c : {&a, &b})
    if (c->collisionObject()) dynamics_->refreshBroadphaseProxy(c->collisionObject());
}

bool PhysicsWorld::isIgnoring(const Collider& a, const Collider& b) const {
  if (ignored_.empty()) return false;
  return ignored_.count(orderedPair(&a, &b)) != 0;
}

void PhysicsWorld::refreshAll() {
  for (Collider* c : colliders_)
    if (c->collisionObject()) dynamics_->refreshBroadphaseProxy(c->collisionObject());
}

// ---------------------------------------------------------------- colliders

void PhysicsWorld::add(Collider& c) {
  if (c.registered_) return;
  c.registered_ = true;
  colliders_.push_back(&c);
  c.transform().addListener(&c);
  queue(c);
  // The first collider of an object with a body becomes its shape: settle the whole object.
  rebuildObject(c.object());
}

void PhysicsWorld::remove(Collider& c) {
  if (!c.registered_) return;
  c.registered_ = false;
  c.removeFromWorld(*this);
  std::erase(colliders_, &c);
  c.transform().removeListener(&c);
  if (c.queued_) std::erase(queued_, &c);
  if (c.listedMoving_) std::erase(moving_, &c);
  c.queued_ = c.listedMoving_ = false;
  // Drop ignore pairs only when the collider is freed (see ~Collider), so a door that is
  // switched off and on keeps them, like the scene set them.
  dropPairsOf(c);
  if (!c.object().destroyed()) rebuildObject(c.object());
}

void PhysicsWorld::forget(Collider& c) {
  remove(c);
  std::erase_if(ignored_, [&](const auto& p) { return p.first == &c || p.second == &c; });
}

void PhysicsWorld::rebuildObject(Object& o) {
  for (Collider* c : o.getAll<Collider>())
    if (c->registered_) c->syncToWorld(*this, true);
}

void PhysicsWorld::queue(Collider& c) {
  c.queued_ = true;
  queued_.push_back(&c);
}

void PhysicsWorld::built(Collider& c) {
  ++builtSinceBalance_;
  const bool moves = c.registered_ && c.moves();
  if (moves == c.listedMoving_) return;
  c.listedMoving_ = moves;
  if (moves) moving_.push_back(&c);
  else std::erase(moving_, &c);
}

// Queued colliders stay queued until the step, which also checks their fields: one edited
// after a query still counts.
void PhysicsWorld::syncTransforms() {
  for (std::size_t i = 0; i < queued_.size(); ++i) queued_[i]->syncToWorld(*this, false);
}

void PhysicsWorld::syncAll() {
  for (std::size_t i = 0; i < colliders_.size(); ++i) colliders_[i]->syncToWorld(*this, false);
  for (Collider* c : queued_) c->queued_ = false;
  queued_.clear();
}

// ---------------------------------------------------------------- stepping

void PhysicsWorld::step(float dt) {
  // What moved or was added, and every body and controller: picks up edited fields too.
  scratch_.assign(queued_.begin(), queued_.end());
  for (Collider* c : queued_) c->queued_ = false;
  queued_.clear();
  scratch_.insert(scratch_.end(), moving_.begin(), moving_.end());
  for (Collider* c : scratch_)
    if (c->registered_) c->syncToWorld(*this, false);
  for (Collider* c : moving_)
    if (c->body_) c->body_->saveVelocity();
  dynamics_->stepSimulation(dt, 0);
  // Bullet's tree grows lopsided as a level is added one collider at a time; rays are about
  // twice as fast through a rebalanced one. Its next two steps move resting proxies over to
  // its tree of still ones, one at a time, so the rebalance waits for that.
  if (builtSinceBalance_ >= std::max<std::size_t>(64, colliders_.size() / 8)) {
    builtSinceBalance_ = 0;
    balanceIn_ = 3;
  }
  if (balanceIn_ > 0 && --balanceIn_ == 0) {
    auto& tree = static_cast<btDbvtBroadphase&>(*broadphase_);
    // Top-down splits all the way to small groups: Bullet's default hands groups of 128 to
    // its bottom-up pass, cubic in the group's size (7 ms for a level, a hitch in play).
    constexpr int kBottomUpGroup = 8;
    tree.m_sets[0].optimizeTopDown(kBottomUpGroup);
    tree.m_sets[1].optimizeTopDown(kBottomUpGroup);
    tree.m_fixedleft = 0;  // its own slow reinsertion would only undo the balance
  }
  // Dynamic bodies drive their transforms.
  for (Collider* c : moving_) {
    if (!isDynamic(*c) || !c->collisionObject()) continue;
    const btTransform& t = c->collisionObject()->getWorldTransform();
    const Quat rot = toGlm(t.getRotation());
    Transform& tf = c->transform();
    const Vec3 offset = rot * (c->center * c->builtScale_);
    tf.setPositionAndRotation(toGlm(t.getOrigin()) - offset, rot);
    c->syncedVersion_ = tf.version();
  }
  collectContacts();
}

void PhysicsWorld::collectContacts() {
  ++contactStep_;
  contacts_.clear();
  const int count = dispatcher_->getNumManifolds();
  for (int i = 0; i < count; ++i) {
    btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
    const int points = m->getNumContacts();
    if (points == 0) continue;
    Collider* a = colliderOf(m->getBody0());
    Collider* b = colliderOf(m->getBody1());
    if (!a || !b || !a->registered_ || !b->registered_) continue;
    int deepest = 0;
    for (int p = 1; p < points; ++p)
      if (m->getContactPoint(p).getDistance() < m->getContactPoint(deepest).getDistance()) deepest = p;
    const btManifoldPoint& cp = m->getContactPoint(deepest);
    // Bullet's normal points from body1 to body0.
    Vec3 normal = toGlm(cp.m_normalWorldOnB);
    PairKey k = key(a, b);
    if (k.a != a) normal = -normal;
    contacts_.push_back({k, cp.getDistance(), toGlm(cp.getPositionWorldOnB()), normal});
  }

  // Work out every event first, then deliver: a callback may remove colliders. Pairs still
  // touching keep their entry (no allocation in a steady step); the others leave.
  enters_.clear();
  stays_.clear();
  leaving_.clear();
  for (const Contact& f : contacts_) {
    if (!f.key.a->registered_ || !f.key.b->registered_) continue;
    auto it = touching_.find(f.key);
    if (it != touching_.end()) {
      if (it->second.seen == contactStep_) continue;
      it->second.seen = contactStep_;
      if (it->second.trigger) stays_.push_back(f.key);
    } else if (f.distance <= kTouchDistance) {
      enters_.push_back(f);
    }
  }
  for (auto it = touching_.begin(); it != touching_.end();) {
    if (it->second.seen == contactStep_) {
      ++it;
      continue;
    }
    if (it->second.trigger) leaving_.push_back(it->first);
    // Its node is kept for the next pair that starts to touch: contacts that come and go
    // (a foot on a step, a trigger brushed) then cost no allocation.
    const auto gone = it++;
    spareTouches_.push_back(touching_.extract(gone));
  }
  // What stopped touching.
  for (const PairKey& k : leaving_) {
    toAll(k.a->object(), [&](Component& c) { c.OnTriggerExit(*k.b); });
    toAll(k.b->object(), [&](Component& c) { c.OnTriggerExit(*k.a); });
  }
  // While events go out, exits caused by a handler (a trigger that switches its own collider
  // off on entry) wait, so both sides hear the enter before the exit. A pair event goes to
  // both sides once it has started.
  dispatching_ = true;
  for (const Contact& f : enters_) {
    Collider* a = f.key.a;
    Collider* b = f.key.b;
    if (!a->registered_ || !b->registered_) continue;
    Touch t;
    t.trigger = a->isTrigger || b->isTrigger;
    t.reportCollision = !t.trigger && (isDynamic(*a) || isDynamic(*b));
    t.seen = contactStep_;
    if (touching_.count(f.key)) continue;
    if (spareTouches_.empty()) {
      touching_.emplace(f.key, t);
    } else {
      auto node = std::move(spareTouches_.back());
      spareTouches_.pop_back();
      node.key() = f.key;
      node.mapped() = t;
      touching_.insert(std::move(node));
    }
    if (t.trigger) {
      toAll(a->object(), [&](Component& c) { c.OnTriggerEnter(*b); });
      toAll(b->object(), [&](Component& c) { c.OnTriggerEnter(*a); });
    } else if (t.reportCollision) {
      const Vec3 va = velocityOf(*a), vb = velocityOf(*b);
      Collision toA{b, &b->object(), f.point, f.normal, va - vb};
      Collision toB{a, &a->object(), f.point, -f.normal, vb - va};
      toAll(a->object(), [&](Component& c) { c.OnCollisionEnter(toA); });
      toAll(b->object(), [&](Component& c) { c.OnCollisionEnter(toB); });
    }
  }
  for (const PairKey& k : stays_) {
    if (!touching_.count(k)) continue;  // left through a callback in the meantime
    toAll(k.a->object(), [&](Component& c) { c.OnTriggerStay(*k.b); });
    toAll(k.b->object(), [&](Component& c) { c.OnTriggerStay(*k.a); });
  }
  dispatching_ = false;
  if (deferredExits_.empty()) return;
  const auto exits = std::move(deferredExits_);
  deferredExits_.clear();
  for (const auto& exit : exits) {
    Collider* gone = exit.first;
    Collider* other = exit.second;
    toAll(gone->object(), [&](Component& c) { c.OnTriggerExit(*other); });
    toAll(other->object(), [&](Component& c) { c.OnTriggerExit(*gone); });
  }
}

void PhysicsWorld::dropPairsOf(Collider& gone) {
  std::vector<std::pair<Collider*, bool>> others;
  for (auto it = touching_.begin(); it != touching_.end();) {
    if (it->first.a == &gone || it->first.b == &gone) {
      others.emplace_back(it->first.a == &gone ? it->first.b : it->first.a, it->second.trigger);
      it = touching_.erase(it);
    } else {
      ++it;
    }
  }
  for (const auto& pair : others) {
    Collider* other = pair.first;
    if (!pair.second) continue;
    if (dispatching_) {
      deferredExits_.emplace_back(&gone, other);
      continue;
    }
    toAll(gone.object(), [&](Component& c) { c.OnTriggerExit(*other); });
    toAll(other->object(), [&](Component& c) { c.OnTriggerExit(gone); });
  }
}

// ---------------------------------------------------------------- queries

void PhysicsWorld::castRay(const Vec3& origin, const Vec3& dir, float maxDistance, unsigned layerMask,
                           bool hitTriggers, bool all, std::vector<RaycastHit>& out) {
  out.clear();
  const float len = glm::length(dir);
  if (len < 1e-8f || !(maxDistance > 0.f)) return;
  syncTransforms();
  const Vec3 to = origin + dir / len * maxDistance;
  RayQuery q(origin, to, layerMask, hitTriggers, all, rayHits_);
  walkRay(static_cast<btDbvtBroadphase&>(*broadphase_), q, rayStack_);
  for (const RayQuery::Hit& h : q.hits) {
    RaycastHit r;
    r.collider = h.collider;
    r.object = &h.collider->object();
    r.point = origin + (to - origin) * h.fraction;
    r.normal = h.normal;
    r.distance = h.fraction * maxDistance;
    out.push_back(r);
  }
  // Nearest first, ties in the order found: an insertion sort, in place (the standard stable
  // sort takes a buffer from the heap, ray after ray), over a handful of hits.
  for (std::size_t i = 1; i < out.size(); ++i)
    for (std::size_t j = i; j > 0 && out[j].distance < out[j - 1].distance; --j) std::swap(out[j], out[j - 1]);
}

std::optional<RaycastHit> PhysicsWorld::raycast(const Vec3& origin, const Vec3& dir, float maxDistance,
                                                unsigned layerMask, bool hitTriggers) {
  castRay(origin, dir, maxDistance, layerMask, hitTriggers, false, rayResults_);
  if (rayResults_.empty()) return std::nullopt;
  return rayResults_.front();
}

std::optional<RaycastHit> PhysicsWorld::linecast(const Vec3& from, const Vec3& to, unsigned layerMask,
                                                 bool hitTriggers) {
  return raycast(from, to - from, glm::length(to - from), layerMask, hitTriggers);
}

std::vector<RaycastHit> PhysicsWorld::raycastAll(const Vec3& origin, const Vec3& dir, float maxDistance,
                                                 unsigned layerMask, bool hitTriggers) {
  std::vector<RaycastHit> out;
  castRay(origin, dir, maxDistance, layerMask, hitTriggers, true, out);
  return out;
}

std::vector<Collider*> PhysicsWorld::overlapSphere(const Vec3& center, float radius, unsigned layerMask,
                                                   bool hitTriggers) {
  syncTransforms();
  btSphereShape shape(std::max(radius, 1e-4f));
  btCollisionObject query;
  query.setCollisionShape(&shape);
  query.setWorldTransform(btTransform(btQuaternion::getIdentity(), toBt(center)));
  SphereOverlap cb(&query, layerMask, hitTriggers);
  dynamics_->contactTest(&query, cb);
  return cb.found;
}

// ---------------------------------------------------------------- debug

void PhysicsWorld::drawOverlays() {
  DebugDraw* draw = world_.findService<DebugDraw>();
  if (!draw) return;
  const bool solids = draw->overlay("colliders"), triggers = draw->overlay("triggers");
  if (!solids && !triggers) return;
  for (Collider* c : colliders_) {
    if (c->isTrigger ? !triggers : !solids) continue;
    const Vec4 color = c->isTrigger ? Vec4(1.f, 0.6f, 0.f, 1.f)
                       : c->moves() ? Vec4(0.2f, 0.6f, 1.f, 1.f)
                                    : Vec4(0.3f, 1.f, 0.3f, 1.f);
    c->drawShape(*draw, color);
  }
}

}  // namespace lk
