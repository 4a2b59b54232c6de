#include "engine/core/Transform.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/Mathf.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"

namespace engine {

const std::shared_ptr<char>& Transform::LifeToken() const { return owner_.LifeToken(); }

bool Transform::IsChildOf(const Transform& other) const {
  for (const Transform* t = this; t; t = t->parent_)
    if (t == &other) return true;
  return false;
}

bool Transform::SetParent(Transform* parent, bool keepWorldPose) {
  if (parent == parent_) return true;
  if (parent && parent->IsChildOf(*this)) {
    Log::Error("Cannot parent '{0}' under its own descendant '{1}'", owner_.name, parent->owner_.name);
    return false;
  }
  Vector3 worldPos = Position();
  Quaternion worldRot = Rotation();
  Vector3 worldScale = LossyScale();
  Scene* scene = owner_.GetScene();
  // The move changes the old parent's children and the new one's (at the root, its own place).
  if (parent_) Scene::HierarchyChangedAt(parent_->owner_);
  NoteLineageChange();
  std::vector<Transform*>& from = parent_ ? parent_->children_ : scene->RootList();
  from.erase(std::remove(from.begin(), from.end(), this), from.end());
  parent_ = parent;
  PoseChanged();
  std::vector<Transform*>& to = parent_ ? parent_->children_ : scene->RootList();
  to.push_back(this);
  Scene::HierarchyChangedAt(parent_ ? parent_->owner_ : owner_);
  if (keepWorldPose) {
    SetPosition(worldPos);
    SetRotation(worldRot);
    Vector3 ps = parent_ ? parent_->LossyScale() : Vector3::One();
    auto safeDiv = [](float a, float b) { return b != 0.f ? a / b : a; };
    SetLocalScale({safeDiv(worldScale.x, ps.x), safeDiv(worldScale.y, ps.y), safeDiv(worldScale.z, ps.z)});
  }
  scene->RefreshActivation(owner_);
  return true;
}

void Transform::NoteLineageChange() { lineage_ = ++lineageVersion_; }

bool Transform::LineageChangedSince(uint64_t version) const {
  for (const Transform* t = this; t; t = t->parent_)
    if (t->lineage_ > version) return true;
  return false;
}

Transform* Transform::GetChild(int index) const {
  if (index < 0 || index >= ChildCount()) return nullptr;
  return children_[static_cast<size_t>(index)];
}

int Transform::GetSiblingIndex() const {
  const std::vector<Transform*>& list = parent_ ? parent_->children_ : owner_.GetScene()->RootList();
  auto it = std::find(list.begin(), list.end(), this);
  return it == list.end() ? 0 : static_cast<int>(it - list.begin());
}

void Transform::SetSiblingIndex(int index) {
  // A new order changes the parent's children only (the roots have no object to mark).
  if (parent_)
    Scene::HierarchyChangedAt(parent_->owner_);
  else
    Scene::HierarchyChanged();
  std::vector<Transform*>& list = parent_ ? parent_->children_ : owner_.GetScene()->RootList();
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
  index = std::clamp(index, 0, static_cast<int>(list.size()));
  list.insert(list.begin() + index, this);
}

void Transform::SetAsLastSibling() { SetSiblingIndex(1 << 30); }
void Transform::SetAsFirstSibling() { SetSiblingIndex(0); }

Transform* Transform::Find(std::string_view path) const {
  const Transform* cur = this;
  while (!path.empty()) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      cur = cur->parent_;
      if (!cur) return nullptr;
      continue;
    }
    const Transform* next = nullptr;
    for (Transform* c : cur->children_)
      if (c->owner_.name == part) {
        next = c;
        break;
      }
    if (!next) return nullptr;
    cur = next;
  }
  return const_cast<Transform*>(cur);
}

Transform* Transform::Root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return t;
}

void Transform::SetPosition(const Vector3& world) {
  SetLocalPosition(parent_ ? parent_->InverseTransformPoint(world) : world);
}

void Transform::SetRotation(const Quaternion& world) {
  SetLocalRotation(parent_ ? parent_->InverseWorldRotation() * world : world);
}

void Transform::MarkStale() {
  stale_ = true;
  for (Transform* c : children_)
    if (!c->stale_) c->MarkStale();
}

// A transform is fresh only below fresh ones, so that marking can stop at a stale one.
void Transform::Refresh() const {
  if (parent_ && parent_->stale_) parent_->Refresh();
  stale_ = false;
  known_ = 0;
}

void Transform::KnowPosition() const {
  if (stale_) Refresh();
  worldPosition_ = parent_ ? parent_->TransformPoint(position_) : position_;
  known_ |= kPosition;
}

void Transform::KnowRotation() const {
  if (stale_) Refresh();
  worldRotation_ = parent_ ? parent_->Rotation() * rotation_ : rotation_;
  known_ |= kRotation;
}

void Transform::KnowInverseWorldRotation() const {
  const Quaternion r = Rotation();  // refreshes first: what was known before is forgotten there
  inverseWorldRotation_ = Quaternion::Inverse(r);
  known_ |= kInverseWorld;
}

