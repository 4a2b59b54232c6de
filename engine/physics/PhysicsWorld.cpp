#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/core/Dispatch.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"

namespace engine {

Vector3 PhysicsWorld::gravity{0.f, -9.81f, 0.f};

namespace {
// Never freed: a world must not outlive-check its scene during static destruction at exit.
std::vector<std::unique_ptr<PhysicsWorld>>& Worlds() {
  static auto* worlds = new std::vector<std::unique_ptr<PhysicsWorld>>();
  return *worlds;
}

bool Usable(const Component& c) { return c.IsActiveAndEnabled() && !c.IsDestroyed() && !c.Owner().IsDestroyed(); }
}  // namespace

PhysicsWorld* PhysicsWorld::Find(const Scene* scene) {
  for (auto& w : Worlds())
    if (&w->scene_ == scene) return w.get();
  return nullptr;
}

PhysicsWorld& PhysicsWorld::For(Scene& scene) {
  if (PhysicsWorld* w = Find(&scene)) return *w;
  PhysicsWorld* w = new PhysicsWorld(scene);
  Worlds().push_back(std::unique_ptr<PhysicsWorld>(w));
  scene.AddSystem(w);
  return *w;
}

bool PhysicsWorld::Raycast(const Scene* scene, const Vector3& origin, const Vector3& direction, RayHit& hit,
                           bool includeTriggers) {
  PhysicsWorld* w = Find(scene);
  return w && w->Raycast(origin, direction, hit, includeTriggers);
}

PhysicsWorld::~PhysicsWorld() {
  for (Collider* c : colliders_) c->world_ = nullptr;
  for (RigidBody* b : bodies_) b->world_ = nullptr;
  scene_.RemoveSystem(this);
}

void PhysicsWorld::Add(Collider& c) {
  if (c.world_ == this) return;
  c.world_ = this;
  colliders_.push_back(&c);  // serials grow with creation, so the list stays in creation order
  if (c.IsActiveAndEnabled()) SwitchedOn(c);
}

void PhysicsWorld::Remove(Collider& c) {
  c.world_ = nullptr;
  colliders_.erase(std::remove(colliders_.begin(), colliders_.end(), &c), colliders_.end());
  SwitchedOff(c);
  DropIfEmpty();
}

namespace {
bool SerialBefore(const Collider* a, const Collider* b) { return a->Serial() < b->Serial(); }
}  // namespace

void PhysicsWorld::SwitchedOn(Collider& c) {
  auto it = std::lower_bound(on_.begin(), on_.end(), &c, SerialBefore);
  if (it == on_.end() || *it != &c) on_.insert(it, &c);
}

void PhysicsWorld::SwitchedOff(Collider& c) {
  auto it = std::lower_bound(on_.begin(), on_.end(), &c, SerialBefore);
  if (it != on_.end() && *it == &c) on_.erase(it);
}

void PhysicsWorld::ForgetContacts(const Collider& c) {
  uint64_t serial = c.Serial();
  std::erase_if(contacts_, [&](const auto& pair) { return pair.first == serial || pair.second == serial; });
}

void PhysicsWorld::Add(RigidBody& b) {
  if (b.world_ == this) return;
  b.world_ = this;
  bodies_.push_back(&b);
}

void PhysicsWorld::Remove(RigidBody& b) {
  b.world_ = nullptr;
  bodies_.erase(std::remove(bodies_.begin(), bodies_.end(), &b), bodies_.end());
  DropIfEmpty();
}

void PhysicsWorld::DropIfEmpty() {
  if (stepping_ || !colliders_.empty() || !bodies_.empty()) return;
  auto& worlds = Worlds();
  auto it = std::find_if(worlds.begin(), worlds.end(), [&](auto& w) { return w.get() == this; });
  if (it != worlds.end()) worlds.erase(it);  // deletes this
}

void PhysicsWorld::PhysicsPhase() { Step(Time::deltaTime); }

void PhysicsWorld::Step(float dt) {
  stepping_ = true;
  CollectColliders();
  MoveBodies(dt);
  FindContacts();
  // Report the new overlaps. Destruction waits for the end of the frame, so every collider of
  // this step's snapshot still exists while the handlers run.
  auto bySerial = [&](uint64_t serial) -> Collider* {
    auto it = std::lower_bound(entries_.begin(), entries_.end(), serial,
                               [](const Entry& e, uint64_t s) { return e.serial < s; });
    return it != entries_.end() && it->serial == serial ? it->collider : nullptr;
  };
  auto report = [](Collider& self, Collider& other) {
    SceneObject& o = self.Owner();
    // Handlers may add components: walk by index.
    for (size_t i = 0; i < o.Components().size(); ++i) {
      Component* c = o.Components()[i].get();
      if (c->IsDestroyed()) continue;
      Guarded(c, "OnTriggerContact", [&] { c->OnTriggerContact(other); });
    }
  };
  std::vector<std::pair<uint64_t, uint64_t>> fresh;
  fresh.swap(fresh_);
  for (auto& [first, second] : fresh) {
    Collider* p = bySerial(first);
    Collider* q = bySerial(second);
    if (!p || !q) continue;
    report(*p, *q);
    report(*q, *p);
  }
  fresh.clear();
  fresh_.swap(fresh);
  stepping_ = false;
  DropIfEmpty();
}

namespace {
bool Dynamic(const RigidBody* b) { return b && !b->kinematic && Usable(*b); }
Vector3 Least(const Vector3& a, const Vector3& b) { return {std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)}; }
Vector3 Most(const Vector3& a, const Vector3& b) { return {std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)}; }

