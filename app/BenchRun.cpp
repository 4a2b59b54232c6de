/*
 * Measures frames by putting a clock and an allocation count around the scene's own frame, while
 * RenderPhase, running inside that frame, reports the rendering share through renderUs_. Script
 * and TimeFrames both go through Frame, which files the cost as a resting frame or, when a tap is
 * pending, sets it against the resting frames before it. StartRendering and WatchTaps affect only
 * what runs after them; Report sums up what was gathered.
 */
#include "app/BenchRun.h"

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cmath>

#include "app/ScenarioRunner.h"
#include "engine/core/Scene.h"
#include "engine/platform/OffscreenContext.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/Renderer.h"

namespace app {

namespace {

using Clock = std::chrono::steady_clock;

double MicrosecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
}

// The median of what `pick` reads from each cost; 0 for none.
template <class Cost, class Pick>
double Median(const std::vector<Cost>& costs, Pick pick) {
  if (costs.empty()) return 0;
  std::vector<double> v;
  v.reserve(costs.size());
  for (const Cost& c : costs) v.push_back(pick(c));
  std::sort(v.begin(), v.end());
  // An even count averages the two middle values: 1, 2, 4, 9 gives 3.
  const size_t mid = v.size() / 2;
  return v.size() % 2 ? v[mid] : (v[mid - 1] + v[mid]) / 2;
}

template <class Cost, class Pick>
double Minimum(const std::vector<Cost>& costs, Pick pick) {
  double m = 0;
  for (size_t i = 0; i < costs.size(); ++i) m = i == 0 ? pick(costs[i]) : std::min(m, pick(costs[i]));
  return m;
}

// Three decimals are well below what a clock on a busy machine can tell apart.
double Rounded(double v) { return std::round(v * 1000.0) / 1000.0; }

// The baseline of a tap is the frames at rest just before it (a level's frames grow with its tiles).
constexpr size_t kRestFrames = 60;

}  // namespace

BenchRun::BenchRun(engine::Scene& scene, AllocationCounter allocations) : scene_(scene), allocations_(allocations) {}

// The scene lets go of this system before its parts are freed, and the renderer goes before the
// target whose framebuffer it draws into.
BenchRun::~BenchRun() {
  scene_.RemoveSystem(this);
  renderer_.reset();
  target_.reset();
}

bool BenchRun::StartRendering(int width, int height, std::string& error) {
  engine::OffscreenContext* context = engine::OffscreenContext::Shared(&error);
  if (!context) return false;
  target_ = std::make_unique<engine::RenderTarget>();
  if (!target_->Resize(width, height)) {
    error = "the off-screen framebuffer could not be made";
    return false;
  }
  // Stays null until the target has its size; RenderPhase and Report take null to mean that
  // nothing is rendered.
  renderer_ = std::make_unique<engine::Renderer>(scene_);
  renderer_->SetTarget(target_->Framebuffer(), width, height);
  rendererName_ = context->RendererName();
  // After the UI system, so that the renderer draws this frame's UI.
  scene_.AddSystem(this);
  return true;
}

void BenchRun::RenderPhase() {
  if (!renderer_) return;
  const Clock::time_point start = Clock::now();
  renderer_->Render();
  // Called before the clock is read, so the time it takes counts as rendering and not as logic.
  target_->Finish();
  renderUs_ = MicrosecondsSince(start);
  const engine::Renderer::Stats& s = renderer_->LastStats();
  drawCalls_ = s.drawCalls;
  triangles_ = s.triangles;
  meshes_ = s.meshes;
}

