#include "app/GameApp.h"

#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>

#include "app/BenchRun.h"
#include "app/ClassSetup.h"
#include "app/EditorCommands.h"
#include "app/GameScenarioVerbs.h"
#include "app/ScenarioRunner.h"
#include "app/StateDump.h"
#include "engine/content/AssetDatabase.h"
#include "engine/content/ContentError.h"
#include "engine/content/SceneFile.h"
#include "engine/core/Log.h"
#include "engine/core/NumberText.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/BrowserPage.h"
#include "engine/platform/BrowserStorage.h"
#include "engine/platform/BrowserWindow.h"
#include "engine/platform/GameWindow.h"
#include "engine/platform/Input.h"
#include "engine/platform/OffscreenContext.h"
#include "engine/platform/Screen.h"
#include "engine/render/DrawWarmup.h"
#include "engine/render/Font.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screenshot.h"
#include "engine/storage/DataDirectory.h"
#include "engine/storage/SignalFlush.h"
#include "engine/storage/StorageWriter.h"
#include "engine/ui/UiSystem.h"

namespace app {

namespace {
// The run's temporary data directory, also for the thread that ends the run on a signal.
std::mutex gTemporaryMutex;
std::filesystem::path gTemporaryData;

void RemoveTemporaryData() {
  std::lock_guard<std::mutex> lock(gTemporaryMutex);
  if (gTemporaryData.empty()) return;
  std::error_code ec;
  std::filesystem::remove_all(gTemporaryData, ec);
  gTemporaryData.clear();
}
}  // namespace

GameApp::GameApp(AppOptions options) : options_(std::move(options)) {}

GameApp::~GameApp() {
  // Systems go before the scene they serve; the scene before the assets its objects point at.
  renderer_.reset();
  warmup_.reset();
  ui_.reset();
  scene_.reset();
  assets_.reset();
  EndRun();
}

void GameApp::EndRun() {
  // Everything handed to the writer is on disk before the run ends.
  engine::StorageWriter::Shared().Flush();
  RemoveTemporaryData();
}

void GameApp::ChooseDataDirectory() {
  if (!options_.dataDir.empty()) {
    engine::DataDirectory::Set(options_.dataDir);
  } else if (options_.headless || options_.bench || !options_.screenshot.empty()) {
    std::string pattern = (std::filesystem::temp_directory_path() / "tilerescue-run-XXXXXX").string();
    if (::mkdtemp(pattern.data())) {
      {
        std::lock_guard<std::mutex> lock(gTemporaryMutex);
        gTemporaryData = pattern;
      }
      engine::DataDirectory::Set(pattern);
      engine::Log::Info("No --data-dir given: this run keeps its data in {0}, removed at exit", pattern);
    } else {
      // Nowhere to write: play on without saving rather than touch the player's saves.
      engine::DataDirectory::Set("/dev/null");
    }
  }
  std::string why;
  if (!engine::DataDirectory::CheckWritable(why))
    engine::Log::Warning("storage: progress will not be saved in this run: {0} cannot hold files ({1})",
                         engine::DataDirectory::Get().string(), why);
}

int GameApp::Boot() {
  ChooseDataDirectory();
  uint64_t seed = options_.seed ? *options_.seed
                                : static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  engine::Random::SetSeed(seed);
  engine::Time::Reset();
  engine::Input::Reset();
  RegisterAllClasses();
  assets_ = options_.contentDir.empty() ? std::make_unique<engine::AssetDatabase>()
                                        : std::make_unique<engine::AssetDatabase>(options_.contentDir);
  PrepareAssets(*assets_);
  scene_ = std::make_unique<engine::Scene>();
  engine::Scene::MakeCurrent(scene_.get());
  // The UI before the renderer, so that the renderer draws this frame's UI; physics is made up
  // front so that the scene's system list does not grow during a frame.
  engine::PhysicsWorld::For(*scene_);
  ui_ = std::make_unique<engine::UiSystem>(*scene_);
  scene_->AddSystem(ui_.get());
  std::string scene = options_.scene;
  if (scene.size() > 5 && scene.compare(scene.size() - 5, 5, ".json") == 0) scene.resize(scene.size() - 5);
  try {
    engine::LoadSceneFile(*scene_, scene, *assets_);
  } catch (const engine::ContentError& e) {
    engine::Log::Error("{0}", e.what());
    return 2;
  }
  return 0;
}

int GameApp::Run() {
  if (options_.help) {
    std::cout << UsageText();
    return 0;
  }
  if (!options_.error.empty()) {
    std::cerr << "error: " << options_.error << "\n" << UsageText();
    return 2;
  }
  // Before any thread starts: a SIGTERM or SIGINT writes the pending saves before the end.
  engine::SignalFlush::Install(RemoveTemporaryData);
  if (options_.bench) return RunBench();
  if (options_.headless || !options_.screenshot.empty()) return RunHeadless();
#ifdef __EMSCRIPTEN__
  return RunBrowser();
#else
  return RunWindow();
#endif
}

void GameApp::AddAppVerbs(ScenarioRunner& runner) {
  runner.AddVerb("key", [&runner](const std::vector<std::string>& a) -> std::string {
    if (a.size() != 1) return "key needs a key name";
    engine::Input::InjectKey(a[0]);
    runner.Frames(1);
    return "";
  });
  runner.AddVerb("pointer", [&runner](const std::vector<std::string>& a) -> std::string {
    float x = 0, y = 0;
    try {
      if (a.size() != 2) throw std::invalid_argument("");
      x = std::stof(a[0]);
      y = std::stof(a[1]);
    } catch (const std::exception&) {
      return "pointer needs X Y in screen pixels";
    }
    engine::UiSystem::InjectTap(x, y);
    runner.Frames(1);
    return "";
  });
  // A finger down at X1 Y1, moved in a straight line to X2 Y2 over SECONDS (one move a frame),
  // then lifted there: the press, moves and release the window feeds in, one frame each.
  runner.AddVerb("drag", [&runner](const std::vector<std::string>& a) -> std::string {
    const char* usage = "drag needs X1 Y1 X2 Y2 in screen pixels and SECONDS (0 to 60)";
    double v[5] = {};
    if (a.size() != 5) return usage;
    for (size_t i = 0; i < 5; ++i)
      if (!engine::NumberText::Parse(a[i], v[i]) || !std::isfinite(v[i]) || std::fabs(v[i]) > 1e6) return usage;
    if (v[4] < 0 || v[4] > 60) return usage;
    const auto x1 = static_cast<float>(v[0]), y1 = static_cast<float>(v[1]);
    const auto x2 = static_cast<float>(v[2]), y2 = static_cast<float>(v[3]);
    const int moves = std::max(1, static_cast<int>(std::lround(v[4] / engine::Time::kDefaultFixedStep)));
    engine::Input::InjectPointerPress(x1, y1);
    runner.Frames(1);
    for (int i = 1; i <= moves; ++i) {
      const float t = static_cast<float>(i) / static_cast<float>(moves);
      engine::Input::InjectPointerMove(x1 + (x2 - x1) * t, y1 + (y2 - y1) * t);
      runner.Frames(1);
    }
    engine::Input::InjectPointerRelease(x2, y2);
    runner.Frames(1);
    return "";
  });
  runner.AddVerb("press", [this, &runner](const std::vector<std::string>& a) -> std::string {
    if (a.size() != 1) return "press needs an object path";
    engine::UiPressResult r = ui_->PressButtonAt(a[0]);
    if (!r.pressed) return "press " + a[0] + ": " + r.message;
    runner.Frames(1);
    return "";
  });
  AddGameVerbs(runner);
}

int GameApp::RunScript(bool withScreenshot) {
  // The window's frame without the window: the frame, then the developer keys it saw.
  auto frame = [this] {
    scene_->Frame(engine::Time::kDefaultFixedStep);
    RunDeveloperKeys(*scene_);
  };
  ScenarioRunner runner(*scene_, engine::Time::kDefaultFixedStep, frame, std::cout);
  AddAppVerbs(runner);
  int status = 0;
  if (!options_.script.empty()) {
    status = runner.RunFile(options_.script);
  } else {
    runner.Frames(options_.frames >= 0 ? options_.frames : 1);
    status = runner.ContentFailure("");
  }
  if (withScreenshot && status != 2) {
    std::string error;
    if (!engine::Screenshot::Save(*scene_, options_.screenshot, engine::Screen::Width(), engine::Screen::Height(),
                                  &error)) {
      engine::Log::Error("Screenshot failed: {0}", error);
      return 2;
    }
    engine::Log::Info("Screenshot written to {0}", options_.screenshot);
  }
  return status;
}

int GameApp::RunHeadless() {
  if (!options_.screenshot.empty()) {
    // Mesa's driver loads, and the shaders and the frame's target are made, while the content
    // loads; so are the fonts' atlases. Their threads start before the driver starts loading: while
    // its libraries are being loaded and relocated, starting a thread waits for the loader (some
    // 25 ms). The font files are read after it has started.
    const int width = engine::Screen::Width(), height = engine::Screen::Height();
    engine::Font::BakeDefaultsAhead([width, height] {
      engine::OffscreenContext::PrepareShared([width, height] { engine::Screenshot::Prepare(width, height); });
    });
  }
  if (int status = Boot()) return status;
  return RunScript(!options_.screenshot.empty());
}

void GameApp::StartRendering() {
  // The first frame's pictures and fonts are made ready side by side just before it is drawn.
  warmup_ = std::make_unique<engine::DrawWarmup>(*scene_);
  scene_->AddSystem(warmup_.get());
  renderer_ = std::make_unique<engine::Renderer>(*scene_);
  scene_->AddSystem(renderer_.get());
  std::string keys;
  for (const DeveloperKey& k : kDeveloperKeys) keys += std::string(keys.empty() ? "" : ", ") + k.key + " " + k.command;
  engine::Log::Info("Developer keys: {0}", keys);
}

int GameApp::RunBench() {
  if (!options_.headless) engine::OffscreenContext::PrepareShared();
  if (int status = Boot()) return status;
  const float step = engine::Time::kDefaultFixedStep;
  BenchRun bench(*scene_, allocationCounter_);
  if (!options_.headless) {
    std::string error;
    if (!bench.StartRendering(engine::Screen::Width(), engine::Screen::Height(), error)) {
      std::cerr << "error: --bench cannot render off screen (" << error << "); --headless times the logic alone\n";
      return 2;
    }
  }
  int status = 0;
  {
    ScenarioRunner runner(*scene_, step, [this, &bench, step] {
      bench.Frame(step);
      RunDeveloperKeys(*scene_);
    }, std::cout);
    AddAppVerbs(runner);
    bench.WatchTaps(runner);
    status = options_.script.empty() ? ScenarioRunner::ContentFailure("") : runner.RunFile(options_.script);
    if (status == 2) return status;
  }
  // The runner (and its capture of the log, which the game has not) is gone: the frames timed now
  // are the game's alone.
  bench.TimeFrames(options_.frames >= 0 ? options_.frames : kDefaultBenchFrames, step);
  if (int late = ScenarioRunner::ContentFailure("--bench: ")) return late;
  std::cout << bench.Report().dump() << std::endl;
  return status;
}

#ifndef __EMSCRIPTEN__
int GameApp::RunWindow() {
  engine::Font::BakeDefaultsAhead();  // while the window and its driver open
  engine::GameWindow window;
  engine::GameWindow::OpenResult opened = window.Open();
  if (!opened.ok) {
    std::cerr << "error: Tile Rescue cannot open its window: " << opened.error << "\n";
    return 1;
  }
  if (int status = Boot()) return status;
  StartRendering();
  while (window.Iterate(*scene_)) RunDeveloperKeys(*scene_);
  // The window is closed: the saves are written before anything else goes.
  engine::StorageWriter::Shared().Flush();
  return 0;
}
#endif

int GameApp::RunBrowser() {
  browser_ = std::make_unique<engine::BrowserWindow>();
  engine::BrowserWindow::OpenResult opened = browser_->Open();
  if (!opened.ok) {
    engine::Log::Error("Tile Rescue cannot start here: {0}", opened.error);
    engine::BrowserPage::ShowNotice("Tile Rescue cannot start here: " + opened.error);
    return 1;
  }
  if (!options_.dataDir.empty()) engine::DataDirectory::Set(options_.dataDir);
  engine::BrowserStorage::Open(engine::DataDirectory::Get());
  browser_->Run([this] { return BrowserFrame(); });
  return 0;
}

bool GameApp::BrowserFrame() {
  if (!booted_) {
    if (!engine::BrowserStorage::Loaded()) return true;  // the saves are still being read
    if (Boot() != 0) {
      engine::BrowserPage::ShowNotice("The game's content could not be loaded: see the browser's console");
      return false;
    }
    StartRendering();
    AnswerPage();
    booted_ = true;
  }
  if (!browser_->Iterate(*scene_)) return false;
  RunDeveloperKeys(*scene_);
  return true;
}

// What the page (and the browser test) may ask: the state dump, where a field cell or a button is
// on the page, and the frame time.
void GameApp::AnswerPage() {
  AddGameSections();
  using engine::BrowserPage;
  auto point = [this](engine::Vector2 screen) {
    const engine::Vector2 page = browser_->ScreenToPage(screen);
    return nlohmann::json{{"x", page.x}, {"y", page.y}}.dump();
  };
  auto error = [](const std::string& why) { return nlohmann::json{{"error", why}}.dump(); };
  BrowserPage::SetAnswer("state", [this](const std::string&) { return StateDump::Capture(*scene_).dump(); });
  BrowserPage::SetAnswer("cell", [this, point, error](const std::string& argument) {
    int x = 0, z = 0;
    char rest = 0;
    if (std::sscanf(argument.c_str(), "%d %d %c", &x, &z, &rest) != 2) return error("cell needs a column X and a row Z");
    engine::Vector2 screen;
    if (std::string why = CellOnScreen(*scene_, x, z, screen); !why.empty()) return error(why);
    return point(screen);
  });
  BrowserPage::SetAnswer("button", [this, point, error](const std::string& path) {
    engine::Vector2 screen;
    std::string why;
    if (!ui_->FindButtonPoint(path, screen, why)) return error(why);
    return point(screen);
  });
  BrowserPage::SetAnswer("frameMs", [this](const std::string&) {
    return nlohmann::json{{"frameMs", browser_->AverageFrameMilliseconds()}}.dump();
  });
}

}  // namespace app
