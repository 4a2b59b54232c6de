#include "engine/render/Renderer.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/DebugDraw.h"
#include "engine/render/DirectionalLight.h"
#include "engine/render/Font.h"
#include "engine/render/GpuContext.h"
#include "engine/render/Material.h"
#include "engine/anim/ParticleBurst.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"
#include "engine/ui/UiDrawList.h"
#include "engine/ui/UiSystem.h"

namespace engine {

namespace {

const char* kMeshVertex = R"(
layout(location = 0) in highp vec3 aPosition;
layout(location = 1) in highp vec3 aNormal;
layout(location = 2) in mediump vec4 aColor;
layout(location = 3) in highp vec2 aUv;
// Per instance: the model matrix and the normals' matrix (its inverse transpose).
layout(location = 4) in highp mat4 aModel;
layout(location = 8) in highp vec3 aNormalX;
layout(location = 9) in highp vec3 aNormalY;
layout(location = 10) in highp vec3 aNormalZ;
uniform highp mat4 uViewProjection;
uniform highp vec4 uUvTransform;  // scale, then offset
#ifdef LIT_AT_CORNERS
uniform highp vec4 uColor;
uniform highp vec3 uLightDirection;  // the way the light travels
uniform highp vec3 uLightColor;
uniform highp vec3 uAmbient;
#endif
out mediump vec4 vColor;
out highp vec2 vUv;
out highp float vU;
out mediump vec3 vNormal;
void main() {
  gl_Position = uViewProjection * (aModel * vec4(aPosition, 1.0));
  vNormal = mat3(aNormalX, aNormalY, aNormalZ) * aNormal;
#ifdef LIT_AT_CORNERS
  // A flat triangle has one normal: its light is the same at every point, worked out here once
  // instead of for every pixel.
  vec4 c = aColor * uColor;
  float diffuse = max(dot(normalize(vNormal), -uLightDirection), 0.0);
  c.rgb *= uAmbient + uLightColor * diffuse;
  vColor = c;
#else
  vColor = aColor;
#endif
  vUv = aUv * uUvTransform.xy + uUvTransform.zw;
  vU = aUv.x;
}
)";

const char* kMeshFragment = R"(
precision mediump float;
in mediump vec4 vColor;
in highp vec2 vUv;
in highp float vU;
in mediump vec3 vNormal;
uniform sampler2D uTexture;
uniform float uCrop;
#ifndef LIT_AT_CORNERS
uniform vec4 uColor;
uniform vec3 uLightDirection;  // the way the light travels
uniform vec3 uLightColor;
uniform vec3 uAmbient;
#endif
out vec4 fragColor;
void main() {
#ifdef CROP
  if (vU > uCrop) discard;
#endif
#ifdef LIT_AT_CORNERS
  vec4 c = vColor;
#else
  vec4 c = vColor * uColor;
#endif
#ifdef TEXTURED
  // A software rasteriser pays for every texture read. Of a texture read one mipmap level a
  // pixel (Texture::nearestLevel), the bias takes the larger of the two levels the pixel lies
  // between, as sharp as blending them looked; a texture without mipmaps reads as before.
  c *= texture(uTexture, vUv, -0.5);
#endif
#ifdef LIT
  float diffuse = max(dot(normalize(vNormal), -uLightDirection), 0.0);
  c.rgb *= uAmbient + uLightColor * diffuse;
#endif
  fragColor = c;
}
)";

const char* kBatchVertex = R"(
layout(location = 0) in highp vec3 aPosition;
layout(location = 1) in highp vec2 aUv;
layout(location = 2) in mediump vec4 aColor;
uniform highp mat4 uViewProjection;
out mediump vec4 vColor;
out highp vec2 vUv;
void main() {
  gl_Position = uViewProjection * vec4(aPosition, 1.0);
  vColor = aColor;
  vUv = aUv;
}
)";

const char* kBatchFragment = R"(
precision mediump float;
in mediump vec4 vColor;
in highp vec2 vUv;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() { fragColor = vColor * texture(uTexture, vUv); }
)";

// By Material::ShaderKind, each without and with a texture (index kind * 2 + textured), then the
// lit ones again for flat triangles, lit at their corners (index + kLitAtCorners).
constexpr int kLitAtCorners = 8;
constexpr const char* kMeshDefines[16] = {
    "#define LIT\n",  "#define LIT\n#define TEXTURED\n",  "",  "#define TEXTURED\n",
    "#define LIT\n#define CROP\n", "#define LIT\n#define CROP\n#define TEXTURED\n",
    "#define CROP\n", "#define CROP\n#define TEXTURED\n",
    "#define LIT_AT_CORNERS\n", "#define LIT_AT_CORNERS\n#define TEXTURED\n", nullptr, nullptr,
    "#define LIT_AT_CORNERS\n#define CROP\n", "#define LIT_AT_CORNERS\n#define CROP\n#define TEXTURED\n",
    nullptr, nullptr};

bool HasCornerLitVariant(int shader) {
  const auto kind = static_cast<Material::ShaderKind>(shader / 2);
  return kind == Material::ShaderKind::Lit || kind == Material::ShaderKind::Crop;
}

// The inverse transpose of the model's 3 x 3 part, up to a positive factor (the shader
// normalises): its cofactors, turned round for a mirroring model.
void NormalMatrix(const Matrix4x4& m, float out[9], float& det) {
  auto a = [&](int r, int c) { return m.At(r, c); };
  float cof[3][3];
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) {
      const int r1 = (r + 1) % 3, r2 = (r + 2) % 3, c1 = (c + 1) % 3, c2 = (c + 2) % 3;
      cof[r][c] = a(r1, c1) * a(r2, c2) - a(r1, c2) * a(r2, c1);
    }
  det = a(0, 0) * cof[0][0] + a(0, 1) * cof[0][1] + a(0, 2) * cof[0][2];
  const float s = det < 0.f ? -1.f : 1.f;
  // Column-major: column c holds row entries cof[r][c] of the inverse transpose.
  for (int c = 0; c < 3; ++c)
    for (int r = 0; r < 3; ++r) out[c * 3 + r] = cof[r][c] * s;
}

// Whether the model's 3 x 3 part is a rotation times one scale (mirrored or not), to a part in a
// thousand: then the angles between normals are the mesh's own.
bool KeepsAngles(const Matrix4x4& m) {
  float dots[3][3];
  for (int i = 0; i < 3; ++i)
    for (int j = i; j < 3; ++j)
      dots[i][j] = m.At(0, i) * m.At(0, j) + m.At(1, i) * m.At(1, j) + m.At(2, i) * m.At(2, j);
  const float largest = std::max({dots[0][0], dots[1][1], dots[2][2]});
  const float tolerance = largest * 1e-3f;
  return largest > 0.f && largest - std::min({dots[0][0], dots[1][1], dots[2][2]}) <= tolerance &&
         std::fabs(dots[0][1]) <= tolerance && std::fabs(dots[0][2]) <= tolerance && std::fabs(dots[1][2]) <= tolerance;
}