// The axis (0, 1, 2) along which the centres of the items' bounds (`bounds(item)`, with a min and
// a max) spread most.
template <class Items, class Bounds>
int WidestSpread(const Items& items, Bounds bounds) {
  Vector3 mean, spread;
  for (const auto& item : items) mean += (bounds(item).min + bounds(item).max) * 0.5f;
  mean = mean / static_cast<float>(std::max<size_t>(items.size(), 1));
  for (const auto& item : items) {
    const Vector3 d = (bounds(item).min + bounds(item).max) * 0.5f - mean;
    spread += Vector3{d.x * d.x, d.y * d.y, d.z * d.z};
  }
  return spread.x >= spread.y && spread.x >= spread.z ? 0 : (spread.y >= spread.z ? 1 : 2);
}
}  // namespace

void PhysicsWorld::CollectColliders() {
  sortedThisStep_ = false;
  lookupsLastStep_ = lookupsThisStep_;
  lookupsThisStep_ = 0;
  movedSolids_.clear();
  if (CollectSameColliders()) return;
  entries_.clear();
  solids_.clear();
  solidBounds_.clear();
  moving_.clear();
  movedSolids_.clear();
  triggers_.clear();
  solidsKey_ = 0;
  for (Collider* c : on_) {
    if (!c->Participates()) continue;
    const auto index = static_cast<uint32_t>(entries_.size());
    const ColliderShape* shape = &c->WorldShape();
    const RigidBody* body = c->AttachedBody();
    entries_.push_back(Entry{c, shape, &c->Owner(), body, c->Serial(), c->trigger, !c->trigger && Dynamic(body)});
    if (c->trigger) {
      triggers_.push_back(index);
      continue;
    }
    if (entries_.back().dynamic) {
      moving_.emplace_back(entries_.back().body, index);
    } else {
      solids_.push_back(index);
      solidBounds_.push_back(SolidBounds{entries_.back().shape->min, entries_.back().shape->max, index});
      solidsKey_ = solidsKey_ * 1099511628211ull + c->Serial();
      if (c->shapeBuild_ >= solidsBuiltBefore_) movedSolids_.push_back(index);
    }
  }
  solidsBuiltBefore_ = Collider::NextShapeBuild();
  std::sort(moving_.begin(), moving_.end());
}

