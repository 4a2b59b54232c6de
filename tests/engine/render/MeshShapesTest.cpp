#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <tuple>
#include <string>

#include "engine/render/MeshShapes.h"

using engine::Mesh;
using engine::MeshShapes;
using engine::Vector3;

namespace {

// Every triangle of a closed convex shape faces out: its winding's normal agrees with its vertex
// normals and points away from the centre; vertex normals are unit length and outward.
void ExpectOutwardFacing(const Mesh& m, const std::string& name) {
  SCOPED_TRACE(name);
  ASSERT_FALSE(m.vertices.empty());
  ASSERT_EQ(m.indices.size() % 3, 0u);
  const Vector3 centre = m.GetBounds().Center();
  int faces = 0;
  for (size_t i = 0; i < m.indices.size(); i += 3) {
    ASSERT_LT(m.indices[i], m.vertices.size());
    ASSERT_LT(m.indices[i + 1], m.vertices.size());
    ASSERT_LT(m.indices[i + 2], m.vertices.size());
    const auto& a = m.vertices[m.indices[i]];
    const auto& b = m.vertices[m.indices[i + 1]];
    const auto& c = m.vertices[m.indices[i + 2]];
    const Vector3 face = Vector3::Cross(b.position - a.position, c.position - a.position);
    if (face.Magnitude() < 1e-7f) continue;  // the poles' collapsed triangles
    ++faces;
    const Vector3 mid = (a.position + b.position + c.position) / 3.f;
    EXPECT_GT(Vector3::Dot(face, a.normal + b.normal + c.normal), 0.f) << "triangle " << i / 3;
    EXPECT_GT(Vector3::Dot(face, mid - centre), 0.f) << "triangle " << i / 3;
  }
  EXPECT_GT(faces, 0);
  for (const auto& v : m.vertices) {
    EXPECT_NEAR(v.normal.Magnitude(), 1.f, 1e-4f);
    EXPECT_GE(Vector3::Dot(v.normal, v.position - centre), -1e-5f);
  }
}

void ExpectBounds(const Mesh& m, const Vector3& size) {
  const Vector3 s = m.GetBounds().Size();
  EXPECT_NEAR(s.x, size.x, 1e-4f);
  EXPECT_NEAR(s.y, size.y, 1e-4f);
  EXPECT_NEAR(s.z, size.z, 1e-4f);
  const Vector3 c = m.GetBounds().Center();
  EXPECT_NEAR(c.Magnitude(), 0.f, 1e-4f);
}

TEST(MeshShapes, ClosedShapesFaceOutAndHaveTheirSize) {
  struct Case {
    const char* name;
    std::function<std::unique_ptr<Mesh>()> make;
    Vector3 size;
  };
  const Case cases[] = {
      {"box", [] { return MeshShapes::Box({2.f, 1.f, 0.5f}); }, {2.f, 1.f, 0.5f}},
      {"rounded box", [] { return MeshShapes::RoundedBox({2.f, 1.f, 0.5f}, 0.2f, 3); }, {2.f, 1.f, 0.5f}},
      {"rounded box, radius past half a side", [] { return MeshShapes::RoundedBox({1.f, 1.f, 1.f}, 5.f, 2); },
       {1.f, 1.f, 1.f}},
      {"bevelled box", [] { return MeshShapes::BevelledBox({2.f, 1.f, 0.5f}, 0.1f); }, {2.f, 1.f, 0.5f}},
      {"bevelled box, bevel past half a side", [] { return MeshShapes::BevelledBox({1.f, 2.f, 1.f}, 3.f); },
       {1.f, 2.f, 1.f}},
      {"sphere", [] { return MeshShapes::Sphere(0.5f, 12, 8); }, {1.f, 1.f, 1.f}},
      {"cylinder", [] { return MeshShapes::Cylinder(0.5f, 2.f, 16); }, {1.f, 2.f, 1.f}},
      {"capsule", [] { return MeshShapes::Capsule(0.5f, 3.f, 16); }, {1.f, 3.f, 1.f}},
      {"capsule shorter than its caps", [] { return MeshShapes::Capsule(0.5f, 0.2f, 8); }, {1.f, 1.f, 1.f}},
  };
  for (const Case& c : cases) {
    std::unique_ptr<Mesh> m = c.make();
    ExpectOutwardFacing(*m, c.name);
    SCOPED_TRACE(c.name);
    ExpectBounds(*m, c.size);
  }
}

// The cuts and corners join the faces without a gap: every edge (by where its ends are) is
// shared by exactly two triangles, running opposite ways.
TEST(MeshShapes, BevelledBoxIsClosed) {
  const auto m = MeshShapes::BevelledBox({0.9f, 0.35f, 0.9f}, 0.1f);
  EXPECT_EQ(m->TriangleCount(), 6 * 2 + 12 * 2 + 8);
  auto key = [&](uint32_t i) {
    const Vector3 p = m->vertices[i].position * 1e4f;
    return std::tuple{std::lround(p.x), std::lround(p.y), std::lround(p.z)};
  };
  std::map<std::pair<decltype(key(0)), decltype(key(0))>, int> edges;
  for (size_t i = 0; i < m->indices.size(); i += 3)
    for (int e = 0; e < 3; ++e) ++edges[{key(m->indices[i + e]), key(m->indices[i + (e + 1) % 3])}];
  for (const auto& [edge, count] : edges) {
    EXPECT_EQ(count, 1);
    const auto back = edges.find({edge.second, edge.first});
    EXPECT_TRUE(back != edges.end() && back->second == 1);
  }
}

TEST(MeshShapes, FlatShapesFaceTheirSide) {
  // The quad faces a camera looking along +z (its front is -z); the plane faces up.
  struct Flat {
    std::unique_ptr<Mesh> m;
    Vector3 front;
  };
  const Flat cases[] = {{MeshShapes::Quad(2.f, 1.f), {0, 0, -1}}, {MeshShapes::Plane(4.f, 3), {0, 1, 0}}};
  for (const auto& [m, front] : cases) {
    for (size_t i = 0; i < m->indices.size(); i += 3) {
      const auto& a = m->vertices[m->indices[i]].position;
      const Vector3 face = Vector3::Cross(m->vertices[m->indices[i + 1]].position - a, m->vertices[m->indices[i + 2]].position - a);
      EXPECT_GT(Vector3::Dot(face, front), 0.f);
    }
  }
  ExpectBounds(*cases[0].m, {2.f, 1.f, 0.f});
  ExpectBounds(*cases[1].m, {4.f, 0.f, 4.f});
  EXPECT_EQ(cases[1].m->TriangleCount(), 18);
}

TEST(MeshShapes, CombinePlacesPartsAndKeepsMirroredOnesFacingOut) {
  auto box = MeshShapes::Box();
  MeshShapes::Placement left{box.get(), engine::Matrix4x4::TRS({-2, 0, 0}, engine::Quaternion::Identity(), {1, 1, 1}),
                        engine::Color(1, 0, 0)};
  // Mirrored in x and stretched in y: winding and normals must be turned for it.
  MeshShapes::Placement right{box.get(), engine::Matrix4x4::TRS({2, 0, 0}, engine::Quaternion::Identity(), {-1, 3, 1})};
  auto merged = MeshShapes::Combine({left, right});
  EXPECT_EQ(merged->SubMeshCount(), 1);
  EXPECT_EQ(merged->vertices.size(), 2 * box->vertices.size());
  EXPECT_EQ(merged->vertices.front().color, engine::Color(1, 0, 0));
  const engine::Bounds b = merged->GetBounds();
  EXPECT_NEAR(b.min.x, -2.5f, 1e-5f);
  EXPECT_NEAR(b.max.x, 2.5f, 1e-5f);
  EXPECT_NEAR(b.max.y, 1.5f, 1e-5f);
  // Each half faces away from its own centre.
  for (size_t i = 0; i < merged->indices.size(); i += 3) {
    const auto& a = merged->vertices[merged->indices[i]];
    const auto& p1 = merged->vertices[merged->indices[i + 1]].position;
    const auto& p2 = merged->vertices[merged->indices[i + 2]].position;
    const Vector3 face = Vector3::Cross(p1 - a.position, p2 - a.position);
    const Vector3 centre{a.position.x < 0 ? -2.f : 2.f, 0, 0};
    EXPECT_GT(Vector3::Dot(face, (a.position + p1 + p2) / 3.f - centre), 0.f);
    EXPECT_GT(Vector3::Dot(face, a.normal), 0.f);
  }
  auto parts = MeshShapes::Combine({left, right, MeshShapes::Placement{}}, false);
  ASSERT_EQ(parts->SubMeshCount(), 2);
  EXPECT_EQ(parts->GetSubMesh(1).firstIndex, box->indices.size());
  EXPECT_EQ(parts->GetSubMesh(7).firstIndex, parts->GetSubMesh(1).firstIndex);  // past the end: the last
}

TEST(MeshShapes, BuiltInsAreSharedByIdAndUnknownIdsAreNull) {
  for (const char* id : MeshShapes::kBuiltInIds) {
    Mesh* m = MeshShapes::BuiltIn(id);
    ASSERT_NE(m, nullptr) << id;
    EXPECT_EQ(m, MeshShapes::BuiltIn(id));
    EXPECT_EQ(m->id, id);
    EXPECT_FALSE(m->GetBounds().Empty());
  }
  EXPECT_EQ(MeshShapes::BuiltIn("mesh:teapot"), nullptr);
  EXPECT_EQ(MeshShapes::BuiltIn("box"), nullptr);
}

TEST(MeshShapes, RecalculateNormalsSmoothsSharedVertices) {
  Mesh m;
  // Two triangles folded along the x axis, sharing their edge: the shared vertices' normals lie
  // halfway between the faces'.
  m.vertices.resize(4);
  const Vector3 corners[] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  for (size_t i = 0; i < 4; ++i) m.vertices[i].position = corners[i];
  m.indices = {0, 2, 1, 0, 1, 3};
  m.RecalculateNormals();
  const Vector3 n = m.vertices[0].normal;
  EXPECT_NEAR(n.x, 0.f, 1e-5f);
  EXPECT_NEAR(n.y, -0.70710678f, 1e-5f);
  EXPECT_NEAR(n.z, -0.70710678f, 1e-5f);
  EXPECT_NEAR(m.vertices[2].normal.z, -1.f, 1e-5f);
  m.indices.push_back(9);  // out of range: skipped, not read
  m.indices.push_back(0);
  m.indices.push_back(1);
  m.RecalculateNormals();
  m.MarkChanged();
  EXPECT_NEAR(m.GetBounds().Size().x, 1.f, 1e-6f);
}

}  // namespace