// The Gram matrix of the model's normal matrix (xx xy xz yy yz zz), its largest entry 1: what
// the angles between normals seen through the model depend on.
struct Stretch {
  float g[6];
};
Stretch StretchOf(const float n[9]) {
  Stretch s;
  int k = 0;
  for (int i = 0; i < 3; ++i)
    for (int j = i; j < 3; ++j) s.g[k++] = n[i * 3] * n[j * 3] + n[i * 3 + 1] * n[j * 3 + 1] + n[i * 3 + 2] * n[j * 3 + 2];
  const float largest = std::max({s.g[0], s.g[3], s.g[5]});
  if (largest > 0.f)
    for (float& v : s.g) v /= largest;
  return s;
}

// The renderer's basis for `model`, worked out again only when its transform's basis changed.
const MeshRenderer::DrawBasis& BasisOf(MeshRenderer& r, const Matrix4x4& model) {
  MeshRenderer::DrawBasis& b = r.Basis();
  const uint64_t stamp = r.GetTransform().BasisStamp();
  if (b.stamp == stamp) return b;
  float det = 1.f;
  NormalMatrix(model, b.normal, det);
  b.mirrored = det < 0.f;
  b.keepsAngles = KeepsAngles(model);
  if (!b.keepsAngles) {
    const Stretch s = StretchOf(b.normal);
    std::copy(s.g, s.g + 6, b.gram);
  }
  b.stamp = stamp;
  return b;
}

float Determinant3(const Matrix4x4& m) {
  return m.At(0, 0) * (m.At(1, 1) * m.At(2, 2) - m.At(1, 2) * m.At(2, 1)) -
         m.At(0, 1) * (m.At(1, 0) * m.At(2, 2) - m.At(1, 2) * m.At(2, 0)) +
         m.At(0, 2) * (m.At(1, 0) * m.At(2, 1) - m.At(1, 1) * m.At(2, 0));
}

// The view volume's six planes (ax + by + cz + d >= 0 inside), from a view-projection matrix.
struct Frustum {
  float planes[6][4];
  explicit Frustum(const Matrix4x4& vp) {
    for (int i = 0; i < 6; ++i) {
      const int row = i / 2;
      const float sign = (i % 2) ? -1.f : 1.f;
      for (int c = 0; c < 4; ++c) planes[i][c] = vp.At(3, c) + sign * vp.At(row, c);
    }
  }
  // False only when the box lies wholly outside one plane (a cheap test that may keep a few
  // boxes that are outside after all).
  bool MayContain(const Bounds& b) const {
    if (b.Empty()) return false;
    for (const auto& p : planes) {
      const float x = p[0] >= 0.f ? b.max.x : b.min.x;
      const float y = p[1] >= 0.f ? b.max.y : b.min.y;
      const float z = p[2] >= 0.f ? b.max.z : b.min.z;
      if (p[0] * x + p[1] * y + p[2] * z + p[3] < 0.f) return false;
    }
    return true;
  }
};

unsigned TextureName(Texture* t) { return t ? t->GpuName() : 0; }

// What UI pieces drawn from the sprite atlas hold for their texture until their draw: the atlas
// takes a new GL name whenever a picture is added, and every one of a frame is added first.
constexpr unsigned kAtlasTexture = ~0u;

// Whether `rect` (target pixels: x, y least then most) shows the part `uv` (0..1) of a texture
// of that size texel for pixel, each pixel's centre on a texel's centre: then the nearest texel
// is what linear filtering gives there.
bool TexelForPixel(const float* rect, const float* uv, int width, int height) {
  constexpr float kSlack = 1e-3f;  // of a texel, over the whole rectangle
  const int size[2] = {width, height};
  for (int axis = 0; axis < 2; ++axis) {
    if (!(uv[axis] >= -kSlack && uv[axis + 2] <= 1.f + kSlack)) return false;
    const float texels = (uv[axis + 2] - uv[axis]) * static_cast<float>(size[axis]);
    if (!(std::fabs(texels - (rect[axis + 2] - rect[axis])) <= kSlack)) return false;
    const float offset = uv[axis] * static_cast<float>(size[axis]) - rect[axis];
    if (!(std::fabs(offset - std::round(offset)) <= kSlack)) return false;
  }
  return true;
}

}  // namespace

Renderer::Renderer(Scene& scene) : scene_(scene) {}
Renderer::~Renderer() {
  if (instanceBuffer_ && GpuContext::Holds(instanceGeneration_))
    glDeleteBuffers(1, &instanceBuffer_);
}

void Renderer::SetTarget(unsigned framebuffer, int width, int height) {
  framebuffer_ = framebuffer;
  targetWidth_ = width;
  targetHeight_ = height;
}

namespace {

// The shader programs of the live GL context, shared by every renderer (the window's, a
// screenshot's, the bench's), each built when first drawn with: a run that draws no textured or
// unlit mesh compiles neither. Never freed: it outlives every renderer and context.
struct ProgramCache {
  static constexpr int kBatch = 16;
  ShaderProgram programs[kBatch + 1];
  unsigned generations[kBatch + 1] = {};
  std::string error;  // the first failure in this context
  unsigned errorGeneration = 0;

  static ProgramCache& Get() {
    static ProgramCache* cache = new ProgramCache;
    return *cache;
  }
  // Null, with `error` set, when it does not build.
  const ShaderProgram* Program(int index) {
    const unsigned generation = GpuContext::Generation();
    if (!error.empty() && errorGeneration == generation) return nullptr;
    if (generations[index] == generation) return &programs[index];
    std::string failure;
    const bool ok = index == kBatch ? programs[index].Build(kBatchVertex, kBatchFragment, "", &failure)
                                    : programs[index].Build(kMeshVertex, kMeshFragment, kMeshDefines[index], &failure);
    if (!ok) {
      error = failure.empty() ? "unknown failure" : failure;
      errorGeneration = generation;
      return nullptr;
    }
    generations[index] = generation;
    return &programs[index];
  }
};

}  // namespace

const ShaderProgram* Renderer::Program(int index) {
  if (failed_) return nullptr;
  ProgramCache& cache = ProgramCache::Get();
  const ShaderProgram* p = cache.Program(index);
  if (!p) {
    Log::Error("Renderer shaders failed to build: {0}", cache.error);
    failed_ = true;
  }
  return p;
}

void Renderer::BuildUiProgram() { ProgramCache::Get().Program(ProgramCache::kBatch); }

namespace {
// What the batch draws its untextured triangles with: the unlit mesh program, which a first
// frame builds anyway for the scene's unlit meshes.
const ShaderProgram* UnlitProgram() {
  return ProgramCache::Get().Program(static_cast<int>(Material::ShaderKind::Unlit) * 2);
}
}  // namespace

bool Renderer::EnsurePrograms() {
  batchProgram_ = Program(ProgramCache::kBatch);
  return batchProgram_ != nullptr;
}