// The same colliders as in the last step, each as it was (trigger or solid, its body, moving or
// not): the lists stay, and only the solids whose shapes were built again since take their new
// bounds. False, with the shapes of some colliders brought up to date, when anything differs.
bool PhysicsWorld::CollectSameColliders() {
  size_t k = 0, solid = 0;
  for (Collider* c : on_) {
    if (!c->Participates()) continue;
    c->WorldShape();
    if (k == entries_.size()) return false;
    const Entry& e = entries_[k];
    const RigidBody* body = c->AttachedBody();
    if (e.serial != c->Serial() || e.body != body || e.trigger != c->trigger ||
        e.dynamic != (!c->trigger && Dynamic(body)))
      return false;
    ++k;
    if (e.trigger || e.dynamic) continue;
    if (c->shapeBuild_ >= solidsBuiltBefore_) {
      solidBounds_[solid].min = e.shape->min;
      solidBounds_[solid].max = e.shape->max;
      movedSolids_.push_back(static_cast<uint32_t>(k - 1));
    }
    ++solid;
  }
  if (k != entries_.size()) return false;
  solidsBuiltBefore_ = Collider::NextShapeBuild();
  return true;
}

bool PhysicsWorld::StaysAsleep(const RigidBody& body, size_t first, size_t last) const {
  if (!body.asleep_) return false;
  if (!(body.force_ == Vector3::Zero()) || !(body.torque_ == Vector3::Zero()) ||
      !(body.velocity == Vector3::Zero()) || !(body.angularVelocity == Vector3::Zero()) ||
      body.gravity != body.sleptWithGravity_ || body.GetTransform().WorldStamp() != body.sleptAtStamp_ ||
      solidsKey_ != lastSolidsKey_)
    return false;
  const Vector3 margin{kWakeMargin, kWakeMargin, kWakeMargin};
  for (uint32_t s : movedSolids_) {
    const Collider& solid = *entries_[s].collider;
    ColliderShape around;
    around.min = Least(solid.priorMin_, entries_[s].shape->min) - margin;
    around.max = Most(solid.priorMax_, entries_[s].shape->max) + margin;
    for (size_t i = first; i < last; ++i)
      if (entries_[moving_[i].second].shape->BoundsOverlap(around)) return false;
  }
  return true;
}

void PhysicsWorld::NoteStillness(RigidBody& body) {
  const bool still = solver_.ContactCount() > 0 && body.velocity.SqrMagnitude() < kStillSpeed * kStillSpeed &&
                     body.angularVelocity.SqrMagnitude() < kStillSpin * kStillSpin;
  body.stillSteps_ = still ? body.stillSteps_ + 1 : 0;
  if (body.stillSteps_ < kStillSteps) return;
  body.asleep_ = true;
  body.velocity = body.angularVelocity = Vector3::Zero();
  body.sleptAtStamp_ = body.GetTransform().WorldStamp();
  body.sleptWithGravity_ = body.gravity;
}

void PhysicsWorld::MoveBodies(float dt) {
  // Bodies created by a handler during the step wait for the next one.
  size_t n = bodies_.size();
  for (size_t i = 0; i < n && i < bodies_.size(); ++i) {
    RigidBody* b = bodies_[i];
    if (!Usable(*b)) continue;
    auto [first, last] = std::equal_range(moving_.begin(), moving_.end(), std::pair<const RigidBody*, uint32_t>{b, 0},
                                          [](const auto& p, const auto& q) { return p.first < q.first; });
    const auto from = static_cast<size_t>(first - moving_.begin()), to = static_cast<size_t>(last - moving_.begin());
    if (first == last || b->kinematic || solids_.empty()) {
      b->asleep_ = false;
      b->stillSteps_ = 0;
      b->Integrate(dt, gravity);
    } else if (!StaysAsleep(*b, from, to)) {
      b->asleep_ = false;
      MoveWithContacts(*b, from, to, dt);
      NoteStillness(*b);
    }
  }
  lastSolidsKey_ = solidsKey_;
  // Where the bodies took their colliders.
  for (Entry& e : entries_)
    if (Dynamic(e.body)) e.shape = &e.collider->WorldShape();
}

