#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/anim/StateAnimator.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/platform/Input.h"
#include "engine/platform/OffscreenContext.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/Image.h"
#include "engine/render/Screenshot.h"
#include "engine/storage/DataDirectory.h"
#include "engine/storage/PreferenceStore.h"
#include "engine/storage/SaveData.h"
#include "engine/ui/UiLabel.h"
#include "engine/ui/UiSystem.h"
#include "game/economy/CardComponent.h"
#include "game/field/LockColor.h"
#include "game/field/LockRegistry.h"
#include "game/field/TileItem.h"
#include "game/field/TileFieldGenerator.h"
#include "game/progress/GameController.h"
#include "game/rescue/Chair.h"
#include "game/rescue/Hammer.h"
#include "game/rescue/TimeRoomSpline.h"
#include "game/rescue/TimerAnimation.h"
#include "game/rescue/TimerLink.h"
#include "game/rescue/UpdatedSplineObjectSpawner.h"
#include "game/rescue/WaterBox.h"
#include "support/MainSceneScreenshotFixture.h"

namespace {

// The game's own scene and content with one level of each room kind in play at a middle
// difficulty (four colours), drawn off screen at half the phone's size and compared with pictures
// under data/ (made once with this code and checked by eye; TR_UPDATE_REFERENCES=1 writes them
// anew). At the other phone shapes the room's counts and timers are checked to stay on screen and
// apart.
class RoomScreenshotTest : public testing_support::MainSceneScreenshotFixture {
 protected:
  RoomScreenshotTest() : MainSceneScreenshotFixture("game/rescue") {}

  // The game at a chapter's level, saved as where the player stands, with Play pressed.
  void Open(int chapter, int level, int width = kWidth, int height = kHeight, int difficulty = 24) {
    UnloadScene();
    engine::PreferenceStore::Reload();
    engine::PreferenceStore::SetInt("CurrentChapter", chapter);
    engine::PreferenceStore::SetInt("CurrentChapterFake", chapter);
    engine::PreferenceStore::SetInt("CurrentLevel", level);
    engine::PreferenceStore::Save();
    engine::SaveData::Reload();
    engine::SaveData::Save<int>("CurrentDifficultyLevel", difficulty);
    engine::SaveData::Save<bool>("IsFirstLaunch", false);
    LoadScene(width, height);
    width_ = width;
    height_ = height;
    Seconds(0.1f);
    Press("Canvas/ChapterCard/Card/Panel/PlayButton");
    Seconds(1.7f);
  }
  // Taps on a tile of a colour no lock waits for, or else on a tile alone in its colour, so that
  // the rooms' hazards move on while the figures keep waiting.
  void Taps(int n, float between = 0.3f) {
    game::TileFieldGenerator& field = *game::TileFieldGenerator::instance;
    for (int i = 0; i < n; ++i) {
      const std::vector<std::string> locked = game::LockRegistry::Instance->GetRegisteredLockTypes();
      int bestX = -1, bestZ = -1;
      size_t bestSize = 0;
      bool bestFree = false;
      for (int x = 0; x < field.GridWidth(); ++x)
        for (int z = 0; z < field.GridDepth(); ++z) {
          const game::TileItem* tile = field.TileAt(x, z);
          if (!tile || tile->GetTileType() == game::TileFieldGenerator::kSkullType) continue;
          const bool free = std::find(locked.begin(), locked.end(), tile->GetTileType()) == locked.end();
          const size_t size = field.FindConnectedTiles(x, z, tile->GetTileType()).size();
          if (bestX < 0 || (free && !bestFree) || (free == bestFree && size < bestSize)) {
            bestX = x, bestZ = z, bestSize = size, bestFree = free;
          }
        }
      ASSERT_GE(bestX, 0) << "an empty field";
      field.HandleTileClick(bestX, bestZ);
      Seconds(between);
    }
  }
  int width_ = kWidth, height_ = kHeight;