#include "engine/content/AssetDatabase.h"
#include "engine/content/ContentError.h"
#include "engine/render/RenderClasses.h"

namespace {

// Meshes loaded from the test content, as the game loads its own.
struct MeshContent : ::testing::Test {
  engine::AssetDatabase db{TR_TEST_DIR "/engine/render/data"};
  MeshContent() { engine::RegisterRenderAssets(db); }
  // What loading `id` fails with; empty when it loads.
  std::string LoadError(const char* id) {
    try {
      db.Load(id);
    } catch (const engine::ContentError& e) {
      return e.what();
    }
    return "";
  }
};

}  // namespace

// Content builds meshes from the primitives: tinted parts placed into one mesh, and a mesh
// without parts is refused with its file and place.
TEST_F(MeshContent, CombinesTintedParts) {
  auto& mesh = db.Load<engine::Mesh>("meshes/marker");
  const engine::Mesh* box = engine::MeshShapes::BuiltIn("mesh:box");
  const engine::Mesh* sphere = engine::MeshShapes::BuiltIn("mesh:sphere");
  ASSERT_EQ(mesh.vertices.size(), box->vertices.size() + sphere->vertices.size());
  EXPECT_EQ(mesh.vertices.front().color, engine::Color(1, 0, 0, 1));
  EXPECT_EQ(mesh.vertices.back().color, engine::Color(0, 0, 1, 1));
  EXPECT_NEAR(mesh.GetBounds().max.y, 1.25f, 1e-4f);
  const std::string noParts = LoadError("meshes/no_parts");
  EXPECT_NE(noParts.find("no_parts.json:/parts"), std::string::npos) << "a mesh without parts: " << noParts;
}