void PhysicsWorld::MoveWithContacts(RigidBody& body, size_t first, size_t last, float dt) {
  float size = INFINITY;
  Vector3 low{INFINITY, INFINITY, INFINITY}, high{-INFINITY, -INFINITY, -INFINITY};
  for (size_t i = first; i < last; ++i) {
    const ColliderShape& s = *entries_[moving_[i].second].shape;
    size = std::min(size, s.kind == ColliderShape::Kind::Box ? std::min({s.half.x, s.half.y, s.half.z}) : s.radius);
    low = Least(low, s.min);
    high = Most(high, s.max);
  }
  const float travel = (body.velocity.Magnitude() + gravity.Magnitude() * dt) * dt;
  const float parts = std::ceil(travel / std::max(size, 0.005f));
  const int count = std::isfinite(parts) ? std::clamp(static_cast<int>(parts), 1, kMaxParts) : 1;
  const float part = dt / static_cast<float>(count);
  // The body's way through the step: its bounds now and where its velocity and pull would take
  // them (the parts never go further), grown by half its widest extent for turning and for being
  // sent aside by a contact.
  const Vector3 pull = body.force_ / body.SafeMass() + (body.gravity ? gravity : Vector3::Zero());
  const Vector3 shift = body.velocity * dt + pull * (dt * dt);
  const float grow = 0.5f * std::max({high.x - low.x, high.y - low.y, high.z - low.z});
  const Vector3 margin{grow, grow, grow};
  const Vector3 wayLow = Least(low, low + shift) - margin, wayHigh = Most(high, high + shift) + margin;
  FindNearSolids(wayLow, wayHigh);
  // Spin comes from the body's own first collider, as for its torques.
  const Collider* own = nullptr;
  for (size_t i = first; i < last && !own; ++i)
    if (entries_[moving_[i].second].object == &body.Owner()) own = entries_[moving_[i].second].collider;
  const Vector3 inertia = body.InertiaWith(own);
  for (int k = 0; k < count; ++k) {
    body.Integrate(part, gravity, k == count - 1);
    solver_.Clear();
    for (size_t i = first; i < last; ++i) {
      Entry& e = entries_[moving_[i].second];
      const ColliderShape& shape = *(e.shape = &e.collider->WorldShape());
      // Within the way no solid left out can reach the shape's bounds, so the near ones give the
      // same contacts in the same order; off it (a bounce harder than it came, a NaN), every solid.
      const bool onTheWay = wayLow.x <= shape.min.x && wayLow.y <= shape.min.y && wayLow.z <= shape.min.z &&
                            shape.max.x <= wayHigh.x && shape.max.y <= wayHigh.y && shape.max.z <= wayHigh.z;
      for (uint32_t s : onTheWay ? near_ : solids_) {
        const Entry& solid = entries_[s];
        if (!solver_.Touching(shape, *solid.shape)) continue;
        const ContactSolver::Surface surface{std::max(e.collider->bounciness, solid.collider->bounciness),
                                             std::sqrt(std::max(e.collider->friction, 0.f) *
                                                       std::max(solid.collider->friction, 0.f))};
        solver_.AddContacts(shape, *solid.shape, surface);
      }
    }
    solver_.Solve(body, inertia);
  }
}

void PhysicsWorld::SortSolids() {
  sortedThisStep_ = true;
  // The last order serves any solids as many (a re-sort keeps it right); the same solids keep
  // their classes, other ones are classified afresh.
  const bool same = sortedKey_ == solidsKey_ && sortedSlots_.size() + wideSlots_.size() == solidBounds_.size();
  if (same && ResortSolids()) return;
  sortedKey_ = solidsKey_;
  ClassifySolids();
}

