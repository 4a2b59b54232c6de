#pragma once
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/Mathf.h"
#include "engine/core/Matrix4x4.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Vector3.h"

namespace engine {

class SceneObject;

// Position, rotation and scale of a scene object relative to its parent, and its place among its
// siblings. World values are composed through the parent chain on demand.
class Transform {
 public:
  explicit Transform(SceneObject& owner) : owner_(owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  SceneObject& Owner() const { return owner_; }
  const std::shared_ptr<char>& LifeToken() const;

  // The local values read as fields; they change only through the setters, so that a transform
  // knows when its world pose may have changed.
  const Vector3& localPosition = position_;
  const Quaternion& localRotation = rotation_;
  const Vector3& localScale = scale_;
  void SetLocalPosition(const Vector3& p) {
    if (Mathf::SameBits(p, position_)) return;
    position_ = p;
    PoseChanged();
  }
  void SetLocalRotation(const Quaternion& q) {
    if (Mathf::SameBits(q, rotation_)) return;
    rotation_ = q;
    inverseKnown_ = false;
    unturned_ = q.x == 0.f && q.y == 0.f && q.z == 0.f && q.w == 1.f;
    PoseChanged();
  }
  void SetLocalScale(const Vector3& s) {
    if (Mathf::SameBits(s, scale_)) return;
    scale_ = s;
    PoseChanged();
  }

  Transform* Parent() const { return parent_; }
  // Moves under `parent` (nullptr: the scene root). Keeping the world pose recomputes the local
  // values; otherwise the local values stay and the world pose follows the new parent.
  bool SetParent(Transform* parent, bool keepWorldPose = true);
  bool IsChildOf(const Transform& other) const;  // self counts
  int ChildCount() const { return static_cast<int>(children_.size()); }
  Transform* GetChild(int index) const;
  const std::vector<Transform*>& Children() const { return children_; }
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsLastSibling();
  void SetAsFirstSibling();
  // A child by relative path of names ("Panel/Label").
  Transform* Find(std::string_view path) const;
  Transform* Root();

  // World values are kept until a local value or the parent here or above changes.
  Vector3 Position() const {
    if (!Known(kPosition)) KnowPosition();
    return worldPosition_;
  }
  void SetPosition(const Vector3& world);
  Quaternion Rotation() const {
    if (!Known(kRotation)) KnowRotation();
    return worldRotation_;
  }
  void SetRotation(const Quaternion& world);
  Vector3 LossyScale() const {
    if (!Known(kScale)) KnowScale();
    return worldScale_;
  }
  Vector3 LocalEulerAngles() const { return localRotation.EulerAngles(); }
  void SetLocalEulerAngles(const Vector3& deg) { SetLocalRotation(Quaternion::Euler(deg)); }
  Vector3 EulerAngles() const { return Rotation().EulerAngles(); }
  void SetEulerAngles(const Vector3& deg) { SetRotation(Quaternion::Euler(deg)); }
  void SetPositionAndRotation(const Vector3& p, const Quaternion& r) {
    SetPosition(p);
    SetRotation(r);
  }

  Vector3 Forward() const { return Rotation() * Vector3::Forward(); }
  Vector3 Right() const { return Rotation() * Vector3::Right(); }
  Vector3 Up() const { return Rotation() * Vector3::Up(); }

  Vector3 TransformPoint(const Vector3& local) const;
  Vector3 InverseTransformPoint(const Vector3& world) const;
  Vector3 TransformDirection(const Vector3& local) const { return Rotation() * local; }
  Vector3 InverseTransformDirection(const Vector3& world) const { return InverseWorldRotation() * world; }
  Matrix4x4 LocalToWorldMatrix() const { return LocalToWorld(); }
  Matrix4x4 WorldToLocalMatrix() const { return LocalToWorld().Inverse(); }
  // The local-to-world matrix, composed again only when this transform's local values or parent,
  // or anything above, changed since it was last composed.
  const Matrix4x4& LocalToWorld() const {
    if (!Known(kMatrix)) CheckedLocalToWorld();
    return world_.matrix;
  }
  // Changes whenever LocalToWorld() comes out different: what is derived from the world pose (a
  // collider's world shape) is kept with the stamp it was made at.
  uint64_t WorldStamp() const {
    LocalToWorld();
    return world_.stamp;
  }
  // Changes whenever the rotation and scale part of LocalToWorld() (its first three columns) may
  // come out different: a world pose that only moved keeps it, so that what is derived from that
  // part (a collider's axes and extents) is kept too.
  uint64_t BasisStamp() const {
    LocalToWorld();
    return world_.basis;
  }

  // What is looked up along the parent chain (a collider's rigid body) holds while no transform
  // on the chain changed its lineage since: its parent, or a component added to its object (and
  // whatever else calls NoteLineageChange). Versions count up together for all transforms.
  static uint64_t LineageVersion() { return lineageVersion_; }
  void NoteLineageChange();
  // Whether this transform or one above it changed its lineage after `version` was current.
  bool LineageChangedSince(uint64_t version) const;

  void Translate(const Vector3& delta, bool world = false);
  void Rotate(const Vector3& eulerDeg, bool world = false);
  void LookAt(const Vector3& worldTarget, const Vector3& up = Vector3::Up());

 private:
  friend class Scene;
  friend class SceneObject;
  // The world matrix as last composed, and what it was composed from: local values changed and
  // set back before the matrix is asked for again keep the stamp.
  struct World {
    uint64_t stamp = 0;  // 0: not composed yet
    uint64_t parentStamp = 0;
    // The stamp of the matrix's rotation and scale part, and the parent's one it was made from.
    // A translation that is not finite reaches the children's part (as a product with 0), so it
    // renews the stamp.
    uint64_t basis = 0;
    uint64_t parentBasis = 0;
    bool finiteShift = false;
    const Transform* parent = nullptr;
    Vector3 position, scale;
    Quaternion rotation;
    Matrix4x4 matrix;
  };
  // Which world values are known (bits) for the local values here and above. A change marks the
  // transform and its descendants stale, and the first question after it forgets what was known.
  // A stale transform's descendants are all stale, so marking stops at one.
  enum : uint8_t { kMatrix = 1, kPosition = 2, kRotation = 4, kScale = 8, kInverseWorld = 16 };
  bool Known(uint8_t what) const { return !stale_ && (known_ & what); }
  void PoseChanged() {
    if (!stale_) MarkStale();
  }
  void MarkStale();
  void Refresh() const;
  void CheckedLocalToWorld() const;
  void KnowPosition() const;
  void KnowRotation() const;
  void KnowScale() const;
  const Quaternion& InverseRotation() const;
  // Quaternion::Inverse(Rotation()), kept like the world values: a child set to a world rotation
  // asks it of its parent, which seldom turns.
  const Quaternion& InverseWorldRotation() const {
    if (!Known(kInverseWorld)) KnowInverseWorldRotation();
    return inverseWorldRotation_;
  }
  void KnowInverseWorldRotation() const;
  void Compose(uint64_t parentStamp) const;
  // The parent and the flags first, beside the local values: a tween's write reads them all, and
  // so they share a cache line.
  Transform* parent_ = nullptr;
  mutable bool stale_ = true;
  mutable uint8_t known_ = 0;
  mutable bool inverseKnown_ = false;
  bool unturned_ = true;  // the local rotation is exactly the identity (its axis parts may be -0)
  Vector3 position_ = Vector3::Zero();
  Quaternion rotation_ = Quaternion::Identity();
  Vector3 scale_ = Vector3::One();
  SceneObject& owner_;
  uint64_t lineage_ = 0;
  std::vector<Transform*> children_;
  mutable World world_;
  static inline uint64_t lineageVersion_ = 1;  // caches start at 0: never current
  mutable Vector3 worldPosition_, worldScale_;
  mutable Quaternion worldRotation_, inverseRotation_, inverseWorldRotation_;
};

}  // namespace engine