// A tile's picture face is its own sub-mesh: parts naming one index are drawn together with the
// renderer's material of that index, their texture coordinates fitted into their cell.
TEST_F(MeshContent, PartsGoToTheirSubMeshWithTheirPictureCell) {
  auto& mesh = db.Load<engine::Mesh>("meshes/faced");
  const engine::Mesh* box = engine::MeshShapes::BuiltIn("mesh:bevelled-box");
  const engine::Mesh* quad = engine::MeshShapes::BuiltIn("mesh:quad");
  ASSERT_EQ(mesh.SubMeshCount(), 2);
  EXPECT_EQ(mesh.GetSubMesh(0).firstIndex, 0u);
  EXPECT_EQ(mesh.GetSubMesh(0).indexCount, box->indices.size());
  EXPECT_EQ(mesh.GetSubMesh(1).firstIndex, box->indices.size());
  EXPECT_EQ(mesh.GetSubMesh(1).indexCount, 2 * quad->indices.size());
  // The box first (sub-mesh 0), with its own coordinates; then both quads inside their cell.
  for (size_t i = box->vertices.size(); i < mesh.vertices.size(); ++i) {
    const engine::Vector2 uv = mesh.vertices[i].uv;
    EXPECT_TRUE(uv.x >= 0.5f && uv.x <= 0.75f && uv.y >= 0.25f && uv.y <= 0.5f) << i;
  }
  EXPECT_EQ(mesh.vertices[box->vertices.size()].uv, engine::Vector2(0.5f, 0.25f));
  EXPECT_EQ(mesh.vertices.back().uv, engine::Vector2(0.75f, 0.5f));
  const std::string tooMany = LoadError("meshes/too_many_sub_meshes");
  EXPECT_NE(tooMany.find("too_many_sub_meshes.json:/parts/0/subMesh"), std::string::npos)
      << "a part past the last sub-mesh: " << tooMany;
}

