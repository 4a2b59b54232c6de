#include "engine/render/MeshShapes.h"

#include "engine/content/FieldTraits.h"
#include "engine/content/LoadContext.h"
#include "engine/render/MeshPart.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>

#include "engine/core/Mathf.h"

namespace engine {

namespace {

constexpr float kTau = Mathf::PI * 2.f;

uint32_t AddVertex(Mesh& m, const Vector3& p, const Vector3& n, const Vector2& uv, const Color& c) {
  m.vertices.push_back({p, n, c, uv});
  return static_cast<uint32_t>(m.vertices.size() - 1);
}

// Generators only need to name each triangle's corners; this puts every triangle the right way
// round (its face normal agreeing with its vertex normals). Degenerate triangles are left as
// they are.
void OrientTriangles(Mesh& m) {
  for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
    const MeshVertex& a = m.vertices[m.indices[i]];
    const MeshVertex& b = m.vertices[m.indices[i + 1]];
    const MeshVertex& c = m.vertices[m.indices[i + 2]];
    const Vector3 face = Vector3::Cross(b.position - a.position, c.position - a.position);
    if (Vector3::Dot(face, a.normal + b.normal + c.normal) < 0.f) std::swap(m.indices[i + 1], m.indices[i + 2]);
  }
}

// A grid of (columns + 1) x (rows + 1) vertices already added from `first`, row by row.
void AddGridTriangles(Mesh& m, uint32_t first, int columns, int rows) {
  const uint32_t stride = static_cast<uint32_t>(columns + 1);
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < columns; ++c) {
      const uint32_t i0 = first + r * stride + c, i1 = i0 + 1, i2 = i0 + stride, i3 = i2 + 1;
      m.indices.insert(m.indices.end(), {i0, i2, i1, i1, i2, i3});
    }
}

std::unique_ptr<Mesh> Finish(std::unique_ptr<Mesh> m) {
  OrientTriangles(*m);
  m->MarkChanged();
  return m;
}

// The six faces of a box as (normal, u axis, v axis).
struct Face {
  Vector3 n, u, v;
};
constexpr Face kFaces[6] = {
    {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},  {{-1, 0, 0}, {0, 0, -1}, {0, 1, 0}}, {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},
    {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}}, {{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}}, {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}},
};

// How far a bevel's normals lean from their face towards the one across the cut: tan(22.5),
// where the two-step rounding's middle facets face. A cut lit from its face's own normal to
// the next face's shows that side's shade along edges turned away from the camera, where the
// rounding hides it, and reads as a dark outline.
constexpr float kBevelTilt = 0.41421356f;
int AtLeast(int v, int lo) { return v < lo ? lo : v; }

}  // namespace

std::unique_ptr<Mesh> MeshShapes::Box(const Vector3& size, Color color) {
  auto m = std::make_unique<Mesh>();
  const Vector3 h = size * 0.5f;
  for (const Face& f : kFaces) {
    const uint32_t first = static_cast<uint32_t>(m->vertices.size());
    for (int j = 0; j <= 1; ++j)
      for (int i = 0; i <= 1; ++i) {
        const Vector3 local = f.n + f.u * (i * 2.f - 1.f) + f.v * (j * 2.f - 1.f);
        AddVertex(*m, Vector3::Scale(local, h), f.n, {static_cast<float>(i), static_cast<float>(j)}, color);
      }
    AddGridTriangles(*m, first, 1, 1);
  }
  return Finish(std::move(m));
}

