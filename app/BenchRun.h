#pragma once
#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/FrameSystem.h"

namespace engine {
class Scene;
class Renderer;
class RenderTarget;
}  // namespace engine

namespace app {

class ScenarioRunner;

// `tilerescue --bench`: times the real game, not a fixture. The script runs with the real frame
// (rendering off screen unless the run is headless); each `tap` is costed as the logic time of its
// frame less the median of the frames at rest just before it. Then `frames` frames of the scene as
// it stands are timed, and Report gives one JSON object: milliseconds per frame, its logic and
// render parts, the renderer's draw calls and triangles, allocations per frame, peak resident
// memory, and every tap's cost.
class BenchRun : public engine::FrameSystem {
 public:
  // Counts the process's heap allocations; null when this build does not count them.
  using AllocationCounter = uint64_t (*)();

  BenchRun(engine::Scene& scene, AllocationCounter allocations);
  ~BenchRun() override;
  BenchRun(const BenchRun&) = delete;
  BenchRun& operator=(const BenchRun&) = delete;

  // Renders every frame from now on into an off-screen target of that size; false, with the
  // reason, when no off-screen context can be had.
  bool StartRendering(int width, int height, std::string& error);
  // The frame the runner runs: the scene's frame, measured.
  void Frame(float step);
  // The runner's `tap` from now on notes its frame's cost.
  void WatchTaps(ScenarioRunner& runner);
  // Runs and times `count` frames.
  void TimeFrames(int count, float step);
  nlohmann::json Report() const;

  void RenderPhase() override;

 private:
  struct FrameCost {
    double logicUs = 0;
    double renderUs = 0;
    uint64_t allocations = 0;
  };
  struct TapCost {
    std::string cell;
    double us = 0;
    double allocations = 0;
  };
  uint64_t Allocations() const { return allocations_ ? allocations_() : 0; }

  engine::Scene& scene_;
  AllocationCounter allocations_;
  std::unique_ptr<engine::RenderTarget> target_;
  std::unique_ptr<engine::Renderer> renderer_;
  std::string rendererName_;
  double renderUs_ = 0;  // of the frame being run
  std::vector<FrameCost> recent_;  // the frames since the last tap, for the taps' baseline
  std::vector<FrameCost> timed_;
  std::vector<TapCost> taps_;
  std::string tapCell_;  // the cell of the tap whose frame is next
  int drawCalls_ = 0, triangles_ = 0, meshes_ = 0;
};

}  // namespace app