// The same solids: their last order sorted again in place, with a budget of moves (they moved
// little), and the reach taken afresh. False for a full sort: the budget ran out, or a sorted
// solid's bounds are no longer numbers.
bool PhysicsWorld::ResortSolids() {
  const int a = sortAxis_;
  size_t budget = 4 * sortedSlots_.size() + 16;
  for (size_t i = 1; i < sortedSlots_.size(); ++i) {
    const uint32_t slot = sortedSlots_[i];
    size_t j = i;
    for (; j > 0 && SlotBefore(slot, sortedSlots_[j - 1]); --j) {
      if (budget-- == 0) return false;
      sortedSlots_[j] = sortedSlots_[j - 1];
    }
    sortedSlots_[j] = slot;
  }
  sortedReach_ = 0.;
  for (uint32_t slot : sortedSlots_) {
    const SolidBounds& s = solidBounds_[slot];
    const double extent = static_cast<double>(s.max[a]) - static_cast<double>(s.min[a]);
    if (std::isnan(extent)) return false;
    sortedReach_ = std::max(sortedReach_, extent);
  }
  return true;
}

void PhysicsWorld::ClassifySolids() {
  sortedSlots_.clear();
  wideSlots_.clear();
  sortAxis_ = WidestSpread(solidBounds_, [](const SolidBounds& s) -> const SolidBounds& { return s; });
  const int a = sortAxis_;
  // Wide: more than four times the median extent along the axis (a NaN one ranks as endless).
  extents_.clear();
  for (const SolidBounds& s : solidBounds_) {
    const float extent = s.max[a] - s.min[a];
    extents_.push_back(std::isnan(extent) ? INFINITY : extent);
  }
  float wide = INFINITY;
  if (!extents_.empty()) {
    auto middle = extents_.begin() + static_cast<std::ptrdiff_t>(extents_.size() / 2);
    std::nth_element(extents_.begin(), middle, extents_.end());
    wide = 4.f * *middle;
  }
  sortedReach_ = 0.;
  for (uint32_t slot = 0; slot < solidBounds_.size(); ++slot) {
    const SolidBounds& s = solidBounds_[slot];
    // In double, exact for the difference of two floats; a NaN extent counts as wide.
    const double extent = static_cast<double>(s.max[a]) - static_cast<double>(s.min[a]);
    if (!(extent <= static_cast<double>(wide))) {
      wideSlots_.push_back(slot);
      continue;
    }
    sortedSlots_.push_back(slot);
    sortedReach_ = std::max(sortedReach_, extent);
  }
  std::sort(sortedSlots_.begin(), sortedSlots_.end(), [this](uint32_t p, uint32_t q) { return SlotBefore(p, q); });
}

bool PhysicsWorld::SlotBefore(uint32_t p, uint32_t q) const {
  const float lp = solidBounds_[p].min[sortAxis_], lq = solidBounds_[q].min[sortAxis_];
  return lp < lq || (lp == lq && p < q);
}

void PhysicsWorld::FindNearSolids(const Vector3& low, const Vector3& high) {
  auto near = [&](const SolidBounds& s) {
    return s.min.x <= high.x && low.x <= s.max.x && s.min.y <= high.y && low.y <= s.max.y && s.min.z <= high.z &&
           low.z <= s.max.z;
  };
  near_.clear();
  // While few bodies look, each looks at every solid: that costs less than sorting them. The
  // same solids come out either way, and in solids_' order already.
  ++lookupsThisStep_;
  if (!sortedThisStep_ && lookupsLastStep_ <= kFewLookups && lookupsThisStep_ <= 2 * kFewLookups) {
    for (const SolidBounds& s : solidBounds_)
      if (near(s)) near_.push_back(s.index);
    return;
  }
  if (!sortedThisStep_) SortSolids();
  for (uint32_t slot : wideSlots_)
    if (near(solidBounds_[slot])) near_.push_back(solidBounds_[slot].index);
  // A sorted solid that reaches the way starts at most sortedReach_ before it; the slack keeps
  // the rounding of the bound on the safe side.
  const int a = sortAxis_;
  const double from = static_cast<double>(low[a]) - sortedReach_ * 1.0001 - 1e-6 * (1. + std::fabs(low[a]));
  auto it = std::lower_bound(sortedSlots_.begin(), sortedSlots_.end(), from, [&](uint32_t slot, double v) {
    return static_cast<double>(solidBounds_[slot].min[a]) < v;
  });
  for (; it != sortedSlots_.end() && solidBounds_[*it].min[a] <= high[a]; ++it)
    if (near(solidBounds_[*it])) near_.push_back(solidBounds_[*it].index);
  std::sort(near_.begin(), near_.end());  // in solids_' order, as entries_ indices grow along it
}

