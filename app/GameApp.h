#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "app/AppOptions.h"

namespace engine {
class AssetDatabase;
class Scene;
class PhysicsWorld;
class UiSystem;
class Renderer;
class DrawWarmup;
class BrowserWindow;
}  // namespace engine

namespace app {

class ScenarioRunner;

// One run of the game: boots the engine and the content, then plays in a window, runs a scenario
// headless, or renders a screenshot. Exit status: 0 fine, 1 a scenario expectation failed, 2 bad
// input (command line, content, script).
class GameApp {
 public:
  explicit GameApp(AppOptions options);
  ~GameApp();
  int Run();
  // What must happen before the process ends: the saves on disk, the run's temporary data gone.
  // The destructor does it too; main calls it when it ends the process without freeing.
  void EndRun();
  // For --bench: what counts the process's allocations (the game binary's main gives it).
  using AllocationCounter = uint64_t (*)();  // as BenchRun takes it
  void SetAllocationCounter(AllocationCounter counter) { allocationCounter_ = counter; }

  // Frames a --bench run times when --frames does not say: five seconds of play.
  static constexpr int kDefaultBenchFrames = 600;

 private:
  int Boot();
  int RunHeadless();
  int RunWindow();
  // The browser build: boots once the saves are read, then plays one frame per page frame.
  int RunBrowser();
  bool BrowserFrame();
  void AnswerPage();
  int RunScript(bool withScreenshot);
  int RunBench();
  // The verbs that need the app's systems: key, pointer, press, and the game's own.
  void AddAppVerbs(ScenarioRunner& runner);
  // Where this run keeps its data: --data-dir, else for headless runs a fresh temporary directory
  // (removed at exit) so that tests and screenshots never touch the player's saves.
  void ChooseDataDirectory();
  void StartRendering();

  AppOptions options_;
  AllocationCounter allocationCounter_ = nullptr;
  std::unique_ptr<engine::AssetDatabase> assets_;
  std::unique_ptr<engine::Scene> scene_;
  std::unique_ptr<engine::UiSystem> ui_;
  std::unique_ptr<engine::DrawWarmup> warmup_;
  std::unique_ptr<engine::Renderer> renderer_;
  std::unique_ptr<engine::BrowserWindow> browser_;
  bool booted_ = false;
};

}  // namespace app
