#pragma once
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
class BrowserWindow;
}  // namespace engine

namespace app {

// One run of the game: boots the engine and the content, then plays in a window, runs a scenario
// headless, or renders a screenshot. Exit status: 0 fine, 1 a scenario expectation failed, 2 bad
// input (command line, content, script).
class GameApp {
 public:
  explicit GameApp(AppOptions options);
  ~GameApp();
  int Run();

 private:
  int Boot();
  int RunHeadless();
  int RunWindow();
  // The browser build: boots once the saves are read, then plays one frame per page frame.
  int RunBrowser();
  bool BrowserFrame();
  void AnswerPage();
  int RunScript(bool withScreenshot);
  // Where this run keeps its data: --data-dir, else for headless runs a fresh temporary directory
  // (removed at exit) so that tests and screenshots never touch the player's saves.
  void ChooseDataDirectory();
  void StartRendering();

  AppOptions options_;
  std::filesystem::path temporaryData_;
  std::unique_ptr<engine::AssetDatabase> assets_;
  std::unique_ptr<engine::Scene> scene_;
  std::unique_ptr<engine::UiSystem> ui_;
  std::unique_ptr<engine::Renderer> renderer_;
  std::unique_ptr<engine::BrowserWindow> browser_;
  bool booted_ = false;
};

}  // namespace app
