#include "engine/core/Transform.h"

#include <algorithm>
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
  Scene::HierarchyChanged();
  NoteLineageChange();
  std::vector<Transform*>& from = parent_ ? parent_->children_ : scene->RootList();
  from.erase(std::remove(from.begin(), from.end(), this), from.end());
  parent_ = parent;
  std::vector<Transform*>& to = parent_ ? parent_->children_ : scene->RootList();
  to.push_back(this);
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

namespace {
uint64_t gLineageVersion = 1;  // caches start at 0: never current
}  // namespace

uint64_t Transform::LineageVersion() { return gLineageVersion; }

void Transform::NoteLineageChange() { lineage_ = ++gLineageVersion; }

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

Vector3 Transform::Position() const { return parent_ ? parent_->TransformPoint(localPosition) : localPosition; }

void Transform::SetPosition(const Vector3& world) {
  SetLocalPosition(parent_ ? parent_->InverseTransformPoint(world) : world);
}

Quaternion Transform::Rotation() const { return parent_ ? parent_->Rotation() * localRotation : localRotation; }

void Transform::SetRotation(const Quaternion& world) {
  SetLocalRotation(parent_ ? Quaternion::Inverse(parent_->Rotation()) * world : world);
}

Vector3 Transform::LossyScale() const {
  return parent_ ? Vector3::Scale(parent_->LossyScale(), localScale) : localScale;
}

Vector3 Transform::TransformPoint(const Vector3& local) const {
  Vector3 p = local;
  for (const Transform* t = this; t; t = t->parent_) p = t->localRotation * Vector3::Scale(t->localScale, p) + t->localPosition;
  return p;
}

Vector3 Transform::InverseTransformPoint(const Vector3& world) const {
  Vector3 p = parent_ ? parent_->InverseTransformPoint(world) : world;
  Vector3 r = Quaternion::Inverse(localRotation) * (p - localPosition);
  auto safeDiv = [](float a, float b) { return b != 0.f ? a / b : 0.f; };
  return {safeDiv(r.x, localScale.x), safeDiv(r.y, localScale.y), safeDiv(r.z, localScale.z)};
}

namespace {
uint64_t gNextWorldStamp = 1;
uint64_t gLastHeldPass = 0;
}  // namespace

Transform::PosesHeld::PosesHeld() : outermost_(heldPass_ == 0) {
  if (outermost_) heldPass_ = ++gLastHeldPass;
}

Transform::PosesHeld::~PosesHeld() {
  if (outermost_) heldPass_ = 0;
}

const Matrix4x4& Transform::CheckedLocalToWorld() const {
  world_.heldPass = heldPass_;
  const uint64_t parentStamp = parent_ ? parent_->WorldStamp() : 0;
  // Bit for bit, so that a NaN is never taken for an unchanged value.
  if (world_.stamp == 0 || world_.parent != parent_ || world_.parentStamp != parentStamp ||
      !Mathf::SameBits(world_.position, localPosition) || !Mathf::SameBits(world_.rotation, localRotation) ||
      !Mathf::SameBits(world_.scale, localScale))
    Compose(parentStamp);
  return world_.matrix;
}

// Apart from the check above, which most calls end at, so that the check stays small.
[[gnu::noinline]] void Transform::Compose(uint64_t parentStamp) const {
  const Matrix4x4 local = Matrix4x4::TRS(localPosition, localRotation, localScale);
  world_.matrix = parent_ ? parent_->world_.matrix * local : local;
  world_.stamp = gNextWorldStamp++;
  world_.parentStamp = parentStamp;
  world_.parent = parent_;
  world_.position = localPosition;
  world_.rotation = localRotation;
  world_.scale = localScale;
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