// The GL copy draws each part's flat triangles (one normal at all three corners) and its gently
// curved ones (lit at their corners too) apart from the rest, so it holds them in that order:
// every triangle stays in its part and keeps its order among its kind. A bevel's cuts are gentle,
// a sphere of four sides is not, one of 32 is. Parts that overlap are left as they are and report
// nothing flat.
TEST(MeshFlatTriangles, ComeFirstWithinTheirPart) {
  const Mesh* bevelled = MeshShapes::BuiltIn("mesh:bevelled-box");
  const Mesh* quad = MeshShapes::BuiltIn("mesh:quad");
  const auto coarse = MeshShapes::Sphere(0.5f, 4, 2), fine = MeshShapes::Sphere(0.5f, 32, 16);
  // A tile's body as the game scales it: stretched, its cuts lean further apart or closer.
  const auto tile = engine::Matrix4x4::TRS({}, engine::Quaternion::Identity(), {0.9f, 0.35f, 0.9f});
  auto mesh = MeshShapes::Combine({{bevelled, tile},
                                   {quad, engine::Matrix4x4::Identity(), engine::Color::White(), {}, {1, 1}, 1},
                                   {coarse.get(), engine::Matrix4x4::Identity(), engine::Color::White(), {}, {1, 1}, 2},
                                   {fine.get(), engine::Matrix4x4::Identity(), engine::Color::White(), {}, {1, 1}, 3}});
  struct Expected {
    const char* name;
    bool someFlat, allFlat, allGentle, noneGentle;
  };
  const Expected table[] = {{"bevelled box", true, false, true, false},
                            {"quad", true, true, true, true},
                            {"sphere of 4", false, false, false, true},
                            {"sphere of 32", false, false, true, false}};
  std::vector<Mesh::FlatPart> parts;
  const std::vector<uint32_t> ordered = mesh->FlatFirstIndices(parts);
  ASSERT_EQ(ordered.size(), mesh->indices.size());
  ASSERT_EQ(parts.size(), 4u);
  using Triangle = std::array<uint32_t, 3>;
  auto triangles = [](const std::vector<uint32_t>& from, uint32_t first, uint32_t end) {
    std::vector<Triangle> out;
    for (uint32_t t = first; t + 2 < end; t += 3) out.push_back({from[t], from[t + 1], from[t + 2]});
    return out;
  };
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(table[i].name);
    const engine::SubMesh part = mesh->GetSubMesh(i);
    const Mesh::FlatPart& p = parts[i];
    EXPECT_EQ(p.part.firstIndex, part.firstIndex);
    EXPECT_EQ(mesh->FlatIndexCount(part), 0u) << "nothing is known before the GL copy";
    EXPECT_EQ(mesh->GentleIndexCount(part), 0u);
    ASSERT_LE(p.flatIndices, p.gentleIndices);
    ASSERT_LE(p.gentleIndices, part.indexCount);
    EXPECT_EQ(p.flatIndices > 0, table[i].someFlat);
    EXPECT_EQ(p.flatIndices == part.indexCount, table[i].allFlat);
    EXPECT_EQ(p.gentleIndices == part.indexCount, table[i].allGentle);
    EXPECT_EQ(p.gentleIndices == p.flatIndices, table[i].noneGentle);
    const uint32_t begin = part.firstIndex, ends[3] = {begin + p.flatIndices, begin + p.gentleIndices,
                                                        begin + part.indexCount};
    const std::vector<Triangle> original = triangles(mesh->indices, begin, ends[2]);
    std::vector<Triangle> all;
    for (int kind = 0; kind < 3; ++kind) {
      const std::vector<Triangle> these = triangles(ordered, kind == 0 ? begin : ends[kind - 1], ends[kind]);
      // Each kind in the part's own order: a subsequence of it.
      auto at = original.begin();
      for (const Triangle& t : these) {
        at = std::find(at, original.end(), t);
        ASSERT_NE(at, original.end()) << "kind " << kind << " out of order";
        if (kind == 0) {
          const auto& n = mesh->vertices[t[0]].normal;
          EXPECT_TRUE(mesh->vertices[t[1]].normal == n && mesh->vertices[t[2]].normal == n);
        }
      }
      all.insert(all.end(), these.begin(), these.end());
    }
    std::sort(all.begin(), all.end());
    std::vector<Triangle> sortedOriginal = original;
    std::sort(sortedOriginal.begin(), sortedOriginal.end());
    EXPECT_EQ(all, sortedOriginal) << "every triangle once";
  }

  mesh->subMeshes = {{0, 12}, {6, 12}};
  EXPECT_EQ(mesh->FlatFirstIndices(parts), mesh->indices);
  EXPECT_TRUE(parts.empty());
}