  // Where the room's texts stand on screen, in pixels: every lock's count and every timer label.
  std::vector<engine::Vector3> RoomTexts() const {
    std::vector<engine::Vector3> out;
    const engine::Camera* camera = engine::Camera::MainOf(scene_.get());
    const engine::SceneObject* level = game::GameController::Instance->currentTrialObject.Get();
    if (!camera || !level) return out;
    auto add = [&](const engine::Ref<engine::UiLabel>& label) {
      if (const engine::UiLabel* l = label.Get(); l && l->Owner().ActiveInHierarchy())
        out.push_back(camera->WorldToScreenPoint(l->GetTransform().Position()));
    };
    for (const game::LockColor* c : level->GetComponentsInChildren<game::LockColor>()) add(c->counter);
    for (const game::Hammer* h : level->GetComponentsInChildren<game::Hammer>()) add(h->timerText);
    for (const game::TimeRoomSpline* r : level->GetComponentsInChildren<game::TimeRoomSpline>()) add(r->timerText);
    return out;
  }
  // On screen with a margin, under the header's rows, and (for rooms that stand still) apart.
  void ExpectTextsReadable(const std::string& where, bool apart) {
    const std::vector<engine::Vector3> texts = RoomTexts();
    EXPECT_FALSE(texts.empty()) << where;
    const float margin = 0.03f * static_cast<float>(width_);
    for (const engine::Vector3& p : texts) {
      EXPECT_GT(p.z, 0.f) << where;
      EXPECT_GT(p.x, margin) << where;
      EXPECT_LT(p.x, static_cast<float>(width_) - margin) << where;
      EXPECT_GT(p.y, margin) << where;
      EXPECT_LT(p.y, static_cast<float>(height_) * 0.78f) << where << ": under the header rows";
    }
    if (!apart) return;
    const float gap = 0.04f * static_cast<float>(height_);
    for (size_t i = 0; i < texts.size(); ++i)
      for (size_t j = i + 1; j < texts.size(); ++j)
        EXPECT_GT(std::hypot(texts[i].x - texts[j].x, texts[i].y - texts[j].y), gap) << where << ": texts " << i
                                                                                       << " and " << j;
  }

};

// Level 1-3: the chairs, three taps in, their wires part charged.
TEST_F(RoomScreenshotTest, ChairLevelInPlay) {
  Open(0, 2);
  Taps(3);
  CompareWithReference("chair_level_in_play");
}

// Level 1-4: the water boxes, part filled.
TEST_F(RoomScreenshotTest, WaterLevelInPlay) {
  Open(0, 3);
  Taps(6);
  Seconds(1.f);
  CompareWithReference("water_level_in_play");
}

// Level 1-5: the gas room, its figures walking their paths, the gas timer part filled.
TEST_F(RoomScreenshotTest, GasLevelInPlay) {
  Open(0, 4);
  Seconds(1.f);
  Taps(3);
  Seconds(1.f);
  CompareWithReference("gas_level_in_play");
}

// Level 1-6: the belt, pushed a few times, its riders on their way to the saw.
TEST_F(RoomScreenshotTest, ConveyorLevelInPlay) {
  Open(0, 5);
  Taps(3, 0.6f);
  Seconds(0.5f);
  CompareWithReference("conveyor_level_in_play");
}

// The coin cards of a chapter's start as they wait for a pick, then after one: the flip, the
// higher one's thumb.
TEST_F(RoomScreenshotTest, ChapterStartCards) {
  Open(0, 0);
  game::GameController::Instance->ShowBonusCards();
  Seconds(1.f);
  CompareWithReference("cards_offered");
  const game::CardComponent& cards = *game::GameController::Instance->cardComponent;
  const engine::SceneObject& higher = cards.Card1Number() > cards.Card2Number() ? *cards.card1 : *cards.card2;
  TapAt(higher);
  Seconds(0.8f);
  CompareWithReference("card_picked");
}

// The time-back event of each level template reaches its room, as the time-back bonus fires it on
// the template's root: water and charge go down, the gas target drops, the belt goes back, and
// the rooms that do so play their timer displays' "Back".
TEST_F(RoomScreenshotTest, TheTimeBackReachesEveryRoom) {
  auto level = [] { return game::GameController::Instance->currentTrialObject.Get(); };
  auto timeBack = [&] { level()->GetComponent<game::TimerLink>()->TimerBack(); };
  auto backPlayed = [&] {
    for (const game::TimerAnimation* t : level()->GetComponentsInChildren<game::TimerAnimation>())
      if (t->timerAnimator->IsCurrent("Back")) return true;
    return false;
  };

  Open(0, 3);
  Taps(4);
  auto* box = level()->GetComponentInChildren<game::WaterBox>();
  const float water = box->targetTimerValue;
  timeBack();
  EXPECT_LT(box->targetTimerValue, water);
  EXPECT_TRUE(backPlayed());

  Open(0, 2);
  Taps(4);
  auto* chair = level()->GetComponentInChildren<game::Chair>();
  EXPECT_EQ(chair->currentClicks, 4);
  timeBack();
  EXPECT_EQ(chair->currentClicks, 2);

  Open(0, 4);
  Taps(4);
  auto* gas = level()->GetComponentInChildren<game::TimeRoomSpline>();
  const float target = gas->targetTimerValue;
  timeBack();
  EXPECT_FLOAT_EQ(gas->targetTimerValue, std::max(target - 2.f * static_cast<float>(gas->timerFillAmount), 0.f));
  EXPECT_TRUE(backPlayed());

  Open(0, 5);
  Taps(2, 0.6f);
  auto* belt = level()->GetComponentInChildren<game::UpdatedSplineObjectSpawner>();
  const float front = belt->movingObjects.back().progress;
  timeBack();
  EXPECT_NEAR(belt->movingObjects.back().progress, front - 2.f * belt->moveDistance / belt->splineLength, 1e-4f);
}

// Every room kind at the phone shapes of the day, from 3:4 to 9:21: the counts and timers stay on
// screen, under the header, and apart where the room stands still.
TEST_F(RoomScreenshotTest, RoomsStayReadableAtEveryPhoneShape) {
  const std::pair<int, int> shapes[] = {{360, 640}, {360, 780}, {360, 840}, {480, 640}};
  struct Room {
    const char* name;
    int level;
    bool still;
  };
  const Room rooms[] = {{"hammer", 0, true}, {"chair", 2, true}, {"water", 3, true}, {"gas", 4, false},
                        {"conveyor", 5, false}};
  for (auto [w, h] : shapes)
    for (const Room& room : rooms) {
      Open(0, room.level, w, h);
      Taps(2);
      ExpectTextsReadable(std::string(room.name) + " at " + std::to_string(w) + "x" + std::to_string(h), room.still);
      if (const char* dir = std::getenv("TR_SHAPES_DIR")) {
        engine::Image shot;
        std::string error;
        ASSERT_TRUE(engine::Screenshot::Capture(*scene_, w, h, shot, &error)) << error;
        shot.SavePng(std::string(dir) + "/" + room.name + "_" + std::to_string(w) + "x" + std::to_string(h) + ".png");
      }
    }
}

}  // namespace
