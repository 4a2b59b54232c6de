/*
 * Casts rays through scenes built by hand and compares what the physics world reports with
 * distances worked out on paper or with each shape's own ray test. Objects are created with a
 * collider in the fixture's scene, posed through their transform, and then queried through the
 * `PhysicsWorld` belonging to that scene; no frame is run in between, so a cast must see poses and
 * flags as they stand at the call. Single casts and `RaycastAll` are held to the same order:
 * nearest first, ties by creation.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "support/EngineFixture.h"

using engine::BoxCollider;
using engine::Collider;
using engine::PhysicsWorld;
using engine::RayHit;
using engine::SceneObject;
using engine::Vector3;
using testing_support::EngineFixture;
using testing_support::SetLocalAxis;
using testing_support::ShiftLocalAxis;

namespace {

class RaycastTest : public EngineFixture {
 protected:
  // The object is placed before the collider is added, and the collider is returned by reference
  // so that a test can go on to set its shape; the object itself is reached through `Owner()`.
  template <class C>
  C& Add(const std::string& name, Vector3 at) {
    SceneObject& o = scene.CreateObject(name);
    o.transform.SetLocalPosition(at);
    return o.AddComponent<C>();
  }
  BoxCollider& Box(const std::string& name, Vector3 at) {
    auto& b = Add<BoxCollider>(name, at);
    b.size = Vector3::One();
    return b;
  }
  PhysicsWorld& World() { return PhysicsWorld::For(scene); }
  // Gives a miss a name of its own, "none", so hits and misses compare as plain strings; `hit` is
  // read only once the cast has returned true.
  std::string Nearest(Vector3 origin, Vector3 dir, bool triggers = true) {
    RayHit hit;
    return World().Raycast(origin, dir, hit, triggers) ? hit.collider->Owner().name : "none";
  }
};

TEST_F(RaycastTest, NearestHitWithPointNormalAndDistance) {
  // Created out of distance order, so a cast that answered in creation order would name "far" and
  // fail.
  Box("far", {0, 0, 8});
  Box("near", {0, 0, 3});
  Box("mid", {0, 0, 5});
  RayHit hit;
  // From z = -1 to the near box's front face at 3 - 0.5 = 2.5 is 3.5. Measured in lengths of the
  // given direction, which is 2 long, it would come out as 1.75.
  ASSERT_TRUE(World().Raycast({0, 0, -1}, {0, 0, 2}, hit));  // direction need not be unit
  EXPECT_EQ(hit.collider->Owner().name, "near");
  EXPECT_NEAR(hit.distance, 3.5f, 1e-5f);
  EXPECT_NEAR(hit.point.z, 2.5f, 1e-5f);
  EXPECT_NEAR(hit.normal.z, -1.f, 1e-5f);

  auto all = World().RaycastAll({0, 0, -1}, {0, 0, 1});
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[0].collider->Owner().name, "near");
  EXPECT_EQ(all[1].collider->Owner().name, "mid");
  EXPECT_EQ(all[2].collider->Owner().name, "far");
}

TEST_F(RaycastTest, EqualDistancesGoToTheFirstCreated) {
  Box("first", {0, 0, 3});
  Add<engine::SphereCollider>("second", {0, 0, 3}).radius = 0.5f;  // same front point, z = 2.5
  Box("third", {0, 0, 3});
  // All three surfaces are met at distance 2.5, so only creation order can decide. The sphere sits
  // between two boxes to show that the order holds across collider types.
  EXPECT_EQ(Nearest({0, 0, 0}, {0, 0, 1}), "first");
  auto all = World().RaycastAll({0, 0, 0}, {0, 0, 1});
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[1].collider->Owner().name, "second");
  EXPECT_EQ(all[2].collider->Owner().name, "third");
}

TEST_F(RaycastTest, WhatTheRayIgnores) {
  struct Case {
    const char* name;
    std::function<void(Collider&)> prepare;
    bool triggers;
    std::string expected;
  };
  // Each row changes one thing about a unit box 3 ahead of the origin. At z = 0 the box spans -0.5
  // to 0.5 and holds the origin, which counts as no hit; a sideways shift of 0.6 clears its half
  // width of 0.5.
  std::vector<Case> cases = {
      {"plain", [](Collider&) {}, true, "target"},
      {"no distance limit", [](Collider& c) { SetLocalAxis(c.GetTransform(), 2, 1e5f); }, true, "target"},
      {"disabled", [](Collider& c) { c.SetEnabled(false); }, true, "none"},
      {"inactive object", [](Collider& c) { c.Owner().SetActive(false); }, true, "none"},
      {"behind the origin", [](Collider& c) { SetLocalAxis(c.GetTransform(), 2, -3); }, true, "none"},
      {"origin inside", [](Collider& c) { SetLocalAxis(c.GetTransform(), 2, 0); }, true, "none"},
      {"trigger, triggers wanted", [](Collider& c) { c.trigger = true; }, true, "target"},
      {"trigger, triggers skipped", [](Collider& c) { c.trigger = true; }, false, "none"},
      {"off to the side", [](Collider& c) { ShiftLocalAxis(c.GetTransform(), 0, 0.6f); }, true, "none"},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].name);
    // Lanes lie 10 apart, and the target is also destroyed and flushed at the end of each round,
    // so that no earlier target can answer for a later case.
    Vector3 lane{10.f * static_cast<float>(i), 0, 0};
    auto& target = Box("target", lane + Vector3{0, 0, 3});
    cases[i].prepare(target);
    EXPECT_EQ(Nearest(lane, {0, 0, 1}, cases[i].triggers), cases[i].expected);
    scene.Destroy(target.Owner());
    scene.FlushDestroyed();
  }
}

TEST_F(RaycastTest, EveryShapeIsHitOnItsSurface) {
  auto& sphere = Add<engine::SphereCollider>("sphere", {0, 0, 5});
  sphere.radius = 1.f;
  // Only x is scaled although the ray comes along z: the radius becomes 1 * 2 = 2 and the front
  // lies at 5 - 2 = 3. Scaling along the ray's axis alone would give 4.
  sphere.GetTransform().SetLocalScale({2, 1, 1});  // the largest axis scale applies
  auto& capsule = Add<engine::CapsuleCollider>("capsule", {10, 0, 5});
  capsule.radius = 0.5f;
  capsule.height = 3.f;
  capsule.axis = 2;  // along z: its cap faces the ray
  auto& turned = Box("turned", {20, 0, 5});
  turned.GetTransform().SetLocalRotation(engine::Quaternion::Euler(0, 45, 0));
  struct Case {
    Vector3 origin;
    float distance;
  };
  // The capsule's height includes its caps, so its tip is at 5 - 1.5 = 3.5. The turned box shows
  // an edge, half a diagonal before its centre. The last ray runs 0.4 beside the capsule's axis:
  // the cap's centre is at z = 4 and its surface there at 4 - sqrt(0.25 - 0.16) = 3.7.
  std::vector<Case> cases = {{{0, 0, 0}, 3.f}, {{10, 0, 0}, 3.5f}, {{20, 0, 0}, 5.f - 0.5f * std::sqrt(2.f)},
                             {{10.4f, 0, 0}, 3.5f + 0.5f - std::sqrt(0.25f - 0.16f)}};
  for (auto& c : cases) {
    RayHit hit;
    ASSERT_TRUE(World().Raycast(c.origin, {0, 0, 1}, hit)) << c.origin;
    EXPECT_NEAR(hit.distance, c.distance, 1e-4f) << c.origin;
  }
}

TEST_F(RaycastTest, SizeComesFromTheMeshWhenNotGiven) {
  SceneObject& withMesh = scene.CreateObject("mesh");
  auto& renderer = withMesh.AddComponent<engine::MeshRenderer>();
  engine::Mesh mesh;
  // The third point makes the bounds lopsided in z, centred on 1. A box that took only the size
  // from the mesh and stayed centred on the object would begin at z = -2 and be hit at 3, not 4.
  for (Vector3 p : {Vector3{-2, -1, -1}, Vector3{2, 1, 1}, Vector3{0, 0, 3}}) {
    engine::MeshVertex v;
    v.position = p;
    mesh.vertices.push_back(v);
  }
  mesh.RecalculateBounds();
  // The renderer is given a pointer to a local, so the mesh has to stay alive and in place until
  // the casts below are done.
  renderer.mesh = &mesh;
  withMesh.AddComponent<BoxCollider>();
  Add<BoxCollider>("unit", {10, 0, 0});
  RayHit hit;
  ASSERT_TRUE(World().Raycast({1.9f, 0, -5}, {0, 0, 1}, hit));
  EXPECT_NEAR(hit.distance, 4.f, 1e-5f);  // bounds z from -1 to 3
  ASSERT_TRUE(World().Raycast({10, 0, -5}, {0, 0, 1}, hit));
  EXPECT_NEAR(hit.distance, 4.5f, 1e-5f);  // a unit box without a mesh
}

// The cast looks at each shape's bounds before its exact test: rays that only graze a turned,
// scaled or far-off shape at the edge of its bounds, from near and far, must find what the exact
// tests of every shape find, the same nearest one included.
TEST_F(RaycastTest, LookingAtBoundsFirstLosesNoHit) {
  auto& corner = Box("corner", {0, 0, 5});
  corner.GetTransform().SetLocalRotation(engine::Quaternion::Euler(0, 45, 0));  // bounds x +-0.7071
  auto& tilted = Box("tilted", {0, 0.5f, 5.3f});
  tilted.GetTransform().SetLocalRotation(engine::Quaternion::Euler(30, 10, 60));
  tilted.GetTransform().SetLocalScale({0.3f, 2.f, 0.7f});
  auto& ball = Add<engine::SphereCollider>("ball", {0.9f, 0, 4});
  ball.radius = 0.2f;
  auto& capsule = Add<engine::CapsuleCollider>("capsule", {-0.8f, 0, 6});
  capsule.radius = 0.25f;
  capsule.height = 1.5f;
  capsule.GetTransform().SetLocalRotation(engine::Quaternion::Euler(0, 0, 45));
  auto& far = Box("far", {3000.f, 0, 5});
  // Listed in creation order, which the stable sort below relies on to settle equal distances as
  // the world does.
  std::vector<Collider*> all{&corner, &tilted, &ball, &capsule, &far};
  std::vector<std::pair<Vector3, Vector3>> rays;
  for (int i = -60; i <= 60; ++i) {
    // Steps of 1e-6 reach 6e-5 to either side of the edge, so rays fall just inside and just
    // outside the bounds.
    const float x = 0.7071068f + 1e-6f * static_cast<float>(i);  // across the corner's edge
    rays.push_back({{x, 0, 0}, {0, 0, 1}});
    rays.push_back({{-x, 0.01f * static_cast<float>(i), -50.f}, {0, 0, 1}});
    // Near 3000 neighbouring floats are about 2.4e-4 apart, more than the step of 1e-4, so this
    // also tries coordinates where rounding is coarse.
    rays.push_back({{3000.5f + 1e-4f * static_cast<float>(i), 0, 0}, {0, 0, 1}});
    const float s = 0.05f * static_cast<float>(i);
    // Slanted rays: these come down through y = 0 at z = 5 with x = s / 2, and the next ones cross
    // from the side, reaching x = 0 at z = 5.3, the depth of the tilted box.
    rays.push_back({{s, 3, 0}, {-0.1f * s, -0.6f, 1}});
    rays.push_back({{3, s, 5}, {-1, 0.02f * s, 0.1f}});
  }
  for (auto& [origin, direction] : rays) {
    // The shape's own test is handed a unit direction, while the world gets the raw one and has to
    // arrive at the same hits.
    const Vector3 d = direction.Normalized();
    std::vector<std::pair<float, Collider*>> exact;
    for (Collider* c : all) {
      float distance;
      Vector3 normal;
      if (c->WorldShape().Raycast(origin, d, distance, normal)) exact.push_back({distance, c});
    }
    std::stable_sort(exact.begin(), exact.end(), [](auto& a, auto& b) { return a.first < b.first; });
    RayHit hit;
    const bool found = World().Raycast(origin, direction, hit);
    auto cast = World().RaycastAll(origin, direction);
    ASSERT_EQ(found, !exact.empty()) << origin << " " << direction;
    // Must stop the test on a mismatch, since the loop below indexes `exact` by positions in
    // `cast`.
    ASSERT_EQ(cast.size(), exact.size()) << origin << " " << direction;
    if (found) {
      EXPECT_EQ(hit.collider, exact.front().second) << origin << " " << direction;
    }
    for (size_t k = 0; k < cast.size(); ++k) EXPECT_EQ(cast[k].collider, exact[k].second) << origin;
  }
}

}  // namespace
