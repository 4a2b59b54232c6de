#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/FrameSystem.h"
#include "engine/core/Matrix4x4.h"
#include "engine/render/Bounds.h"
#include "engine/render/Mesh.h"
#include "engine/render/QuadBatch.h"
#include "engine/render/ShaderProgram.h"
#include "engine/render/TextMesh.h"

namespace engine {

class ParticleBurst;

class Camera;
class Material;
class MeshRenderer;
class Scene;
class SpriteRenderer;
class UiDrawList;
struct UiQuad;
class SpriteAtlas;
class Texture;
struct UiTextRun;
struct UiDrawLayer;

// Draws a scene through its main camera, then the UI over it, in the render step of the frame
// (a FrameSystem). Each frame is one list of draw items, rebuilt into the same storage:
// Meshes whose bounds lie outside the camera's view are left out, and so are untextured
// transparent ones at alpha 0.
//   1. opaque meshes, in instanced runs of one shader, material and mesh, the runs and the
//      meshes in each near to far (depth written), a mesh's later parts before its earlier ones
//   2. transparent meshes, sprites and world text, by sortingOrder and then far to near
//   3. debug lines (development builds), over everything
//   4. the UI draw list: its world layers through the camera, then its screen layers
// Without a camera the screen is cleared to black and only the UI's screen layers show.
// Does nothing while no GL context is live (headless runs add no renderer at all).
class Renderer : public FrameSystem {
 public:
  // Called during rendering for the frame's UI (null: none). Without one, the draw list of the
  // scene's UiSystem is drawn (add the UiSystem before the renderer, so that it is this frame's).
  using UiSource = std::function<const UiDrawList*()>;
  struct Stats {
    int drawCalls = 0;
    int meshes = 0;
    int triangles = 0;
  };

  explicit Renderer(Scene& scene);
  ~Renderer() override;
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // Where frames go: `framebuffer` 0 is the window's; a size of 0 follows Screen.
  void SetTarget(unsigned framebuffer, int width, int height);
  void SetUiSource(UiSource source) { uiSource_ = std::move(source); }

  void RenderPhase() override { Render(); }
  void Render();
  // Draws a UI list over what is there (Render calls it with the UI source's list).
  void RenderUi(const UiDrawList& list);

  Color ambient{0.5f, 0.5f, 0.5f, 1.f};
  const Stats& LastStats() const { return stats_; }
  // False after the shaders failed to build (logged once); nothing is drawn then.
  bool Usable() const { return !failed_; }
  // Builds the shared shader program of the UI and sprites in the current context now, ahead of
  // the first frame (a launch does it on the context's own thread while the content loads): the
  // first build of a context starts its shader compiler, the longest part. The meshes' programs
  // are built when first drawn with, as before. A failure is left for the first frame to report.
  static void BuildUiProgram();

 private:
  struct Item {
    enum class Kind : uint8_t { Mesh, Sprite, Text };
    Kind kind = Kind::Mesh;
    uint8_t shader = 0;
    int sortingOrder = 0;
    float depth = 0.f;
    uint32_t sequence = 0;
    const void* source = nullptr;
    Material* material = nullptr;
    Mesh* mesh = nullptr;
    SubMesh part;
    uint8_t subMesh = 0;    // of its mesh (its material's index)
    bool mirrored = false;  // the model matrix turns the world inside out
    // Of its mesh's GL copy (Mesh::GentleIndexCount): 0 where the model keeps angles, else its
    // stretch's, or -1.
    int8_t ordering = 0;
    bool blended = true;    // transparent meshes: whether blending changes what it draws
    uint32_t instance = 0;  // meshes: into the frame's instance data
    Matrix4x4 model;
    // Meshes: the normals' matrix, its renderer's own (MeshRenderer::DrawBasis), which stays as it
    // is until the next frame's items are collected.
    const float* normal = nullptr;
    Bounds world;  // meshes: the mesh's bounds in the world
  };