void Renderer::Render() {
  if (!GpuContext::Live() || !EnsurePrograms()) return;
  stats_ = Stats{};
  batch_.ResetCounters();
  width_ = targetWidth_ > 0 ? targetWidth_ : Screen::Width();
  height_ = targetHeight_ > 0 ? targetHeight_ : Screen::Height();
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  glViewport(0, 0, width_, height_);
  glDisable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);

  Camera* camera = Camera::MainOf(&scene_);
  Color bg = camera ? camera->backgroundColor : Color::Black();
  boundProgram_ = -1;
  hasCamera_ = camera != nullptr;
  size_t firstTransparent = 0;  // 1 when the backdrop is painted by the clear
  if (camera) {
    const float aspect = static_cast<float>(width_) / static_cast<float>(height_);
    viewProjection_ = camera->ProjectionMatrix(aspect) * camera->ViewMatrix();
    if (DirectionalLight* light = DirectionalLight::FirstActive(&scene_)) {
      lightDirection_ = light->Direction();
      lightColor_ = light->color * light->intensity;
    } else {
      lightDirection_ = Quaternion::Euler(50.f, -30.f, 0.f) * Vector3::Forward();
      lightColor_ = Color::White() * 0.6f;
    }
    Collect(*camera);
    // A backdrop over the whole view costs a pass over every pixel even where the scene hides it.
    if (BackdropAsClear(bg)) firstTransparent = 1;
  }
  glClearColor(bg.r, bg.g, bg.b, 1.f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  // The screen is opaque: what is drawn never changes its alpha (screenshots stay opaque).
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_FALSE);

  if (camera) {
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);
    frontFaceClockwise_ = true;
    glDisable(GL_BLEND);
    UploadInstances();
    for (size_t i = 0; i < opaque_.size();) i += DrawMeshes(opaque_, i);

    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    for (size_t i = firstTransparent; i < transparent_.size();) {
      const Item& item = transparent_[i];
      if (item.kind == Item::Kind::Mesh) {
        EndBatch();
        if (!item.blended) glDisable(GL_BLEND);
        i += DrawMeshes(transparent_, i);
        if (!item.blended) glEnable(GL_BLEND);
        continue;
      }
      if (item.kind == Item::Kind::Sprite)
        DrawSprite(item);
      else
        DrawText(item);
      ++i;
    }
    DrawParticles(*camera);
    EndBatch();
    DrawDebugLines();
  }
  DebugDraw::AfterDraw();

  if (uiSource_) {
    if (const UiDrawList* list = uiSource_()) RenderUi(*list);
  } else if (UiSystem* ui = UiSystem::CurrentFor(scene_)) {
    RenderUi(ui->DrawList());
  }

  glDepthMask(GL_TRUE);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glBindVertexArray(0);
  stats_.drawCalls += batch_.DrawCalls();
}

void Renderer::Collect(const Camera& camera) {
  opaque_.clear();
  transparent_.clear();
  meshRenderers_.clear();
  sprites_.clear();
  texts_.clear();
  const Vector3 eye = camera.GetTransform().Position();
  const Vector3 forward = camera.GetTransform().Forward();
  uint32_t sequence = 0;
  const Frustum frustum(viewProjection_);

  MeshRenderer::CollectActive(&scene_, meshRenderers_);
  for (MeshRenderer* r : meshRenderers_) {
    if (!r->mesh || r->mesh->indices.empty()) continue;
    const Matrix4x4 model = r->GetTransform().LocalToWorldMatrix();
    const Bounds world = r->mesh->GetBounds().Transformed(model);
    if (!frustum.MayContain(world)) continue;  // off screen
    const MeshRenderer::DrawBasis& basis = BasisOf(*r, model);
    const int8_t ordering = static_cast<int8_t>(basis.keepsAngles ? 0 : r->mesh->StretchedOrdering(basis.gram));
    const float depth = Vector3::Dot(model.MultiplyPoint3x4(r->mesh->GetBounds().Center()) - eye, forward);
    for (int i = 0; i < r->MaterialCount(); ++i) {
      Material* m = r->DrawnMaterial(i);
      if (!m) continue;
      const bool transparent = m->IsTransparent();
      // Wholly see-through without a texture (a faded backdrop): it would change no pixel.
      if (transparent && !m->mainTexture && !(m->color.a > 0.f)) continue;
      Item item;
      item.kind = Item::Kind::Mesh;
      item.shader = static_cast<uint8_t>(static_cast<int>(m->Kind()) * 2 + (m->mainTexture ? 1 : 0));
      item.depth = depth;
      item.sequence = sequence++;
      item.source = r;
      item.material = m;
      item.mesh = r->mesh;
      item.part = r->mesh->GetSubMesh(i);
      item.subMesh = static_cast<uint8_t>(std::min(i, 255));
      item.mirrored = basis.mirrored;
      item.normal = basis.normal;
      item.ordering = ordering;
      item.model = model;
      item.world = world;
      // A transparent material at full alpha on opaque vertices, untextured, blends to its own
      // colour: drawn in its place without reading the pixels under it.
      item.blended = transparent && (m->mainTexture || m->color.a < 1.f || !r->mesh->OpaqueVertexColors());
      (transparent ? transparent_ : opaque_).push_back(item);
    }
  }
  SpriteRenderer::CollectActive(&scene_, sprites_);
  for (SpriteRenderer* s : sprites_) {
    if (!s->sprite) continue;
    Item item;
    item.kind = Item::Kind::Sprite;
    item.model = s->GetTransform().LocalToWorldMatrix();
    item.depth = Vector3::Dot(item.model.MultiplyPoint3x4(Vector3::Zero()) - eye, forward);
    item.sortingOrder = s->sortingOrder;
    item.sequence = sequence++;
    item.source = s;
    transparent_.push_back(item);
  }
  TextMesh::CollectActive(&scene_, texts_);
  for (TextMesh* t : texts_) {
    if (t->text.empty()) continue;
    Item item;
    item.kind = Item::Kind::Text;
    item.model = t->GetTransform().LocalToWorldMatrix();
    item.depth = Vector3::Dot(item.model.MultiplyPoint3x4(Vector3::Zero()) - eye, forward);
    item.sortingOrder = t->sortingOrder;
    item.sequence = sequence++;
    item.source = t;
    transparent_.push_back(item);
  }
  // The opaque ones in runs of one shader, material, mesh part and handedness (each run one
  // instanced draw), near to far within a run so that hidden fragments fail the depth test
  // before they are shaded; painter's order for the rest. Ties fall back to the order collected,
  // so that frames are reproducible.
  const auto inRun = [](const Item& a, const Item& b) {
    if (a.shader != b.shader) return a.shader < b.shader;
    if (a.material != b.material) return a.material < b.material;
    if (a.mesh != b.mesh) return a.mesh < b.mesh;
    if (a.part.firstIndex != b.part.firstIndex) return a.part.firstIndex < b.part.firstIndex;
    if (a.mirrored != b.mirrored) return b.mirrored;
    if (a.ordering != b.ordering) return a.ordering < b.ordering;
    if (a.depth != b.depth) return a.depth < b.depth;
    return a.sequence < b.sequence;
  };
  std::sort(opaque_.begin(), opaque_.end(), inRun);
  // Then the runs themselves near to far, by their nearest member, so that the floors and walls
  // behind the field are drawn after what covers them; of runs led by one mesh, the later
  // sub-mesh first: it lies over the earlier ones (a tile's face over its body), which then fail
  // the depth test where it covers them instead of being shaded and painted over. Only the few
  // runs are sorted; ties keep the order above.
  runs_.clear();
  for (size_t first = 0; first < opaque_.size();) {
    size_t end = first + 1;
    while (end < opaque_.size() && SameRun(opaque_[first], opaque_[end])) ++end;
    runs_.push_back({opaque_[first].depth, opaque_[first].subMesh, static_cast<uint32_t>(first), static_cast<uint32_t>(end)});
    first = end;
  }
  std::sort(runs_.begin(), runs_.end(), [](const Run& a, const Run& b) {
    if (a.depth != b.depth) return a.depth < b.depth;
    if (a.subMesh != b.subMesh) return a.subMesh > b.subMesh;
    return a.first < b.first;
  });
  sorted_.clear();
  for (const Run& run : runs_) sorted_.insert(sorted_.end(), opaque_.begin() + run.first, opaque_.begin() + run.end);
  opaque_.swap(sorted_);
  std::sort(transparent_.begin(), transparent_.end(), [](const Item& a, const Item& b) {
    if (a.sortingOrder != b.sortingOrder) return a.sortingOrder < b.sortingOrder;
    if (a.depth != b.depth) return a.depth > b.depth;
    return a.sequence < b.sequence;
  });
}