void BenchRun::Frame(float step) {
  // Without this reset, a frame that renders nothing would have the previous frame's render time
  // subtracted from its logic.
  renderUs_ = 0;
  const uint64_t allocationsBefore = Allocations();
  const Clock::time_point start = Clock::now();
  scene_.Frame(step);
  const double totalUs = MicrosecondsSince(start);
  // A frame of 5000 us with 3000 us spent in RenderPhase is filed as 2000 us of logic.
  FrameCost cost{totalUs - renderUs_, renderUs_, Allocations() - allocationsBefore};
  if (tapCell_.empty()) {
    if (recent_.size() == kRestFrames) recent_.erase(recent_.begin());
    recent_.push_back(cost);
    return;
  }
  TapCost tap;
  tap.cell = std::move(tapCell_);
  tapCell_.clear();
  // A median keeps one slow resting frame from skewing the baseline: after rests of 200, 210 and
  // 800 us, a 900 us tap frame costs 690 us. With no resting frames the baseline is 0 and the tap
  // bears its whole frame.
  tap.us = cost.logicUs - Median(recent_, [](const FrameCost& c) { return c.logicUs; });
  tap.allocations = static_cast<double>(cost.allocations) -
                    Median(recent_, [](const FrameCost& c) { return static_cast<double>(c.allocations); });
  taps_.push_back(std::move(tap));
  // The next tap is measured only against frames that follow this one, and the tap's own frame
  // never joins a baseline.
  recent_.clear();
}

void BenchRun::WatchTaps(ScenarioRunner& runner) {
  ScenarioRunner::Verb tap = runner.VerbNamed("tap");
  if (!tap) return;
  // Replaces the verb with a wrapper around the one fetched above. The cell is noted before the
  // call, so the first frame run inside it is charged to the tap.
  runner.AddVerb("tap", [this, tap](const std::vector<std::string>& args) {
    std::string cell;
    for (const std::string& a : args) cell += (cell.empty() ? "" : " ") + a;
    tapCell_ = cell.empty() ? "?" : cell;
    std::string result = tap(args);
    tapCell_.clear();  // a refused tap runs no frame
    return result;
  });
}

void BenchRun::TimeFrames(int count, float step) {
  timed_.clear();
  timed_.reserve(static_cast<size_t>(std::max(0, count)));
  for (int i = 0; i < count; ++i) {
    Frame(step);
    // With no tap pending, Frame has just appended this frame's cost to recent_, so the last entry
    // is the one to keep.
    timed_.push_back(recent_.back());
  }
}

nlohmann::json BenchRun::Report() const {
  auto total = [](const FrameCost& c) { return c.logicUs + c.renderUs; };
  auto logic = [](const FrameCost& c) { return c.logicUs; };
  auto render = [](const FrameCost& c) { return c.renderUs; };
  auto ms = [this](auto pick) {
    return nlohmann::json{{"min", Rounded(Minimum(timed_, pick) / 1000.0)},
                          {"median", Rounded(Median(timed_, pick) / 1000.0)}};
  };
  nlohmann::json out;
  out["frames"] = timed_.size();
  out["rendering"] = renderer_ ? nlohmann::json(rendererName_) : nlohmann::json(nullptr);
  // Each part takes its own minimum and median, so the logic and render figures need not add up to
  // the total.
  out["ms_per_frame"] = ms(total);
  out["logic_ms"] = ms(logic);
  out["render_ms"] = ms(render);
  // These three counts come from the last rendered frame and are not averages; they stay 0 when
  // nothing was rendered.
  out["draw_calls"] = drawCalls_;
  out["triangles"] = triangles_;
  out["meshes"] = meshes_;
  // The check on timed_ also keeps the average from dividing by zero.
  if (allocations_ && !timed_.empty()) {
    uint64_t sum = 0;
    for (const FrameCost& c : timed_) sum += c.allocations;
    out["allocations_per_frame"] = Rounded(static_cast<double>(sum) / static_cast<double>(timed_.size()));
  } else {
    out["allocations_per_frame"] = nullptr;  // this build does not count them
  }
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  out["peak_rss_mb"] = Rounded(static_cast<double>(usage.ru_maxrss) / 1024.0);  // Linux gives kilobytes
  nlohmann::json taps = nlohmann::json::array();
  for (const TapCost& t : taps_) {
    nlohmann::json tap{{"tap", t.cell}, {"us", Rounded(t.us)}};
    tap["allocations"] = allocations_ ? nlohmann::json(t.allocations) : nlohmann::json(nullptr);
    taps.push_back(std::move(tap));
  }
  out["taps"] = std::move(taps);
  out["tap_us_median"] = Rounded(Median(taps_, [](const TapCost& t) { return t.us; }));
  return out;
}

}  // namespace app