  // Whether two items may be drawn in one instanced draw (shader, material, mesh part, handedness,
  // ordering).
  static bool SameRun(const Item& a, const Item& b);
  // The shared program of that index (Material::ShaderKind * 2 + textured, or the batch's), built
  // on first use; null after a failure, which is logged once.
  const ShaderProgram* Program(int index);
  bool EnsurePrograms();
  void Collect(const Camera& camera);
  // Whether the first transparent item is a backdrop that the clear paints instead, in `colour`:
  // a flat, unlit, untextured rectangle of one opaque colour, drawn without blending, facing the
  // camera and covering the whole view within its depth range, with every opaque mesh on the
  // camera's side of it. It writes no depth, so what is drawn after it shows the same over the
  // clear; the opaque meshes before it lie in front of it, where it would not have painted.
  bool BackdropAsClear(Color& colour) const;
  void UploadInstances();
  // Draws the run of like meshes that starts at `first` as one instanced draw; its length.
  size_t DrawMeshes(const std::vector<Item>& items, size_t first);
  void DrawSprite(const Item& item);
  void DrawText(const Item& item);
  void BeginBatch(const Matrix4x4& viewProjection);
  void EndBatch();
  void DrawDebugLines();
  // Live particles of every burst: lit quads facing the camera, or lit cubes.
  void DrawParticles(const Camera& camera);
  // Draws the commands of layers [firstLayer, endLayer), all screen or all world ones, in as few
  // draws as their order allows (see the .cpp).
  void DrawUiLayers(const UiDrawList& list, size_t firstLayer, size_t endLayer);
  // Adds the piece just emitted to the latest run it may join, or to a run of its own.
  void GatherUiPiece();
  void EmitQuad(const UiQuad& quad, const UiDrawLayer& layer);
  // Gathers the piece being emitted (when it holds anything) and starts the next.
  void NextUiPiece();
  // Where a screen layer's `rect` showing `uv` of the texture shows its flat area (Texture::Flat),
  // in layer units: a part that is painted its colour without reading the texture. False when
  // it shows none of it, or too little to be worth it.
  bool FlatPart(const Texture& texture, const float* rect, const float* uv, float* out) const;
  // The parts of `rect` around `inner` (inside it), textured as `rect` is by `uv`.
  void EmitAround(const float* rect, const float* inner, const float* uv, const Color& color, bool clipped,
                  const float* clip, const UiDrawLayer& layer);
  void EmitText(const UiTextRun& run, const UiDrawList& list, const UiDrawLayer& layer);
  SpriteAtlas& UiAtlas();
  // Whether a screen layer's `rect` shows `uv` of a texture of that size texel for pixel on the target.
  bool ShownTexelForPixel(const float* rect, const float* uv, int width, int height, const UiDrawLayer& layer) const;
  // A convex polygon in layer units, clipped when asked, textured by mapping `rect` onto `uv`.
  void EmitPolygon(const float* xy, int count, const float* rect, const float* uv, const Color& color, bool clipped,
                   const float* clip, const UiDrawLayer& layer);

  Scene& scene_;
  UiSource uiSource_;
  unsigned framebuffer_ = 0;
  int targetWidth_ = 0, targetHeight_ = 0;
  int width_ = 0, height_ = 0;  // of the frame being drawn
  bool failed_ = false;
  const ShaderProgram* batchProgram_ = nullptr;
  QuadBatch batch_;
  bool batchOpen_ = false;
  int boundProgram_ = -1;
  bool frontFaceClockwise_ = true;
  bool hasCamera_ = false;
  Matrix4x4 viewProjection_;
  Vector3 lightDirection_;
  Color lightColor_;
  Stats stats_;
  // Opaque meshes drawn as one instanced draw: its nearest member's depth and sub-mesh, its items.
  struct Run {
    float depth = 0.f;
    uint8_t subMesh = 0;
    uint32_t first = 0, end = 0;
  };
  // Reused every frame.
  std::vector<Item> opaque_;
  std::vector<Item> sorted_;
  std::vector<Run> runs_;
  std::vector<Item> transparent_;
  std::vector<MeshRenderer*> meshRenderers_;
  std::vector<SpriteRenderer*> sprites_;
  std::vector<TextMesh*> texts_;
  std::vector<ParticleBurst*> bursts_;
  std::vector<TextMesh::PlacedGlyph> glyphs_;
  std::vector<float> instanceData_;  // per mesh drawn: model matrix, normal matrix
  // A UI layer's triangles before they are drawn: each command's (a piece: one texture, blended or
  // not, its box on the screen), gathered into runs of one texture and blending.
  struct UiPiece {
    unsigned texture = 0;
    bool blended = true;
    bool nearest = false;         // shown texel for pixel: sampled at the nearest texel
    uint32_t first = 0, end = 0;  // into uiVertices_
    float box[4];                 // x and y, least then most
    int32_t next = -1;            // the next piece of its run
  };
  struct UiRun {
    unsigned texture = 0;
    bool blended = true;
    bool nearest = false;
    float box[4];
    int32_t firstPiece = 0, lastPiece = 0;
  };
  std::vector<QuadBatch::Vertex> uiVertices_;
  std::vector<UiPiece> uiPieces_;
  std::vector<UiRun> uiRuns_;
  UiPiece uiPiece_;  // the one being emitted
  float uiPixelScale_[2] = {1.f, 1.f};  // target pixels per screen-layer unit
  std::unique_ptr<SpriteAtlas> uiAtlas_;  // made when the UI first shows a small picture
  unsigned instanceBuffer_ = 0;
  unsigned instanceGeneration_ = 0;
};

}  // namespace engine