bool Renderer::BackdropAsClear(Color& colour) const {
  if (transparent_.empty()) return false;
  const Item& b = transparent_.front();
  if (b.kind != Item::Kind::Mesh || b.blended || b.mirrored || b.shader != static_cast<int>(Material::ShaderKind::Unlit) * 2)
    return false;
  const Mesh& mesh = *b.mesh;
  if (!mesh.FilledRectangle() || b.part.firstIndex != 0 || b.part.indexCount != mesh.indices.size()) return false;
  if (!(std::fabs(Determinant3(b.model)) > 0.f)) return false;
  // Each corner of the view, as a ray from the near to the far plane in the mesh's own space,
  // meets the rectangle inside it and from its front: so does every point of the view between.
  const int axis = mesh.FlatAxis();
  const Bounds& local = mesh.GetBounds();
  const Vector3 normal = mesh.vertices.front().normal;
  const Matrix4x4 toLocal = (viewProjection_ * b.model).Inverse();
  for (float x : {-1.f, 1.f})
    for (float y : {-1.f, 1.f}) {
      const Vector3 from = toLocal.MultiplyPoint({x, y, -1.f}), to = toLocal.MultiplyPoint({x, y, 1.f});
      const Vector3 way = to - from;
      if (!(Vector3::Dot(way, normal) < 0.f) || way[axis] == 0.f) return false;
      const float t = (local.min[axis] - from[axis]) / way[axis];
      if (!(t >= 0.f && t <= 1.f)) return false;
      const Vector3 hit = from + way * t;
      for (int a = 0; a < 3; ++a) {
        if (a == axis) continue;
        const float margin = (local.max[a] - local.min[a]) * 1e-4f;
        if (!(hit[a] >= local.min[a] + margin && hit[a] <= local.max[a] - margin)) return false;
      }
    }
  // Nothing opaque behind it (where it would have hidden it), to a millimetre.
  Vector3 u, v;
  u[(axis + 1) % 3] = 1.f;
  v[(axis + 2) % 3] = 1.f;
  Vector3 n = Vector3::Cross(b.model.MultiplyVector(u), b.model.MultiplyVector(v)).Normalized();
  const Vector3 point = b.model.MultiplyPoint3x4(local.Center());
  const Vector3 eye = viewProjection_.Inverse().MultiplyPoint({0.f, 0.f, -1.f});
  if (Vector3::Dot(eye - point, n) < 0.f) n = -n;
  for (const Item& o : opaque_) {
    const Vector3 nearest{n.x >= 0.f ? o.world.min.x : o.world.max.x, n.y >= 0.f ? o.world.min.y : o.world.max.y,
                          n.z >= 0.f ? o.world.min.z : o.world.max.z};
    if (Vector3::Dot(nearest - point, n) < -1e-3f) return false;
  }
  const Color& c = mesh.vertices.front().color;
  const Color& m = b.material->color;
  colour = Color{c.r * m.r, c.g * m.g, c.b * m.b, 1.f};
  return true;
}

void Renderer::UploadInstances() {
  instanceData_.clear();
  uint32_t next = 0;
  auto add = [&](Item& item) {
    if (item.kind != Item::Kind::Mesh) return;
    item.instance = next++;
    instanceData_.insert(instanceData_.end(), item.model.m, item.model.m + 16);
    instanceData_.insert(instanceData_.end(), item.normal, item.normal + 9);
  };
  for (Item& item : opaque_) add(item);
  for (Item& item : transparent_) add(item);
  if (instanceData_.empty()) return;
  if (instanceBuffer_ && instanceGeneration_ != GpuContext::Generation()) instanceBuffer_ = 0;
  if (!instanceBuffer_) {
    glGenBuffers(1, &instanceBuffer_);
    instanceGeneration_ = GpuContext::Generation();
  }
  glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceData_.size() * sizeof(float)), instanceData_.data(),
               GL_STREAM_DRAW);
}

bool Renderer::SameRun(const Item& a, const Item& b) {
  return a.kind == Item::Kind::Mesh && b.kind == Item::Kind::Mesh && a.shader == b.shader && a.material == b.material &&
         a.mesh == b.mesh && a.part.firstIndex == b.part.firstIndex && a.part.indexCount == b.part.indexCount &&
         a.mirrored == b.mirrored && a.ordering == b.ordering;
}