std::unique_ptr<Mesh> MeshShapes::RoundedBox(const Vector3& size, float radius, int segments, Color color) {
  const Vector3 h = size * 0.5f;
  const float limit = std::min({h.x, h.y, h.z});
  if (!(radius > 0.f) || limit <= 0.f) return Box(size, color);
  radius = std::min(radius, limit);
  segments = std::clamp(segments, 1, 32);
  // Grid coordinates along one axis of half length `half`: the rounded strip at each end in
  // `segments` steps of equal angle, the flat middle in one.
  auto axisSteps = [&](float half) {
    std::vector<float> s;
    const float inner = half - radius;
    for (int i = 0; i <= segments; ++i) s.push_back(-inner - radius * std::cos(Mathf::PI * 0.5f * i / segments));
    for (int i = segments; i >= 0; --i) {
      const float x = inner + radius * std::cos(Mathf::PI * 0.5f * i / segments);
      if (x > s.back() + 1e-6f) s.push_back(x);
    }
    return s;
  };
  auto m = std::make_unique<Mesh>();
  for (const Face& f : kFaces) {
    const float hu = std::fabs(Vector3::Dot(f.u, h)), hv = std::fabs(Vector3::Dot(f.v, h));
    const float hn = std::fabs(Vector3::Dot(f.n, h));
    const std::vector<float> us = axisSteps(hu), vs = axisSteps(hv);
    const uint32_t first = static_cast<uint32_t>(m->vertices.size());
    for (float v : vs)
      for (float u : us) {
        const Vector3 flat = f.n * hn + f.u * u + f.v * v;
        // Pulled onto the rounded surface: the nearest point of the shrunken box, pushed out by
        // the radius along the way to the flat point.
        const Vector3 inner{std::clamp(flat.x, -(h.x - radius), h.x - radius),
                            std::clamp(flat.y, -(h.y - radius), h.y - radius),
                            std::clamp(flat.z, -(h.z - radius), h.z - radius)};
        Vector3 n = (flat - inner).Normalized();
        if (n.SqrMagnitude() == 0.f) n = f.n;
        AddVertex(*m, inner + n * radius, n, {(u + hu) / (2.f * hu), (v + hv) / (2.f * hv)}, color);
      }
    AddGridTriangles(*m, first, static_cast<int>(us.size()) - 1, static_cast<int>(vs.size()) - 1);
  }
  return Finish(std::move(m));
}

std::unique_ptr<Mesh> MeshShapes::BevelledBox(const Vector3& size, float bevel, Color color) {
  const Vector3 h = size * 0.5f;
  const float limit = std::min({h.x, h.y, h.z});
  if (!(bevel > 0.f) || limit <= 0.f) return Box(size, color);
  bevel = std::min(bevel, limit);
  const Vector3 inner = h - Vector3::One() * bevel;
  auto m = std::make_unique<Mesh>();
  // A face's rectangle inside the cuts: the corner towards box corner `p` (each coordinate -1
  // or 1) of the face along `axis` on p's side.
  auto at = [&](const Vector3& p, int axis) {
    Vector3 q;
    for (int a = 0; a < 3; ++a) q[a] = p[a] * (a == axis ? h[a] : inner[a]);
    return q;
  };
  auto along = [](int axis, float sign) {
    Vector3 n;
    n[axis] = sign;
    return n;
  };
  // A cut's or a corner's own copy of a face's corner, its normal leaning towards `towards`.
  auto add = [&](const Vector3& p, int axis, const Vector3& towards) {
    const Vector3 n = (along(axis, p[axis]) + towards * kBevelTilt).Normalized();
    return AddVertex(*m, at(p, axis), n, {0.5f, 0.5f}, color);
  };
  for (const Face& f : kFaces) {
    const uint32_t first = static_cast<uint32_t>(m->vertices.size());
    const int axis = f.n.x != 0.f ? 0 : (f.n.y != 0.f ? 1 : 2);
    for (float sv : {-1.f, 1.f})
      for (float su : {-1.f, 1.f}) {
        const Vector3 p = f.n + f.u * su + f.v * sv;
        const float iu = std::fabs(Vector3::Dot(f.u, inner)), iv = std::fabs(Vector3::Dot(f.v, inner));
        const float hu = std::fabs(Vector3::Dot(f.u, h)), hv = std::fabs(Vector3::Dot(f.v, h));
        AddVertex(*m, at(p, axis), f.n, {(su * iu + hu) / (2.f * hu), (sv * iv + hv) / (2.f * hv)}, color);
      }
    AddGridTriangles(*m, first, 1, 1);
  }
  // A cut along each edge, between the two faces' corners at both of its ends.
  for (int axis = 0; axis < 3; ++axis) {
    const int a = (axis + 1) % 3, b = (axis + 2) % 3;
    for (float sa : {-1.f, 1.f})
      for (float sb : {-1.f, 1.f}) {
        Vector3 lo, hi;
        lo[a] = hi[a] = sa;
        lo[b] = hi[b] = sb;
        lo[axis] = -1.f;
        hi[axis] = 1.f;
        const Vector3 na = along(a, sa), nb = along(b, sb);
        const uint32_t a0 = add(lo, a, nb), a1 = add(hi, a, nb), b0 = add(lo, b, na), b1 = add(hi, b, na);
        m->indices.insert(m->indices.end(), {a0, b0, a1, a1, b0, b1});
      }
  }
  // A triangle at each corner, between the three faces' corners there.
  for (float sx : {-1.f, 1.f})
    for (float sy : {-1.f, 1.f})
      for (float sz : {-1.f, 1.f}) {
        const Vector3 p{sx, sy, sz};
        uint32_t v[3];
        for (int axis = 0; axis < 3; ++axis) v[axis] = add(p, axis, p - along(axis, p[axis]));
        m->indices.insert(m->indices.end(), {v[0], v[1], v[2]});
      }
  return Finish(std::move(m));
}