void PhysicsWorld::FindContacts() {
  current_.clear();
  // The pairs of two colliders that may overlap; they are sorted afterwards, so the order in
  // which they are found does not matter.
  auto pair = [&](const Entry& a, const Entry& b) {
    if (a.object == b.object || (a.body && a.body == b.body)) return;
    if (!ColliderShape::Overlap(*a.shape, *b.shape)) return;
    uint64_t sa = a.collider->Serial(), sb = b.collider->Serial();
    current_.emplace_back(std::min(sa, sb), std::max(sa, sb));
  };
  if (!triggers_.empty() && triggers_.size() <= kFewTriggers) {
    // A few triggers: each against every collider (another trigger only once) costs less than
    // sorting them all, and finds the same pairs, each tested in the order the sweep below
    // would take it.
    const int axis = WidestSpread(entries_, [](const Entry& e) -> const ColliderShape& { return *e.shape; });
    auto first = [&](uint32_t i, uint32_t j) {
      const float li = entries_[i].shape->min[axis], lj = entries_[j].shape->min[axis];
      return li < lj || (li == lj && i < j);
    };
    for (uint32_t t : triggers_) {
      const Entry& a = entries_[t];
      const ColliderShape& p = *a.shape;
      for (uint32_t i = 0; i < entries_.size(); ++i) {
        const Entry& b = entries_[i];
        if (i == t || (b.trigger && i < t)) continue;
        const ColliderShape& q = *b.shape;
        if (!p.BoundsOverlap(q)) continue;
        if (first(t, i))
          pair(a, b);
        else
          pair(b, a);
      }
    }
  } else if (!triggers_.empty()) {
    // Sweep along the axis on which the colliders spread most: after sorting by their lower
    // edge there, a collider can only meet those that start before its upper edge. The sweep
    // reads a compact copy of the bounds, so the inner loop stays in cache.
    const int axis = WidestSpread(entries_, [](const Entry& e) -> const ColliderShape& { return *e.shape; });
    int other1 = (axis + 1) % 3, other2 = (axis + 2) % 3;
    sweep_.clear();
    for (uint32_t i = 0; i < entries_.size(); ++i) {
      const ColliderShape& sh = *entries_[i].shape;
      sweep_.push_back(SweepBox{sh.min[axis], sh.max[axis], sh.min[other1], sh.max[other1], sh.min[other2],
                                sh.max[other2], i, entries_[i].trigger});
    }
    std::sort(sweep_.begin(), sweep_.end(), [](const SweepBox& a, const SweepBox& b) {
      return a.lo < b.lo || (a.lo == b.lo && a.index < b.index);
    });
    for (size_t i = 0; i < sweep_.size(); ++i) {
      const SweepBox& p = sweep_[i];
      for (size_t j = i + 1; j < sweep_.size(); ++j) {
        const SweepBox& q = sweep_[j];
        if (q.lo > p.hi) break;
        if (!p.trigger && !q.trigger) continue;
        if (q.lo1 > p.hi1 || p.lo1 > q.hi1 || q.lo2 > p.hi2 || p.lo2 > q.hi2) continue;
        pair(entries_[p.index], entries_[q.index]);
      }
    }
  }
  std::sort(current_.begin(), current_.end());
  fresh_.clear();
  std::set_difference(current_.begin(), current_.end(), contacts_.begin(), contacts_.end(), std::back_inserter(fresh_));
  contacts_.swap(current_);
}