size_t Renderer::DrawMeshes(const std::vector<Item>& items, size_t first) {
  const Item& item = items[first];
  // The run this item starts: the same shader, material, mesh part and handedness.
  size_t end = first + 1;
  while (end < items.size()) {
    const Item& o = items[end];
    if (!SameRun(item, o) || o.instance != item.instance + (end - first)) break;
    ++end;
  }
  const size_t run = end - first;
  if (!item.mesh->BindForDrawing()) return run;
  // A part reaching past the indices (an edited mesh) draws what there is.
  const SubMesh part = item.part;
  const uint32_t total = static_cast<uint32_t>(item.mesh->indices.size());
  if (part.firstIndex >= total) return run;
  const uint32_t count = std::min(part.indexCount, total - part.firstIndex) / 3 * 3;
  if (count == 0) return run;

  // Of a lit part, its flat and gently curved triangles (first in the GL copy, in the ordering
  // for the model's stretch) are lit at their corners.
  const uint32_t flat =
      HasCornerLitVariant(item.shader) ? std::min(item.mesh->GentleIndexCount(part, item.ordering), count) : 0;
  const uint32_t start = part.firstIndex + item.mesh->OrderingStart(item.ordering);
  // A mirroring transform turns the triangles round on screen.
  const bool clockwise = !item.mirrored;
  if (clockwise != frontFaceClockwise_) {
    glFrontFace(clockwise ? GL_CW : GL_CCW);
    frontFaceClockwise_ = clockwise;
  }
  const Material& m = *item.material;
  glActiveTexture(GL_TEXTURE0);
  if (m.mainTexture) glBindTexture(GL_TEXTURE_2D, m.mainTexture->GpuName());

  // The run's instances, read from the frame's instance buffer by the mesh's vertex array.
  constexpr GLsizei kStride = 25 * sizeof(float);
  const uintptr_t base = static_cast<uintptr_t>(item.instance) * kStride;
  glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
  for (int c = 0; c < 4; ++c) {
    glEnableVertexAttribArray(4 + c);
    glVertexAttribPointer(4 + c, 4, GL_FLOAT, GL_FALSE, kStride, reinterpret_cast<void*>(base + c * 4 * sizeof(float)));
    glVertexAttribDivisor(4 + c, 1);
  }
  for (int c = 0; c < 3; ++c) {
    glEnableVertexAttribArray(8 + c);
    glVertexAttribPointer(8 + c, 3, GL_FLOAT, GL_FALSE, kStride,
                          reinterpret_cast<void*>(base + (16 + c * 3) * sizeof(float)));
    glVertexAttribDivisor(8 + c, 1);
  }
  auto draw = [&](int shader, uint32_t first, uint32_t indices) {
    if (indices == 0) return;
    const ShaderProgram* program = Program(shader);
    if (!program) return;
    const ShaderProgram& p = *program;
    if (boundProgram_ != shader) {
      p.Use();
      boundProgram_ = shader;
      glUniformMatrix4fv(p.viewProjection, 1, GL_FALSE, viewProjection_.m);
      glUniform3f(p.lightDirection, lightDirection_.x, lightDirection_.y, lightDirection_.z);
      glUniform3f(p.lightColor, lightColor_.r, lightColor_.g, lightColor_.b);
      glUniform3f(p.ambient, ambient.r, ambient.g, ambient.b);
    }
    glUniform4f(p.color, m.color.r, m.color.g, m.color.b, m.color.a);
    glUniform4f(p.uvTransform, m.mainTextureScale.x, m.mainTextureScale.y, m.mainTextureOffset.x,
                m.mainTextureOffset.y);
    if (p.crop >= 0) glUniform1f(p.crop, m.GetFloat("_CropAmount"));
    glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(indices), GL_UNSIGNED_INT,
                            reinterpret_cast<void*>(static_cast<uintptr_t>(first) * sizeof(uint32_t)),
                            static_cast<GLsizei>(run));
    ++stats_.drawCalls;
  };
  draw(item.shader + kLitAtCorners, start, flat);
  draw(item.shader, start + flat, count - flat);
  stats_.meshes += static_cast<int>(run);
  stats_.triangles += static_cast<int>(count / 3 * run);
  return run;
}

void Renderer::BeginBatch(const Matrix4x4& viewProjection) {
  batch_.Begin(*batchProgram_, viewProjection, &UnlitProgram);
  boundProgram_ = -1;
  batchOpen_ = true;
  glDisable(GL_CULL_FACE);
}

void Renderer::EndBatch() {
  if (!batchOpen_) return;
  batch_.Flush();
  batchOpen_ = false;
  glEnable(GL_CULL_FACE);
}

void Renderer::DrawSprite(const Item& item) {
  const auto& s = *static_cast<const SpriteRenderer*>(item.source);
  const Sprite& sprite = *s.sprite;
  if (!batchOpen_) BeginBatch(viewProjection_);
  const Vector2 size = sprite.WorldSize();
  const float x0 = -sprite.pivot.x * size.x, x1 = x0 + size.x;
  const float y0 = -sprite.pivot.y * size.y, y1 = y0 + size.y;
  Vector2 uv0 = sprite.UvMin(), uv1 = sprite.UvMax();
  if (s.flipX) std::swap(uv0.x, uv1.x);
  if (s.flipY) std::swap(uv0.y, uv1.y);
  const Matrix4x4& m = item.model;
  auto corner = [&](float x, float y, float u, float v) {
    const Vector3 p = m.MultiplyPoint3x4({x, y, 0.f});
    return QuadBatch::MakeVertex(p.x, p.y, p.z, u, v, s.color);
  };
  batch_.SetTexture(TextureName(sprite.texture));
  const auto a = corner(x0, y0, uv0.x, uv0.y), b = corner(x1, y0, uv1.x, uv0.y);
  const auto c = corner(x1, y1, uv1.x, uv1.y), d = corner(x0, y1, uv0.x, uv1.y);
  batch_.AddTriangle(a, b, c);
  batch_.AddTriangle(a, c, d);
}

void Renderer::DrawText(const Item& item) {
  const auto& t = *static_cast<const TextMesh*>(item.source);
  t.Layout(glyphs_);
  if (glyphs_.empty()) return;
  if (!batchOpen_) BeginBatch(viewProjection_);
  batch_.SetTexture(t.UsedFont().Atlas().GpuName());
  const Matrix4x4& m = item.model;
  for (const TextMesh::PlacedGlyph& g : glyphs_) {
    auto corner = [&](float x, float y, float u, float v) {
      const Vector3 p = m.MultiplyPoint3x4({x, y, 0.f});
      return QuadBatch::MakeVertex(p.x, p.y, p.z, u, v, t.color);
    };
    const auto a = corner(g.x0, g.y0, g.u0, g.v0), b = corner(g.x1, g.y0, g.u1, g.v0);
    const auto c = corner(g.x1, g.y1, g.u1, g.v1), d = corner(g.x0, g.y1, g.u0, g.v1);
    batch_.AddTriangle(a, b, c);
    batch_.AddTriangle(a, c, d);
  }
}

void Renderer::DrawParticles(const Camera& camera) {
  ParticleBurst::CollectActive(&scene_, bursts_);
  if (bursts_.empty()) return;
  const Transform& eye = camera.GetTransform();
  const Vector3 right = eye.Right(), up = eye.Up(), toEye = -eye.Forward();
  // Lambert shading on the CPU, so that particles go through the sprite batch.
  auto shade = [&](Color c, const Vector3& normal) {
    const float lambert = std::max(0.f, Vector3::Dot(normal, -lightDirection_));
    return Color{c.r * (ambient.r + lightColor_.r * lambert), c.g * (ambient.g + lightColor_.g * lambert),
                 c.b * (ambient.b + lightColor_.b * lambert), c.a};
  };
  auto quad = [&](const Vector3& centre, const Vector3& a, const Vector3& b, const Color& c) {
    auto v = [&](const Vector3& p) { return QuadBatch::MakeVertex(p.x, p.y, p.z, 0.f, 0.f, c); };
    const auto p0 = v(centre - a - b), p1 = v(centre + a - b), p2 = v(centre + a + b), p3 = v(centre - a + b);
    batch_.AddTriangle(p0, p1, p2);
    batch_.AddTriangle(p0, p2, p3);
  };
  for (ParticleBurst* burst : bursts_) {
    if (burst->Particles().empty()) continue;
    if (!batchOpen_) BeginBatch(viewProjection_);
    batch_.SetTexture(0);
    for (const Particle& p : burst->Particles()) {
      const float half = burst->SizeOf(p) * 0.5f;
      const Color color = burst->ColorOf(p);
      if (!burst->boxes) {
        quad(p.position, right * half, up * half, shade(color, toEye));
        continue;
      }
      static const Vector3 kAxes[3] = {Vector3::Right(), Vector3::Up(), Vector3::Forward()};
      for (int axis = 0; axis < 3; ++axis) {
        const Vector3 n = kAxes[axis], a = kAxes[(axis + 1) % 3] * half, b = kAxes[(axis + 2) % 3] * half;
        for (float side : {1.f, -1.f})
          if (Vector3::Dot(n * side, toEye) > 0.f) quad(p.position + n * (side * half), a, b, shade(color, n * side));
      }
    }
  }
}