// A stretched model bends its normals: a flattened rounded box's top is nearly flat, its rounded
// sides sharp. Which triangles are gentle is then judged through the stretch, one ordering for
// each stretch asked for, up to a bound, forgotten when the mesh changes.
TEST(MeshFlatTriangles, GentleOnesAreJudgedThroughTheModelsStretch) {
  Mesh box(*MeshShapes::BuiltIn("mesh:rounded-box"));
  std::vector<Mesh::FlatPart> own, flattened;
  box.FlatFirstIndices(own);
  ASSERT_EQ(own.size(), 1u);
  EXPECT_EQ(own[0].gentleIndices, own[0].part.indexCount) << "steps of under 46 degrees";
  // The normal matrix of a scale (8, 0.4, 8) is diag(1/8, 2.5, 1/8) up to a factor; its Gram
  // matrix, the largest entry 1.
  const float gram[6] = {1.f / 400.f, 0.f, 0.f, 1.f, 0.f, 1.f / 400.f};
  const std::vector<uint32_t> ordered = box.FlatFirstIndices(flattened, gram);
  ASSERT_EQ(flattened.size(), 1u);
  EXPECT_EQ(flattened[0].flatIndices, own[0].flatIndices);
  EXPECT_GT(flattened[0].gentleIndices, flattened[0].flatIndices) << "the top's rounded rim is nearly flat";
  EXPECT_LT(flattened[0].gentleIndices, own[0].gentleIndices) << "the sides bend sharply";
  for (uint32_t t = 0; t < flattened[0].gentleIndices; t += 3) {
    const Vector3 stretched[3] = {
        Vector3::Scale(box.vertices[ordered[t]].normal, {0.05f, 1.f, 0.05f}).Normalized(),
        Vector3::Scale(box.vertices[ordered[t + 1]].normal, {0.05f, 1.f, 0.05f}).Normalized(),
        Vector3::Scale(box.vertices[ordered[t + 2]].normal, {0.05f, 1.f, 0.05f}).Normalized()};
    for (int k = 0; k < 3; ++k)
      EXPECT_GE(Vector3::Dot(stretched[k], stretched[(k + 1) % 3]), Mesh::kGentleCosine - 1e-4f) << "triangle " << t;
  }

  EXPECT_EQ(box.StretchedOrdering(gram), 1);
  EXPECT_EQ(box.StretchedOrdering(gram), 1) << "the same stretch, the same ordering";
  float other[6] = {1.f, 0.f, 0.f, 0.5f, 0.f, 1.f};
  for (int i = 2; i <= Mesh::kMostStretches; ++i, other[3] *= 0.5f) EXPECT_EQ(box.StretchedOrdering(other), i);
  EXPECT_EQ(box.StretchedOrdering(other), -1) << "a stretch that keeps changing is bounded";
  box.MarkChanged();
  EXPECT_EQ(box.StretchedOrdering(other), 1) << "a changed mesh starts over";
}

