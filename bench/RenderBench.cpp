/*
 * Times whole frames of a fixed scene drawn off screen and reports speed, allocations and draw
 * calls. Both benchmarks enter RenderFrames, which needs a GL context before it builds BenchScene,
 * because building and drawing both depend on one. The fixture installs itself as the current
 * Scene and changes the global Screen size, so both have to be undone afterwards. A few warm-up
 * frames run before the timed loop, and the counters are worked out from the loop's own clock once
 * it ends.
 */
#include <benchmark/benchmark.h>
#include <GLES3/gl3.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/AllocationCounter.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/platform/OffscreenContext.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/DirectionalLight.h"
#include "engine/render/Image.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/MeshShapes.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiLabel.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiSystem.h"

namespace {

using namespace engine;

constexpr int kWidth = 720, kHeight = 1280;
// The time one frame may take at 120 frames per second, about 8.33 ms.
constexpr double kBudgetMs = 1000.0 / 120.0;

// The fixture: 300 meshes of the built-in shapes (a tenth of them blended) on a ground, under a
// screen canvas of 40 images and 20 labels, drawn off screen at 720 x 1280.
struct BenchScene {
  // Declared first, so it is destroyed last: the renderer and the UI system, both built on a
  // reference to it, are gone by then.
  Scene scene;
  std::vector<std::unique_ptr<Material>> materials;
  std::unique_ptr<UiSystem> ui;
  std::unique_ptr<Renderer> renderer;
  RenderTarget target;