void Renderer::DrawDebugLines() {
  const auto& lines = DebugDraw::Lines();
  if (!DebugDraw::Enabled() || lines.empty()) return;
  glDisable(GL_DEPTH_TEST);
  BeginBatch(viewProjection_);
  for (const DebugDraw::Segment& l : lines)
    batch_.AddLine(QuadBatch::MakeVertex(l.from.x, l.from.y, l.from.z, 0, 0, l.color),
                   QuadBatch::MakeVertex(l.to.x, l.to.y, l.to.z, 0, 0, l.color));
  EndBatch();
  glEnable(GL_DEPTH_TEST);
}

// ---- UI ----------------------------------------------------------------------------------------

void Renderer::RenderUi(const UiDrawList& list) {
  if (!GpuContext::Live() || !EnsurePrograms()) return;
  if (width_ <= 0 || height_ <= 0) {
    width_ = targetWidth_ > 0 ? targetWidth_ : Screen::Width();
    height_ = targetHeight_ > 0 ? targetHeight_ : Screen::Height();
  }
  // Screen layers are in the UI's screen units, stretched over the whole target.
  const Vector2 size = list.ScreenSize();
  const float w = size.x > 0.f ? size.x : static_cast<float>(width_);
  const float h = size.y > 0.f ? size.y : static_cast<float>(height_);
  const Matrix4x4 screen = Matrix4x4::Orthographic(0.f, w, 0.f, h, -1.f, 1.f);
  uiPixelScale_[0] = static_cast<float>(width_) / w;
  uiPixelScale_[1] = static_cast<float>(height_) / h;
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  // Layers of one kind in a row share one gathering: the world's all go through the camera, the
  // screen's through one mapping.
  const auto& layers = list.Layers();
  for (size_t first = 0; first < layers.size();) {
    const bool world = layers[first].worldSpace;
    size_t end = first + 1;
    while (end < layers.size() && layers[end].worldSpace == world) ++end;
    if (world && !hasCamera_) {
      first = end;
      continue;
    }
    if (world) {
      glEnable(GL_DEPTH_TEST);
      BeginBatch(viewProjection_);
    } else {
      glDisable(GL_DEPTH_TEST);
      BeginBatch(screen);
    }
    DrawUiLayers(list, first, end);
    EndBatch();
    first = end;
  }
  glDepthMask(GL_TRUE);
  glDisable(GL_DEPTH_TEST);
}

// Each command's triangles are made first, then gathered: a command joins the latest run of its
// texture and blending when it overlaps nothing drawn after that run began, so that moving it
// forward changes no pixel (what does not overlap may be drawn in any order). Text and pictures
// that alternate down a screen then take one draw each instead of one per change.
void Renderer::DrawUiLayers(const UiDrawList& list, size_t firstLayer, size_t endLayer) {
  uiVertices_.clear();
  uiPieces_.clear();
  uiRuns_.clear();
  const auto& commands = list.Commands();
  for (size_t l = firstLayer; l < endLayer; ++l) {
    const UiDrawLayer& layer = list.Layers()[l];
    const uint32_t end = std::min<uint32_t>(layer.firstCommand + layer.commandCount, static_cast<uint32_t>(commands.size()));
    for (uint32_t i = layer.firstCommand; i < end; ++i) {
      const UiDrawList::Command& c = commands[i];
      NextUiPiece();
      if (c.kind == UiDrawList::Kind::Quad) {
        if (c.index < list.Quads().size()) EmitQuad(list.Quads()[c.index], layer);
      } else if (c.index < list.Texts().size()) {
        EmitText(list.Texts()[c.index], list, layer);
      }
      NextUiPiece();
    }
  }
  bool blending = true;
  for (const UiRun& run : uiRuns_) {
    if (run.blended != blending) {
      batch_.Flush();
      blending = run.blended;
      if (blending)
        glEnable(GL_BLEND);
      else
        glDisable(GL_BLEND);
    }
    batch_.SetTexture(run.texture == kAtlasTexture ? uiAtlas_->GpuName() : run.texture);
    batch_.SetNearest(run.nearest);
    for (int32_t p = run.firstPiece; p >= 0; p = uiPieces_[p].next)
      batch_.AddTriangles(uiVertices_.data() + uiPieces_[p].first, uiPieces_[p].end - uiPieces_[p].first);
  }
  batch_.Flush();
  if (!blending) glEnable(GL_BLEND);
}

void Renderer::GatherUiPiece() {
  // How far back a piece looks for a run to join: keeps a long list linear.
  constexpr size_t kLookBack = 16;
  auto overlap = [](const float* a, const float* b) { return a[0] < b[2] && b[0] < a[2] && a[1] < b[3] && b[1] < a[3]; };
  const int32_t piece = static_cast<int32_t>(uiPieces_.size());
  uiPieces_.push_back(uiPiece_);
  for (size_t r = uiRuns_.size(); r-- > 0 && uiRuns_.size() - r <= kLookBack;) {
    UiRun& run = uiRuns_[r];
    if (run.texture == uiPiece_.texture && run.blended == uiPiece_.blended && run.nearest == uiPiece_.nearest) {
      uiPieces_[run.lastPiece].next = piece;
      run.lastPiece = piece;
      run.box[0] = std::min(run.box[0], uiPiece_.box[0]);
      run.box[1] = std::min(run.box[1], uiPiece_.box[1]);
      run.box[2] = std::max(run.box[2], uiPiece_.box[2]);
      run.box[3] = std::max(run.box[3], uiPiece_.box[3]);
      return;
    }
    if (overlap(run.box, uiPiece_.box)) break;
  }
  UiRun run;
  run.texture = uiPiece_.texture;
  run.blended = uiPiece_.blended;
  run.nearest = uiPiece_.nearest;
  std::copy(uiPiece_.box, uiPiece_.box + 4, run.box);
  run.firstPiece = run.lastPiece = piece;
  uiRuns_.push_back(run);
}