std::unique_ptr<Mesh> MeshShapes::Sphere(float radius, int longitude, int latitude, Color color) {
  longitude = AtLeast(longitude, 3);
  latitude = AtLeast(latitude, 2);
  auto m = std::make_unique<Mesh>();
  for (int la = 0; la <= latitude; ++la) {
    const float theta = Mathf::PI * la / latitude;  // from the bottom pole up
    const float y = -std::cos(theta), ring = std::sin(theta);
    for (int lo = 0; lo <= longitude; ++lo) {
      const float phi = kTau * lo / longitude;
      const Vector3 n{ring * std::cos(phi), y, ring * std::sin(phi)};
      AddVertex(*m, n * radius, n, {static_cast<float>(lo) / longitude, static_cast<float>(la) / latitude}, color);
    }
  }
  AddGridTriangles(*m, 0, longitude, latitude);
  return Finish(std::move(m));
}

std::unique_ptr<Mesh> MeshShapes::Cylinder(float radius, float height, int segments, Color color) {
  segments = AtLeast(segments, 3);
  auto m = std::make_unique<Mesh>();
  const float hy = height * 0.5f;
  const uint32_t side = 0;
  for (int row = 0; row <= 1; ++row)
    for (int s = 0; s <= segments; ++s) {
      const float phi = kTau * s / segments;
      const Vector3 n{std::cos(phi), 0, std::sin(phi)};
      AddVertex(*m, {n.x * radius, row ? hy : -hy, n.z * radius}, n,
                {static_cast<float>(s) / segments, static_cast<float>(row)}, color);
    }
  AddGridTriangles(*m, side, segments, 1);
  for (int cap = 0; cap <= 1; ++cap) {
    const Vector3 n{0, cap ? 1.f : -1.f, 0};
    const uint32_t centre = AddVertex(*m, {0, n.y * hy, 0}, n, {0.5f, 0.5f}, color);
    for (int s = 0; s <= segments; ++s) {
      const float phi = kTau * s / segments;
      const float c = std::cos(phi), sn = std::sin(phi);
      AddVertex(*m, {c * radius, n.y * hy, sn * radius}, n, {0.5f + c * 0.5f, 0.5f + sn * 0.5f}, color);
    }
    for (int s = 0; s < segments; ++s)
      m->indices.insert(m->indices.end(), {centre, centre + 1 + s, centre + 2 + s});
  }
  return Finish(std::move(m));
}