  BenchScene(int meshes, bool withUi) {
    Screen::SetSize(kWidth, kHeight);
    Scene::MakeCurrent(&scene);
    auto& cam = scene.CreateObject("Main Camera");
    cam.tag = "MainCamera";
    cam.transform.SetLocalPosition({0.f, 14.f, -16.f});
    cam.transform.LookAt({0.f, 0.f, 2.f});
    cam.AddComponent<Camera>();
    scene.CreateObject("Sun").AddComponent<DirectionalLight>().GetTransform().SetLocalRotation(
        Quaternion::Euler(50.f, -30.f, 0.f));
    const char* shapes[] = {"mesh:box", "mesh:rounded-box", "mesh:sphere", "mesh:cylinder", "mesh:capsule"};
    // Ten materials that differ in colour; the last has alpha 0.6, and i % 10 gives it to 30 of
    // 300 meshes.
    for (int i = 0; i < 10; ++i) {
      auto m = std::make_unique<Material>();
      m->color = Color(0.3f + 0.07f * i, 0.9f - 0.06f * i, 0.4f + 0.03f * i, i == 9 ? 0.6f : 1.f);
      materials.push_back(std::move(m));
    }
    Add("Ground", MeshShapes::BuiltIn("mesh:plane"), materials[0].get(), {0, 0, 2}, {3, 1, 3});
    for (int i = 0; i < meshes; ++i) {
      // Rows of 15, centred on x: mesh 0 stands at (-9.8, -9.8) and mesh 299, in column 14 of row
      // 19, at (9.8, 16.8).
      const float x = (i % 15 - 7) * 1.4f, z = (i / 15 - 7) * 1.4f;
      Add("Shape", MeshShapes::BuiltIn(shapes[i % 5]), materials[i % 10].get(), {x, 0.5f, z}, {0.8f, 0.8f, 0.8f});
    }
    if (withUi) {
      ui = std::make_unique<UiSystem>(scene);  // before the renderer: its list is this frame's
      auto& canvasObject = scene.CreateObject("Canvas");
      canvasObject.AddComponent<Canvas>();
      for (int i = 0; i < 40; ++i) {
        auto& o = scene.CreateObject("Image", &canvasObject.transform);
        auto& r = o.AddComponent<UiRect>();
        r.SetSizeDelta({200.f, 90.f});
        // Five columns and eight rows: x runs from -420 to 420 and y from -700 to 0, below the
        // labels, whose y runs from 250 to 880.
        r.SetAnchoredPosition({(i % 5 - 2) * 210.f, (i / 5 - 4) * 100.f - 300.f});
        auto& image = o.AddComponent<UiImage>();
        image.color = Color(0.1f * (i % 10), 0.5f, 0.8f, 0.85f);
        if (i % 8 == 0) {
          image.fillMethod = UiFillMethod::Radial360;
          image.fillAmount = 0.65f;
        }
      }
      for (int i = 0; i < 20; ++i) {
        auto& o = scene.CreateObject("Label", &canvasObject.transform);
        auto& r = o.AddComponent<UiRect>();
        r.SetSizeDelta({420.f, 60.f});
        r.SetAnchoredPosition({(i % 2) * 440.f - 220.f, 880.f - (i / 2) * 70.f});
        auto& label = o.AddComponent<UiLabel>();
        label.text = "Level " + std::to_string(i + 1) + " \xE2\x80\xA2 <color=#FFCC00>" + std::to_string(i * 37) + "</color>";
        label.fontSize = 40.f;
      }
    }
    target.Resize(kWidth, kHeight);
    renderer = std::make_unique<Renderer>(scene);
    renderer->SetTarget(target.Framebuffer(), kWidth, kHeight);
    // The scene is handed a raw pointer while the unique_ptr keeps ownership, so the destructor
    // has to take the renderer out before it is freed.
    scene.AddSystem(renderer.get());
  }
  ~BenchScene() {
    scene.RemoveSystem(renderer.get());
    Scene::MakeCurrent(nullptr);
  }
  void Add(const char* name, Mesh* mesh, Material* material, Vector3 position, Vector3 scale) {
    auto& o = scene.CreateObject(name);
    o.transform.SetLocalPosition(position);
    o.transform.SetLocalScale(scale);
    auto& r = o.AddComponent<MeshRenderer>();
    r.mesh = mesh;
    r.materials = {material};
  }
};

// One whole frame (the scene's steps, the UI's list, every draw) and glFinish, so that the
// software rasteriser's work is in the figure, as a swap would wait for it in a window.
void RenderFrames(benchmark::State& state, int meshes, bool withUi) {
  std::string error;
  if (!OffscreenContext::Shared(&error)) {
    state.SkipWithError(("no off-screen GL context: " + error).c_str());
    return;
  }
  BenchScene fixture(meshes, withUi);
  for (int i = 0; i < 3; ++i) fixture.scene.Frame(1.f / 120.f);  // uploads, shader builds, atlas
  // Waits for the warm-up's GL work, which would otherwise be charged to the first timed frame.
  glFinish();
  // TR_BENCH_PICTURE=DIR: the fixture's picture, to see what is measured.
  if (const char* dir = std::getenv("TR_BENCH_PICTURE"); dir && *dir) {
    Image picture;
    if (fixture.target.Read(picture)) picture.SavePng(std::string(dir) + (withUi ? "/render_bench_ui.png" : "/render_bench_meshes.png"));
  }
  double totalMs = 0.0;
  // Read after the warm-up and the picture, so their allocations stay out of the per-frame figure.
  const uint64_t allocationsBefore = app::AllocationCount();
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    fixture.scene.Frame(1.f / 120.f);
    glFinish();
    totalMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
  }
  const double frames = static_cast<double>(state.iterations());
  const double msPerFrame = frames > 0 ? totalMs / frames : 0.0;
  // At 8 ms per frame this gives 125 fps, and the budget counter below gives 96 %.
  state.counters["fps"] = msPerFrame > 0 ? 1000.0 / msPerFrame : 0.0;
  state.counters["budget_%"] = msPerFrame / kBudgetMs * 100.0;
  state.counters["allocs/frame"] = static_cast<double>(app::AllocationCount() - allocationsBefore) / frames;
  // Taken from the last frame alone, not averaged over the run.
  state.counters["draw_calls"] = fixture.renderer->LastStats().drawCalls;
  // Screen size is static state that outlives the fixture, so it is put back for whatever runs
  // next in the process.
  Screen::SetSize(Screen::kDefaultWidth, Screen::kDefaultHeight);
}

void BM_RenderFrame_300Meshes40Ui20Labels(benchmark::State& state) { RenderFrames(state, 300, true); }
void BM_RenderFrame_300MeshesOnly(benchmark::State& state) { RenderFrames(state, 300, false); }

// Real time is used because waiting in glFinish may cost this thread little CPU time.
BENCHMARK(BM_RenderFrame_300Meshes40Ui20Labels)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RenderFrame_300MeshesOnly)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
