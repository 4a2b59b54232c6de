#pragma once
#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Matrix4x4.h"
#include "engine/core/Vector2.h"
#include "engine/render/Mesh.h"
#include <nlohmann/json_fwd.hpp>

namespace engine {
class AssetDatabase;
class LoadContext;
}

namespace engine {

// The primitive shapes a stylised game is built from, and meshes combined from them. Default
// tessellations are modest: hundreds of these on screen must stay cheap to transform. All are
// centred on the origin with outward normals and vertex colour `color`. Front faces are those
// whose cross(b - a, c - a) points out of them (clockwise when seen from the front in this
// left-handed, y-up world).
class MeshShapes {
 public:
  // A mesh placed into a combined mesh.
  struct Placement {
    const Mesh* mesh = nullptr;
    Matrix4x4 transform;
    Color tint = Color::White();  // multiplies its vertex colours
    // Where its texture coordinates (0..1) land.
    Vector2 uvMin = Vector2::Zero();
    Vector2 uvMax = Vector2::One();
    // The sub-mesh it joins when merging (each drawn with its renderer's material of that index).
    int subMesh = 0;
  };
  static constexpr int kMaxSubMeshes = 8;

  static std::unique_ptr<Mesh> Box(const Vector3& size = Vector3::One(), Color color = Color::White());
  // A box whose edges and corners are rounded with `radius` (clamped to half the smallest side).
  static std::unique_ptr<Mesh> RoundedBox(const Vector3& size = Vector3::One(), float radius = 0.1f, int segments = 3,
                                          Color color = Color::White());
  // A box whose edges and corners are cut at 45 degrees, `bevel` deep (clamped to half the
  // smallest side), lit as if rounded: a cut's normals lean from each face towards the next, so
  // that at a phone's size it shades like a rounded box in two steps with 44 triangles instead
  // of 108 (small things: tiles, a hammer's head).
  static std::unique_ptr<Mesh> BevelledBox(const Vector3& size = Vector3::One(), float bevel = 0.1f,
                                           Color color = Color::White());
  static std::unique_ptr<Mesh> Sphere(float radius = 0.5f, int longitude = 16, int latitude = 10,
                                      Color color = Color::White());
  // Along y, `height` from cap to cap.
  static std::unique_ptr<Mesh> Cylinder(float radius = 0.5f, float height = 2.f, int segments = 20,
                                        Color color = Color::White());
  // Along y, `height` including both half-sphere caps (at least 2 * radius).
  static std::unique_ptr<Mesh> Capsule(float radius = 0.5f, float height = 2.f, int segments = 12,
                                       Color color = Color::White());
  // In the xy plane facing -z (towards a camera that looks along +z).
  static std::unique_ptr<Mesh> Quad(float width = 1.f, float height = 1.f, Color color = Color::White());
  // In the xz plane facing +y, `divisions` squares a side.
  static std::unique_ptr<Mesh> Plane(float size = 10.f, int divisions = 10, Color color = Color::White());
  // One mesh of all the parts; each part its own sub-mesh unless `mergeSubMeshes`, which puts the
  // parts of one `subMesh` index together (0 up to the highest, clamped to kMaxSubMeshes - 1).
  static std::unique_ptr<Mesh> Combine(const std::vector<Placement>& parts, bool mergeSubMeshes = true);

  // The shared built-in meshes by id: "mesh:box", "mesh:rounded-box", "mesh:sphere",
  // "mesh:cylinder", "mesh:capsule", "mesh:quad", "mesh:plane" (the default sizes above), and
  // "mesh:bevelled-box" (the bevelled box above). Null for
  // any other id. They live for the whole run.
  static constexpr const char* kBuiltInIds[] = {"mesh:box",     "mesh:rounded-box", "mesh:bevelled-box",
                                                "mesh:sphere",  "mesh:cylinder",    "mesh:capsule",
                                                "mesh:quad",    "mesh:plane"};
  static Mesh* BuiltIn(std::string_view id);

  // A mesh combined in content, one sub-mesh for all its parts unless they name others:
  //   {"class": "Mesh", "parts": [{"mesh": "mesh:rounded-box", "position": [0, 0, 0],
  //                                "rotation": [0, 45, 0], "scale": [1, 0.4, 1], "color": "#E53935"},
  //                               {"mesh": "mesh:quad", "uvMin": [0, 0], "uvMax": [0.5, 0.5], "subMesh": 1}]}
  static std::unique_ptr<Asset> LoadCombined(const nlohmann::json& document, LoadContext& ctx, AssetDatabase& db);
};

}  // namespace engine