std::unique_ptr<Mesh> MeshShapes::Capsule(float radius, float height, int segments, Color color) {
  segments = AtLeast(segments, 3);
  const float half = std::max(height * 0.5f - radius, 0.f);  // half the straight part
  const int capRings = AtLeast(segments / 4, 2);
  auto m = std::make_unique<Mesh>();
  const float total = 2.f * (half + radius);
  int rows = 0;
  // Rings from the bottom pole to the top: the lower cap, then the upper one; the straight part
  // is the band between the two equators.
  for (int cap = 0; cap <= 1; ++cap)
    for (int r = 0; r <= capRings; ++r) {
      const float theta = Mathf::PI * 0.5f * r / capRings + (cap ? Mathf::PI * 0.5f : 0.f);
      const float ny = -std::cos(theta), ring = std::sin(theta);
      const float cy = cap ? half : -half;
      for (int s = 0; s <= segments; ++s) {
        const float phi = kTau * s / segments;
        const Vector3 n{ring * std::cos(phi), ny, ring * std::sin(phi)};
        const Vector3 p{n.x * radius, cy + ny * radius, n.z * radius};
        AddVertex(*m, p, n, {static_cast<float>(s) / segments, total > 0.f ? (p.y + total * 0.5f) / total : 0.f}, color);
      }
      ++rows;
    }
  AddGridTriangles(*m, 0, segments, rows - 1);
  return Finish(std::move(m));
}

std::unique_ptr<Mesh> MeshShapes::Quad(float width, float height, Color color) {
  auto m = std::make_unique<Mesh>();
  const Vector3 n{0, 0, -1};
  for (int j = 0; j <= 1; ++j)
    for (int i = 0; i <= 1; ++i)
      AddVertex(*m, {(i - 0.5f) * width, (j - 0.5f) * height, 0}, n, {static_cast<float>(i), static_cast<float>(j)},
                color);
  AddGridTriangles(*m, 0, 1, 1);
  return Finish(std::move(m));
}

std::unique_ptr<Mesh> MeshShapes::Plane(float size, int divisions, Color color) {
  divisions = std::clamp(divisions, 1, 1000);
  auto m = std::make_unique<Mesh>();
  for (int j = 0; j <= divisions; ++j)
    for (int i = 0; i <= divisions; ++i) {
      const float u = static_cast<float>(i) / divisions, v = static_cast<float>(j) / divisions;
      AddVertex(*m, {(u - 0.5f) * size, 0, (v - 0.5f) * size}, Vector3::Up(), {u, v}, color);
    }
  AddGridTriangles(*m, 0, divisions, divisions);
  return Finish(std::move(m));
}

namespace {

// One part's vertices and triangles, added at the end of `m`.
void AppendPart(Mesh& m, const MeshShapes::Placement& part) {
  const uint32_t base = static_cast<uint32_t>(m.vertices.size());
  // Normals go through the inverse transpose, so that a stretched part keeps them square to
  // its surface; a mirrored part turns its triangles round to stay outward.
  const Matrix4x4 inv = part.transform.Inverse();
  Matrix4x4 normalMatrix;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) normalMatrix.At(r, c) = inv.At(c, r);
  const Matrix4x4& t = part.transform;
  const float det = t.At(0, 0) * (t.At(1, 1) * t.At(2, 2) - t.At(1, 2) * t.At(2, 1)) -
                    t.At(0, 1) * (t.At(1, 0) * t.At(2, 2) - t.At(1, 2) * t.At(2, 0)) +
                    t.At(0, 2) * (t.At(1, 0) * t.At(2, 1) - t.At(1, 1) * t.At(2, 0));
  const Vector2 uvSize = part.uvMax - part.uvMin;
  for (const MeshVertex& v : part.mesh->vertices) {
    MeshVertex out = v;
    out.position = t.MultiplyPoint3x4(v.position);
    out.normal = normalMatrix.MultiplyVector(v.normal).Normalized();
    out.color = v.color * part.tint;
    out.uv = {part.uvMin.x + v.uv.x * uvSize.x, part.uvMin.y + v.uv.y * uvSize.y};
    m.vertices.push_back(out);
  }
  const auto& src = part.mesh->indices;
  for (size_t i = 0; i + 2 < src.size(); i += 3) {
    if (det < 0.f)
      m.indices.insert(m.indices.end(), {base + src[i], base + src[i + 2], base + src[i + 1]});
    else
      m.indices.insert(m.indices.end(), {base + src[i], base + src[i + 1], base + src[i + 2]});
  }
}

}  // namespace