void Transform::KnowScale() const {
  if (stale_) Refresh();
  worldScale_ = parent_ ? Vector3::Scale(parent_->LossyScale(), scale_) : scale_;
  known_ |= kScale;
}

const Quaternion& Transform::InverseRotation() const {
  if (!inverseKnown_) {
    inverseRotation_ = Quaternion::Inverse(rotation_);
    inverseKnown_ = true;
  }
  return inverseRotation_;
}

namespace {
// Turning by an exact identity (its inverse is one too) only adds signed zeros to each
// coordinate, so a finite, non-zero one comes back bit for bit and the turn can be left out; a
// zero or a non-finite one takes the full turn, which settles the sign of the zero and carries
// a NaN as it always did.
bool KeptByIdentity(const Vector3& v) {
  auto kept = [](float f) {
    const float a = std::fabs(f);
    return a > 0.f && a < INFINITY;
  };
  return kept(v.x) && kept(v.y) && kept(v.z);
}
}  // namespace

Vector3 Transform::TransformPoint(const Vector3& local) const {
  Vector3 p = local;
  for (const Transform* t = this; t; t = t->parent_) {
    const Vector3 scaled = Vector3::Scale(t->scale_, p);
    p = (t->unturned_ && KeptByIdentity(scaled) ? scaled : t->rotation_ * scaled) + t->position_;
  }
  return p;
}

Vector3 Transform::InverseTransformPoint(const Vector3& world) const {
  Vector3 p = parent_ ? parent_->InverseTransformPoint(world) : world;
  const Vector3 shifted = p - position_;
  Vector3 r = unturned_ && KeptByIdentity(shifted) ? shifted : InverseRotation() * shifted;
  auto safeDiv = [](float a, float b) { return b != 0.f ? a / b : 0.f; };
  return {safeDiv(r.x, scale_.x), safeDiv(r.y, scale_.y), safeDiv(r.z, scale_.z)};
}

namespace {
uint64_t gNextWorldStamp = 1;
}  // namespace

void Transform::CheckedLocalToWorld() const {
  if (stale_) Refresh();
  known_ |= kMatrix;
  const uint64_t parentStamp = parent_ ? parent_->WorldStamp() : 0;
  // Bit for bit, so that a NaN is never taken for an unchanged value.
  if (world_.stamp == 0 || world_.parent != parent_ || world_.parentStamp != parentStamp ||
      !Mathf::SameBits(world_.position, position_) || !Mathf::SameBits(world_.rotation, rotation_) ||
      !Mathf::SameBits(world_.scale, scale_))
    Compose(parentStamp);
}

// Apart from the check above, so that the check stays small.
[[gnu::noinline]] void Transform::Compose(uint64_t parentStamp) const {
  const uint64_t parentBasis = parent_ ? parent_->world_.basis : 0;
  Matrix4x4& m = world_.matrix;
  if (world_.stamp != 0 && world_.finiteShift && world_.parent == parent_ && world_.parentBasis == parentBasis &&
      Mathf::SameBits(world_.rotation, rotation_) && Mathf::SameBits(world_.scale, scale_)) {
    // Only moved: the rotation and scale part stays, and the translation is the product's last
    // column, summed in the product's own order, so that it comes out the same bit for bit.
    const float local[4] = {position_.x, position_.y, position_.z, 1.f};
    float column[4] = {local[0], local[1], local[2], 1.f};
    if (parent_) parent_->world_.matrix.TimesColumn(local, column);
    for (int row = 0; row < 4; ++row) m.At(row, 3) = column[row];
  } else {
    const Matrix4x4 local = Matrix4x4::TRS(position_, rotation_, scale_);
    m = parent_ ? parent_->world_.matrix * local : local;
    world_.basis = gNextWorldStamp++;
  }
  world_.finiteShift = std::isfinite(m.At(0, 3)) && std::isfinite(m.At(1, 3)) && std::isfinite(m.At(2, 3)) &&
                       std::isfinite(m.At(3, 3));
  if (!world_.finiteShift) world_.basis = gNextWorldStamp++;
  world_.parentBasis = parentBasis;
  world_.stamp = gNextWorldStamp++;
  world_.parentStamp = parentStamp;
  world_.parent = parent_;
  world_.position = position_;
  world_.rotation = rotation_;
  world_.scale = scale_;
}

void Transform::Translate(const Vector3& delta, bool world) {
  if (world)
    SetPosition(Position() + delta);
  else
    SetPosition(Position() + TransformDirection(delta));
}

void Transform::Rotate(const Vector3& eulerDeg, bool world) {
  Quaternion q = Quaternion::Euler(eulerDeg);
  if (world)
    SetRotation(q * Rotation());
  else
    SetLocalRotation(rotation_ * q);
}

void Transform::LookAt(const Vector3& worldTarget, const Vector3& up) {
  Vector3 d = worldTarget - Position();
  if (d.SqrMagnitude() < 1e-12f) return;
  SetRotation(Quaternion::LookRotation(d, up));
}

}  // namespace engine
