/*
 * Checks when tutorial hints appear, how they are remembered between launches, and the editing
 * operations on the list of steps. Each test describes its steps as short plans; Launch turns them
 * into panels, texts and pointers under one canvas and runs the first frame. Time then moves only
 * through Frames and Seconds, so delays can be tested just before and just after they end. A
 * second Launch in the same test keeps the preference store but replaces the scene, which
 * separates what is saved from what is only on screen.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/storage/PreferenceStore.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiLabel.h"
#include "engine/ui/UiRect.h"
#include "game/progress/TutorialManager.h"
#include "tests/engine/storage/TempDataDirectory.h"

namespace {

using engine::PreferenceStore;

// With the default delay of 0 a hint appears only on request; a positive delay makes it come up by
// itself.
struct StepPlan {
  std::string id;
  float delay = 0.f;
  bool pointer = true;
};

// A hint manager over panels built in code; Launch makes a fresh scene over the same stores, as
// the next start of the game would.
class TutorialManagerTest : public TempDataDirectory {
 protected:
  static constexpr float kStep = 1.f / 120.f;

  // The scene goes before the base class cleans up the data directory, so nothing in it outlives
  // its storage.
  void TearDown() override {
    engine::Scene::MakeCurrent(nullptr);
    scene.reset();
    TempDataDirectory::TearDown();
  }

  // Saving and reloading sends the completion marks through the file, as a real restart would. The
  // old scene is destroyed first, so references taken from Step before this call are no longer
  // valid.
  void Launch(const std::vector<StepPlan>& plans) {
    engine::Scene::MakeCurrent(nullptr);
    scene.reset();
    PreferenceStore::Save();
    PreferenceStore::Reload();
    engine::Time::Reset();
    scene = std::make_unique<engine::Scene>();
    engine::Scene::MakeCurrent(scene.get());
    scene->BeginBuild();
    auto& canvas = scene->CreateObject("Canvas");
    canvas.AddComponent<engine::Canvas>();
    hints = &canvas.AddComponent<game::TutorialManager>();
    for (size_t i = 0; i < plans.size(); ++i) {
      game::TutorialStep step;
      step.id = plans[i].id;
      step.delayTime = plans[i].delay;
      step.showPointer = plans[i].pointer;
      step.tutorialText = "Text of " + plans[i].id;
      // The x position differs per step, so a panel that took another step's position would be
      // noticed: step 0 gets (0, 20), step 1 gets (10, 20).
      step.infoAnchoredPosition = {10.f * static_cast<float>(i), 20.f};
      step.pointerAnchoredPosition = {-5.f, 40.f};
      auto& panel = scene->CreateObject("Panel" + std::to_string(i), &canvas.transform);
      auto& rect = panel.AddComponent<engine::UiRect>();
      // The anchors start stretched along the bottom edge, so finding them at the centre later
      // proves that showing the hint moved them.
      rect.SetAnchorMin({0.f, 0.f});
      rect.SetAnchorMax({1.f, 0.f});
      step.infoObject = &rect;
      step.infoText = &scene->CreateObject("Text", &panel.transform).AddComponent<engine::UiLabel>();
      // The pointer hangs under the canvas and not under the panel, so hiding the panel does not
      // hide it; it has to be switched off separately.
      step.pointerObject =
          &scene->CreateObject("Pointer" + std::to_string(i), &canvas.transform).AddComponent<engine::UiRect>();
      hints->tutorialSteps.push_back(step);
    }
    scene->EndBuild();
    Frames(1);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) scene->Frame(kStep);
  }
  // Adding a half before the cast rounds to the nearest frame: 1.9 s becomes 228 frames.
  void Seconds(float s) { Frames(static_cast<int>(s * 120.f + 0.5f)); }

  game::TutorialStep& Step(size_t i) { return hints->tutorialSteps[i]; }
  bool PanelUp(size_t i) { return Step(i).infoObject->Owner().ActiveInHierarchy(); }
  bool PointerUp(size_t i) { return Step(i).pointerObject->Owner().ActiveInHierarchy(); }
  // A finished step is stored as 1; -1 means that nothing is stored for the id.
  static int Stored(const std::string& id) { return PreferenceStore::GetInt("Tutorial_" + id, -1); }

  engine::LogCapture log;
  std::unique_ptr<engine::Scene> scene;
  game::TutorialManager* hints = nullptr;
};

TEST_F(TutorialManagerTest, DelayedHintsComeUpOneAfterAnotherAndStayDone) {
  Launch({{"start", 2.f}, {"asked"}, {"later", 1.f, false}});
  EXPECT_FALSE(PanelUp(0));
  EXPECT_FALSE(PointerUp(0));
  Seconds(1.9f);
  EXPECT_FALSE(PanelUp(0));
  Seconds(0.2f);
  // Shown: placed at the centre of its parent, popping in from nothing, its text set, done.
  ASSERT_TRUE(PanelUp(0));
  const engine::UiRect& panel = *Step(0).infoObject;
  EXPECT_EQ(panel.anchorMin, engine::Vector2(0.5f, 0.5f));
  EXPECT_EQ(panel.anchorMax, engine::Vector2(0.5f, 0.5f));
  EXPECT_EQ(panel.anchoredPosition, engine::Vector2(0.f, 20.f));
  // At most about 0.1 s has passed since the hint came up, so the pop-in is still running.
  EXPECT_LT(panel.GetTransform().localScale.x, 1.f);
  EXPECT_EQ(Step(0).infoText->text, "Text of start");
  EXPECT_TRUE(PointerUp(0));
  EXPECT_EQ(Step(0).pointerObject->anchoredPosition, engine::Vector2(-5.f, 40.f));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "show tutorial - start"));
  EXPECT_EQ(Stored("start"), 1);
  EXPECT_TRUE(hints->IsTutorialCompleted("start"));
  Seconds(0.5f);
  EXPECT_NEAR(panel.GetTransform().localScale.x, 1.f, 1e-4f);

  // The next delay counts from that showing; a hint without a delay never comes by itself.
  Seconds(0.6f);
  // About 3.2 s have passed, beyond 2 s for the first hint plus 1 s for this one. The undelayed
  // step between them does not hold up the queue.
  EXPECT_TRUE(PanelUp(2));
  EXPECT_FALSE(PointerUp(2));
  Seconds(5.f);
  EXPECT_FALSE(PanelUp(1));

  // Nothing but a request hides a hint, and hiding keeps it done.
  hints->HideTutorial("start");
  EXPECT_FALSE(PanelUp(0));
  EXPECT_FALSE(PointerUp(0));
  EXPECT_TRUE(hints->IsTutorialCompleted("start"));

  // The next launch remembers: neither the delay nor a request shows a done hint again.
  Launch({{"start", 2.f}, {"asked"}, {"later", 1.f, false}});
  EXPECT_TRUE(hints->IsTutorialCompleted("start"));
  Seconds(4.f);
  hints->ShowTutorial("later");
  EXPECT_FALSE(PanelUp(0));
  EXPECT_FALSE(PanelUp(2));
  hints->ShowTutorial("asked");
  EXPECT_TRUE(PanelUp(1));
}

TEST_F(TutorialManagerTest, ARequestDuringTheWaitIsNotShownTwice) {
  Launch({{"start", 2.f}, {"next", 1.f}});
  hints->ShowTutorial("start");
  // Hiding leaves the step marked as done, which is what keeps the delay from showing it again.
  hints->HideTutorial("start");
  Seconds(2.1f);
  EXPECT_FALSE(PanelUp(0));
  Seconds(1.f);
  // About 3.1 s have passed, more than both delays together (2 + 1 = 3), so the early request has
  // not stalled the next hint.
  EXPECT_TRUE(PanelUp(1));
}

TEST_F(TutorialManagerTest, UnknownIdsAndRepeatedIds) {
  Launch({{"twin"}, {"twin"}});
  hints->ShowTutorial("nope");
  EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "show tutorial - nope"));
  hints->HideTutorial("nope");
  hints->ResetTutorialState("nope");
  EXPECT_FALSE(hints->IsTutorialCompleted("nope"));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "Tutorial step with id 'nope' not found."));

  // Only the first of two steps with one id is ever shown, hidden or reset.
  hints->ShowTutorial("twin");
  EXPECT_TRUE(PanelUp(0));
  EXPECT_FALSE(PanelUp(1));
  hints->ResetTutorialState("twin");
  // Resetting removes the stored value as well as the flag, so the next request counts as a first
  // showing. Panel 0 was never hidden, so the value 1 stored again below is the proof of that
  // showing.
  EXPECT_EQ(Stored("twin"), -1);
  EXPECT_FALSE(Step(0).isCompleted);
  hints->ShowTutorial("twin");
  EXPECT_FALSE(PanelUp(1));
  EXPECT_EQ(Stored("twin"), 1);
}

TEST_F(TutorialManagerTest, DeletingAllSavesForgetsButLeavesTheScreenAlone) {
  Launch({{"start", 1.f}, {"bonus"}, {"villains"}});
  Seconds(1.1f);
  hints->ShowTutorial("bonus");
  hints->DeleteAllTutorialSaves();
  EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "All tutorial saves have been deleted."));
  EXPECT_EQ(Stored("start"), -1);
  EXPECT_EQ(Stored("bonus"), -1);
  EXPECT_FALSE(hints->IsTutorialCompleted("start"));
  EXPECT_TRUE(PanelUp(0));
  EXPECT_TRUE(PanelUp(1));
  // The delayed hint waits for the next launch; a request shows again at once.
  hints->HideTutorial("start");
  // Twice the hint's delay passes without it returning, although its completion has been
  // forgotten.
  Seconds(2.f);
  EXPECT_FALSE(PanelUp(0));
  Launch({{"start", 1.f}, {"bonus"}, {"villains"}});
  Seconds(1.1f);
  EXPECT_TRUE(PanelUp(0));
}

TEST_F(TutorialManagerTest, EditorTools) {
  Launch({{"a"}, {"b"}});
  // The indices just outside a list of two steps; each operation has to ignore them.
  for (int bad : {-1, 2}) {
    hints->UpdateStepPositions(bad);
    hints->RemoveTutorial(bad);
    hints->TestTutorial(bad);
    hints->UpdatePointerVisibility(bad);
  }
  ASSERT_EQ(hints->tutorialSteps.size(), 2u);

  // The positions are copied from the objects on the canvas back into the step, the opposite
  // direction to showing a hint.
  Step(1).infoObject->SetAnchoredPosition({7.f, 8.f});
  Step(1).pointerObject->SetAnchoredPosition({9.f, 10.f});
  hints->UpdateStepPositions(1);
  EXPECT_EQ(Step(1).infoAnchoredPosition, engine::Vector2(7.f, 8.f));
  EXPECT_EQ(Step(1).pointerAnchoredPosition, engine::Vector2(9.f, 10.f));

  Step(0).showPointer = false;
  // The pointer is switched on by hand first, otherwise the check below would pass without the
  // call doing anything.
  Step(0).pointerObject->Owner().SetActive(true);
  hints->UpdatePointerVisibility(0);
  EXPECT_FALSE(PointerUp(0));

  hints->TestTutorial(1);
  EXPECT_TRUE(PanelUp(1));

  // Removing step 0 moves "b" to index 0, so the new step lands at index 1 and is named with that
  // number.
  hints->RemoveTutorial(0);
  hints->AddNewTutorial();
  ASSERT_EQ(hints->tutorialSteps.size(), 2u);
  const game::TutorialStep& added = Step(1);
  EXPECT_EQ(added.id, "NewTutorial_1");
  EXPECT_EQ(added.tutorialText, "Enter tutorial text here");
  EXPECT_EQ(added.delayTime, 0.f);
  EXPECT_TRUE(added.showPointer);
  EXPECT_FALSE(added.infoObject);
  hints->TestTutorial(1);  // a step without objects only becomes done
  EXPECT_TRUE(hints->IsTutorialCompleted("NewTutorial_1"));
}

}  // namespace