std::unique_ptr<Mesh> MeshShapes::Combine(const std::vector<Placement>& parts, bool mergeSubMeshes) {
  auto m = std::make_unique<Mesh>();
  auto range = [&](uint32_t first) { m->subMeshes.push_back({first, static_cast<uint32_t>(m->indices.size()) - first}); };
  if (!mergeSubMeshes) {
    for (const Placement& part : parts) {
      if (!part.mesh) continue;
      const uint32_t first = static_cast<uint32_t>(m->indices.size());
      AppendPart(*m, part);
      range(first);
    }
    m->MarkChanged();
    return m;
  }
  auto groupOf = [](const Placement& p) { return std::clamp(p.subMesh, 0, kMaxSubMeshes - 1); };
  int groups = 1;
  for (const Placement& part : parts) groups = std::max(groups, groupOf(part) + 1);
  for (int group = 0; group < groups; ++group) {
    const uint32_t first = static_cast<uint32_t>(m->indices.size());
    for (const Placement& part : parts)
      if (part.mesh && groupOf(part) == group) AppendPart(*m, part);
    if (groups > 1) range(first);
  }
  m->MarkChanged();
  return m;
}

Mesh* MeshShapes::BuiltIn(std::string_view id) {
  static std::map<std::string, std::unique_ptr<Mesh>, std::less<>> cache;
  auto it = cache.find(id);
  if (it != cache.end()) return it->second.get();
  std::unique_ptr<Mesh> m;
  if (id == "mesh:box") m = Box();
  else if (id == "mesh:rounded-box") m = RoundedBox();
  else if (id == "mesh:bevelled-box") m = BevelledBox();
  else if (id == "mesh:sphere") m = Sphere();
  else if (id == "mesh:cylinder") m = Cylinder();
  else if (id == "mesh:capsule") m = Capsule();
  else if (id == "mesh:quad") m = Quad();
  else if (id == "mesh:plane") m = Plane();
  else return nullptr;
  m->id = std::string(id);
  Mesh* raw = m.get();
  cache.emplace(std::string(id), std::move(m));
  return raw;
}

std::unique_ptr<Asset> MeshShapes::LoadCombined(const nlohmann::json& document, LoadContext& ctx, AssetDatabase&) {
  ctx.CheckKeys(document, {"class", "parts"});
  const nlohmann::json* partsJson = LoadContext::Member(document, "parts");
  if (!partsJson) ctx.Fail("missing \"parts\"");
  std::vector<MeshPart> parts;
  {
    LoadScope scope(ctx, "parts");
    FieldTraits<std::vector<MeshPart>>::Load(*partsJson, parts, ctx);
    if (parts.empty()) ctx.Fail("a mesh needs at least one part");
  }
  std::vector<Placement> placements;
  for (size_t i = 0; i < parts.size(); ++i) {
    const MeshPart& p = parts[i];
    if (!p.mesh) {
      LoadScope scope(ctx, "parts");
      LoadScope item(ctx, std::to_string(i));
      ctx.Fail("a part needs a mesh");
    }
    placements.push_back(
        {p.mesh, Matrix4x4::TRS(p.position, Quaternion::Euler(p.rotation), p.scale), p.color, p.uvMin, p.uvMax,
         p.subMesh});
  }
  return Combine(placements, true);
}

}  // namespace engine