// What the renderer may paint with the clear instead: only triangles that fill the rectangle,
// not ones whose areas merely add up to it.
TEST(MeshFilledRectangle, OnlyTrianglesThatCoverItAllFacingOneWay) {
  // The quad's corners: 0 (-,-), 1 (+,-), 2 (-,+), 3 (+,+); its own triangles are 0 2 1, 1 2 3.
  struct Case {
    const char* name;
    std::vector<uint32_t> indices;
    bool filled;
  };
  const Case cases[] = {
      {"the quad's own halves", {0, 2, 1, 1, 2, 3}, true},
      {"split along the other diagonal", {0, 2, 3, 0, 3, 1}, true},
      {"one half drawn twice, the other left out", {0, 2, 1, 0, 2, 1}, false},
      {"one half turned away (culled)", {0, 2, 1, 1, 3, 2}, false},
      {"both halves turned away", {0, 1, 2, 1, 3, 2}, false},
      {"one half only", {0, 2, 1}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto m = MeshShapes::Quad(2.f, 1.f);
    ASSERT_TRUE(m->FilledRectangle());
    m->indices = c.indices;
    m->MarkChanged();
    EXPECT_EQ(m->FilledRectangle(), c.filled);
  }
  // Grids of many cells fill their rectangle too (the game's backdrop is the built-in plane).
  EXPECT_TRUE(MeshShapes::Plane(4.f, 3)->FilledRectangle());
  EXPECT_TRUE(MeshShapes::BuiltIn("mesh:plane")->FilledRectangle());
}