void Renderer::EmitQuad(const UiQuad& q, const UiDrawLayer& layer) {
  if (q.rect.IsEmpty() || q.color.a <= 0.f) return;
  Texture* texture = q.sprite ? q.sprite->texture : nullptr;
  Vector2 uvMin = q.uv.Min(), uvMax = q.uv.Max();
  if (q.sprite) {
    uvMin = q.sprite->UvAt(uvMin);
    uvMax = q.sprite->UvAt(uvMax);
  }
  const float rect[4] = {q.rect.xMin, q.rect.yMin, q.rect.xMax, q.rect.yMax};
  float uv[4] = {uvMin.x, uvMin.y, uvMax.x, uvMax.y};
  const float ownUv[4] = {uv[0], uv[1], uv[2], uv[3]};  // of the texture itself
  const float clip[4] = {q.clip.xMin, q.clip.yMin, q.clip.xMax, q.clip.yMax};
  float scale[2], offset[2];
  if (!texture) {
    uiPiece_.texture = 0;
    uiPiece_.nearest = false;
  } else if (UiAtlas().Place(*texture, scale, offset)) {
    uiPiece_.texture = kAtlasTexture;
    uiPiece_.nearest = false;  // small pictures: one sampling for all keeps them in one draw
    for (int i = 0; i < 4; ++i) uv[i] = uv[i] * scale[i % 2] + offset[i % 2];
  } else {
    uiPiece_.texture = TextureName(texture);
    uiPiece_.nearest = ShownTexelForPixel(rect, uv, texture->Width(), texture->Height(), layer);
  }
  // At full alpha an opaque picture (or plain colour) paints what blending would.
  uiPiece_.blended = !(q.color.a >= 1.f) || (texture && !texture->Opaque());
  const float amount = std::isfinite(q.fillAmount) ? Mathf::Clamp01(q.fillAmount) : 1.f;
  if (q.fill != UiFillMethod::Radial360 || amount >= 1.f) {
    float flat[4];
    // Small pictures share the atlas's draws: pieces of their own would only part them.
    if (texture && uiPiece_.texture != kAtlasTexture && !layer.worldSpace && FlatPart(*texture, rect, ownUv, flat)) {
      EmitAround(rect, flat, uv, q.color, q.clipped, clip, layer);
      const uint8_t* c = texture->Flat().rgba;
      const Color colour{q.color.r * (c[0] / 255.f), q.color.g * (c[1] / 255.f), q.color.b * (c[2] / 255.f),
                         q.color.a * (c[3] / 255.f)};
      NextUiPiece();
      uiPiece_.texture = 0;
      uiPiece_.nearest = false;
      uiPiece_.blended = !(colour.a >= 1.f);
      const float xy[8] = {flat[0], flat[1], flat[2], flat[1], flat[2], flat[3], flat[0], flat[3]};
      EmitPolygon(xy, 4, rect, uv, colour, q.clipped, clip, layer);
      return;
    }
    const float xy[8] = {rect[0], rect[1], rect[2], rect[1], rect[2], rect[3], rect[0], rect[3]};
    EmitPolygon(xy, 4, rect, uv, q.color, q.clipped, clip, layer);
    return;
  }
  if (amount <= 0.f) return;
  // The sweep runs in the square the rect is stretched from, so that its corners sit at 45
  // degrees; each step ends at a corner or at the sweep's end, so that each step is one triangle.
  float start = 270.f;
  switch (q.fillOrigin) {
    case UiFillOrigin::Bottom: start = 270.f; break;
    case UiFillOrigin::Right: start = 0.f; break;
    case UiFillOrigin::Top: start = 90.f; break;
    case UiFillOrigin::Left: start = 180.f; break;
  }
  const float dir = q.fillClockwise ? -1.f : 1.f;
  const Vector2 centre = q.rect.Center();
  const float hw = q.rect.Width() * 0.5f, hh = q.rect.Height() * 0.5f;
  auto boundary = [&](float deg, float& x, float& y) {
    const float r = deg * Mathf::Deg2Rad;
    const float c = std::cos(r), s = std::sin(r);
    const float t = 1.f / std::max(std::fabs(c), std::fabs(s));
    x = centre.x + c * t * hw;
    y = centre.y + s * t * hh;
  };
  float remaining = amount * 360.f;
  float angle = start;
  for (int guard = 0; guard < 8 && remaining > 1e-4f; ++guard) {
    float toCorner;
    if (dir > 0.f) {
      const float next = 45.f + 90.f * std::floor((angle - 45.f) / 90.f + 1.f + 1e-5f);
      toCorner = next - angle;
    } else {
      const float prev = 45.f + 90.f * std::ceil((angle - 45.f) / 90.f - 1.f - 1e-5f);
      toCorner = angle - prev;
    }
    const float step = std::min(toCorner, remaining);
    float xy[6] = {centre.x, centre.y, 0, 0, 0, 0};
    boundary(angle, xy[2], xy[3]);
    boundary(angle + dir * step, xy[4], xy[5]);
    EmitPolygon(xy, 3, rect, uv, q.color, q.clipped, clip, layer);
    angle += dir * step;
    remaining -= step;
  }
}

bool Renderer::FlatPart(const Texture& texture, const float* rect, const float* uv, float* out) const {
  // Shrunk, a mipmapped picture's smaller levels blend its edge colours further in than half a
  // texel: only a picture without them is sure to show its plain area as it reads.
  if (texture.mipmaps) return false;
  const Texture::FlatArea& f = texture.Flat();
  if (f.x1 <= f.x0) return false;
  // Half a texel in from its edges, every filter reads only texels of the area's colour.
  const float area[4] = {(f.x0 + 0.5f) / texture.Width(), (f.y0 + 0.5f) / texture.Height(),
                         (f.x1 - 0.5f) / texture.Width(), (f.y1 - 0.5f) / texture.Height()};
  for (int axis = 0; axis < 2; ++axis) {
    const float u0 = uv[axis], u1 = uv[axis + 2];
    if (!(u1 != u0)) return false;
    // The area's span of u, within what the quad shows, in layer units along this axis.
    const float lo = std::max(area[axis], std::min(u0, u1)), hi = std::min(area[axis + 2], std::max(u0, u1));
    const float scale = (rect[axis + 2] - rect[axis]) / (u1 - u0);
    float a = rect[axis] + (lo - u0) * scale, b = rect[axis] + (hi - u0) * scale;
    if (a > b) std::swap(a, b);
    // Too small to be worth a draw of its own.
    constexpr float kLeastPixels = 32.f;
    if (!((b - a) * uiPixelScale_[axis] >= kLeastPixels)) return false;
    out[axis] = a;
    out[axis + 2] = b;
  }
  return true;
}

void Renderer::EmitAround(const float* rect, const float* inner, const float* uv, const Color& color, bool clipped,
                          const float* clip, const UiDrawLayer& layer) {
  // Below and above it across the whole width, then left and right of it between.
  const float bands[4][4] = {{rect[0], rect[1], rect[2], inner[1]},
                             {rect[0], inner[3], rect[2], rect[3]},
                             {rect[0], inner[1], inner[0], inner[3]},
                             {inner[2], inner[1], rect[2], inner[3]}};
  for (const float* b : bands) {
    if (!(b[2] > b[0] && b[3] > b[1])) continue;
    const float xy[8] = {b[0], b[1], b[2], b[1], b[2], b[3], b[0], b[3]};
    EmitPolygon(xy, 4, rect, uv, color, clipped, clip, layer);
  }
}