namespace {
// The cheap first look of a ray cast: whether the ray may reach a shape's world bounds, and not
// further than `limit`. The bounds are grown a little, so that a hit the exact test finds at their
// edge (rounded in the shape's own frame) is never culled; anything not finite goes to the exact
// test.
class RayCull {
 public:
  RayCull(const Vector3& origin, const Vector3& direction)
      : origin_(origin),
        inverse_{1.f / direction.x, 1.f / direction.y, 1.f / direction.z},  // infinite along a zero axis
        reach_(std::fabs(origin.x) + std::fabs(origin.y) + std::fabs(origin.z)) {
    usable_ = reach_ < 1e30f && std::isfinite(direction.x) && std::isfinite(direction.y) && std::isfinite(direction.z);
  }
  // A NaN met on the way (a zero axis at a bound's very edge) only keeps the shape.
  [[gnu::always_inline]] bool Misses(const ColliderShape& s, float limit) const {
    if (!usable_ || !(s.boundsSize < 1e30f)) return false;
    const float slack = 1e-4f * (1.f + s.boundsSize + reach_);
    float enter = 0.f, exit = INFINITY;
    // std::min and std::max written out on values (the same picks, NaNs included), so that they
    // compile to a few straight instructions rather than branches through references. A NaN
    // leaves `enter` and `exit` as they were, so `enter` only grows and `exit` only shrinks: the
    // first axis that parts them decides, and most shapes a ray passes are ruled out by one.
    auto slab = [&](float low, float high, float origin, float inverse) {
      const float t1 = (low - slack - origin) * inverse, t2 = (high + slack - origin) * inverse;
      const float near = t2 < t1 ? t2 : t1, far = t1 < t2 ? t2 : t1;
      enter = enter < near ? near : enter;
      exit = far < exit ? far : exit;
      return enter > exit || enter > limit;
    };
    return slab(s.min.x, s.max.x, origin_.x, inverse_.x) || slab(s.min.y, s.max.y, origin_.y, inverse_.y) ||
           slab(s.min.z, s.max.z, origin_.z, inverse_.z);
  }

 private:
  Vector3 origin_, inverse_;
  float reach_;
  bool usable_ = false;
};
}  // namespace

bool PhysicsWorld::Raycast(const Vector3& origin, const Vector3& direction, RayHit& hit, bool includeTriggers) const {
  Vector3 d = direction.Normalized();
  if (d.SqrMagnitude() == 0.f) return false;
  const RayCull cull(origin, d);
  bool found = false;
  for (Collider* c : on_) {
    if (!c->Participates() || (c->trigger && !includeTriggers)) continue;
    const ColliderShape& shape = c->WorldShape();
    // A shape whose bounds start beyond the nearest hit so far cannot be strictly nearer.
    if (cull.Misses(shape, found ? hit.distance : INFINITY)) continue;
    float distance;
    Vector3 normal;
    // Strictly nearer: among equal distances the first created collider keeps the hit.
    if (shape.Raycast(origin, d, distance, normal) && (!found || distance < hit.distance)) {
      found = true;
      hit = RayHit{origin + d * distance, normal, distance, c};
    }
  }
  return found;
}

std::vector<RayHit> PhysicsWorld::RaycastAll(const Vector3& origin, const Vector3& direction,
                                             bool includeTriggers) const {
  std::vector<RayHit> hits;
  Vector3 d = direction.Normalized();
  if (d.SqrMagnitude() == 0.f) return hits;
  const RayCull cull(origin, d);
  for (Collider* c : on_) {
    if (!c->Participates() || (c->trigger && !includeTriggers)) continue;
    const ColliderShape& shape = c->WorldShape();
    if (cull.Misses(shape, INFINITY)) continue;
    float distance;
    Vector3 normal;
    if (shape.Raycast(origin, d, distance, normal)) hits.push_back(RayHit{origin + d * distance, normal, distance, c});
  }
  std::stable_sort(hits.begin(), hits.end(), [](const RayHit& a, const RayHit& b) { return a.distance < b.distance; });
  return hits;
}

}  // namespace engine