void Renderer::NextUiPiece() {
  uiPiece_.end = static_cast<uint32_t>(uiVertices_.size());
  if (uiPiece_.end > uiPiece_.first) GatherUiPiece();
  uiPiece_ = UiPiece{};
  uiPiece_.first = static_cast<uint32_t>(uiVertices_.size());
  uiPiece_.box[0] = uiPiece_.box[1] = INFINITY;
  uiPiece_.box[2] = uiPiece_.box[3] = -INFINITY;
}

bool Renderer::ShownTexelForPixel(const float* rect, const float* uv, int width, int height, const UiDrawLayer& layer) const {
  if (layer.worldSpace) return false;
  const float pixels[4] = {rect[0] * uiPixelScale_[0], rect[1] * uiPixelScale_[1], rect[2] * uiPixelScale_[0],
                           rect[3] * uiPixelScale_[1]};
  return TexelForPixel(pixels, uv, width, height);
}

SpriteAtlas& Renderer::UiAtlas() {
  if (!uiAtlas_) uiAtlas_ = std::make_unique<SpriteAtlas>();
  return *uiAtlas_;
}

void Renderer::EmitText(const UiTextRun& run, const UiDrawList& list, const UiDrawLayer& layer) {
  const Font& font = run.font ? *run.font : *Font::Default();
  if (run.color.a <= 0.f || !(run.pixelSize > 0.f)) return;
  uiPiece_.texture = font.Atlas().GpuName();
  uiPiece_.nearest = true;
  const float clip[4] = {run.clip.xMin, run.clip.yMin, run.clip.xMax, run.clip.yMax};
  const auto& glyphs = list.Glyphs();
  const uint32_t end = std::min<uint32_t>(run.firstGlyph + run.glyphCount, static_cast<uint32_t>(glyphs.size()));
  for (uint32_t i = run.firstGlyph; i < end; ++i) {
    const UiGlyph& g = glyphs[i];
    Font::GlyphQuad q;
    if (!font.GetGlyphQuad(g.codepoint, run.pixelSize, q)) continue;
    const float rect[4] = {g.x + q.x0, g.y + q.y0, g.x + q.x1, g.y + q.y1};
    const float uv[4] = {q.u0, q.v0, q.u1, q.v1};
    uiPiece_.nearest = uiPiece_.nearest && ShownTexelForPixel(rect, uv, font.Atlas().Width(), font.Atlas().Height(), layer);
    const float xy[8] = {rect[0], rect[1], rect[2], rect[1], rect[2], rect[3], rect[0], rect[3]};
    EmitPolygon(xy, 4, rect, uv, run.color, run.clipped, clip, layer);
  }
}

void Renderer::EmitPolygon(const float* xy, int count, const float* rect, const float* uv, const Color& color,
                           bool clipped, const float* clip, const UiDrawLayer& layer) {
  // Sutherland-Hodgman against the clip rectangle's four edges; a convex polygon of n corners
  // gains at most one corner per edge.
  constexpr int kMax = 16;
  float a[kMax * 2], b[kMax * 2];
  int n = std::min(count, 8);
  std::copy(xy, xy + n * 2, a);
  if (clipped) {
    for (int edge = 0; edge < 4 && n > 0; ++edge) {
      const int axis = edge & 1;                 // 0: x, 1: y
      const bool keepAbove = edge < 2;           // min edges keep what is above them
      const float limit = clip[edge < 2 ? axis : 2 + axis];
      auto inside = [&](const float* p) { return keepAbove ? p[axis] >= limit : p[axis] <= limit; };
      int m = 0;
      for (int i = 0; i < n && m < kMax - 1; ++i) {
        const float* p = a + i * 2;
        const float* q = a + ((i + 1) % n) * 2;
        const bool pin = inside(p), qin = inside(q);
        if (pin) {
          b[m * 2] = p[0];
          b[m * 2 + 1] = p[1];
          ++m;
        }
        if (pin != qin) {
          const float d = q[axis] - p[axis];
          const float t = d != 0.f ? (limit - p[axis]) / d : 0.f;
          b[m * 2] = p[0] + (q[0] - p[0]) * t;
          b[m * 2 + 1] = p[1] + (q[1] - p[1]) * t;
          ++m;
        }
      }
      n = m;
      std::copy(b, b + n * 2, a);
    }
  }
  if (n < 3) return;
  // Its box where layers of its kind meet: screen units, or for world layers the view's
  // (-1..1 across; anything behind the eye overlaps everything). World corners are made once,
  // for the box and the vertices both.
  Vector3 world[kMax];
  float* box = uiPiece_.box;
  bool behindEye = false;
  for (int i = 0; i < n; ++i) {
    float x = a[i * 2], y = a[i * 2 + 1];
    if (layer.worldSpace) {
      const Vector3 p = world[i] = layer.toWorld.MultiplyPoint3x4({x, y, 0.f});
      if (behindEye) continue;
      const Matrix4x4& m = viewProjection_;
      const float w = m.At(3, 0) * p.x + m.At(3, 1) * p.y + m.At(3, 2) * p.z + m.At(3, 3);
      if (!(w > 0.f)) {
        box[0] = box[1] = -INFINITY;
        box[2] = box[3] = INFINITY;
        behindEye = true;
        continue;
      }
      x = (m.At(0, 0) * p.x + m.At(0, 1) * p.y + m.At(0, 2) * p.z + m.At(0, 3)) / w;
      y = (m.At(1, 0) * p.x + m.At(1, 1) * p.y + m.At(1, 2) * p.z + m.At(1, 3)) / w;
    }
    box[0] = std::min(box[0], x);
    box[1] = std::min(box[1], y);
    box[2] = std::max(box[2], x);
    box[3] = std::max(box[3], y);
  }
  const float rw = rect[2] - rect[0], rh = rect[3] - rect[1];
  auto vertex = [&](int i) {
    const float x = a[i * 2], y = a[i * 2 + 1];
    const float fu = rw != 0.f ? (x - rect[0]) / rw : 0.f;
    const float fv = rh != 0.f ? (y - rect[1]) / rh : 0.f;
    const float u = uv[0] + (uv[2] - uv[0]) * fu, v = uv[1] + (uv[3] - uv[1]) * fv;
    if (layer.worldSpace) return QuadBatch::MakeVertex(world[i].x, world[i].y, world[i].z, u, v, color);
    return QuadBatch::MakeVertex(x, y, 0.f, u, v, color);
  };
  const QuadBatch::Vertex first = vertex(0);
  QuadBatch::Vertex previous = vertex(1);
  for (int i = 2; i < n; ++i) {
    const QuadBatch::Vertex next = vertex(i);
    uiVertices_.insert(uiVertices_.end(), {first, previous, next});
    previous = next;
  }
}

}  // namespace engine
