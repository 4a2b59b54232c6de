#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "ProgressFixture.h"
#include "engine/render/Sprite.h"
#include "game/progress/ChapterListManager.h"
#include "game/progress/DoorSegment.h"
#include "game/progress/ObjectRotator.h"

namespace {

using engine::SceneObject;
using engine::UiPointerEvent;

// The hub's scene over six chapters of four levels, with a drum of `doors` doors built in code:
// each door a leaf, a padlock, a picture and two labels; the rotator turns a plain object.
class ChapterDrumTest : public ProgressFixture {
 protected:
  void BuildDrum(int doors = 6, float snapAngle = 30.f) {
    Build({4, 4, 4, 4, 4, 4});
    scene.BeginBuild();
    drum = &scene.CreateObject("Drum");
    rotator = &scene.CreateObject("DragArea").AddComponent<game::ObjectRotator>();
    rotator->targetObject = &drum->transform;
    rotator->snapAngle = snapAngle;
    auto& listObject = scene.CreateObject("ChapterList");
    list = &listObject.AddComponent<game::ChapterListManager>();
    list->levelConfig = &config;
    list->objectRotator = rotator;
    auto& buttonObject = scene.CreateObject("ChapterButton");
    button = &buttonObject.AddComponent<engine::UiButton>();
    list->chapterButton = button;
    list->buttonBg = &buttonObject.AddComponent<engine::UiImage>();
    list->buttonText = &scene.CreateObject("Text", &buttonObject.transform).AddComponent<engine::UiLabel>();
    for (int i = 0; i < doors; ++i) {
      auto& o = scene.CreateObject("Door" + std::to_string(i), &drum->transform);
      auto& door = o.AddComponent<game::DoorSegment>();
      door.door = &scene.CreateObject("Leaf", &o.transform);
      door.lockDoor = &scene.CreateObject("Padlock", &o.transform);
      door.prv = &scene.CreateObject("Picture", &o.transform).AddComponent<engine::UiImage>();
      door.label = &scene.CreateObject("Name", &o.transform).AddComponent<engine::UiLabel>();
      door.label->SetText("template name");
      door.chapreterNumber = &scene.CreateObject("Number", &o.transform).AddComponent<engine::UiLabel>();
      list->doorSegments.emplace_back(&door);
    }
    scene.EndBuild();
  }
  game::DoorSegment& Door(int i) { return *list->doorSegments[static_cast<size_t>(i)]; }
  bool Open(int i) { return Door(i).door->transform.localRotation.EulerAngles().y != 0.f; }
  bool Locked(int i) { return Door(i).lockDoor->ActiveSelf(); }
  std::string ButtonText() const { return list->buttonText->text; }
  // Where the hub stands, as a finished level load leaves it.
  void StandAt(int chapter, int level) {
    hub->currentChapterIndex = chapter;
    hub->currentLevelIndex = level;
  }

  SceneObject* drum = nullptr;
  game::ObjectRotator* rotator = nullptr;
  game::ChapterListManager* list = nullptr;
  engine::UiButton* button = nullptr;
};

// The drum's frame as its rules give it: the spring (when let go), the damping, the advance by
// velocity x frame time with the angle folded into [0, 360), and the rounding to a step.
struct DrumModel {
  float angle = 0.f, velocity = 0.f;
  bool dragging = false;
  static constexpr float kSnap = 30.f, kSpring = 0.1f, kDamping = 0.95f;
  int Frame(float dt) {
    float v = velocity;
    if (!dragging) v += (std::nearbyint(angle / kSnap) * kSnap - angle) * kSpring;
    velocity = v * kDamping;
    angle = std::fmod(std::fmod(angle + v * kDamping * dt, 360.f) + 360.f, 360.f);
    return static_cast<int>(std::nearbyint(angle / kSnap)) % 12;
  }
};

// The same drags at 30, 60 and 120 frames a second: the drum follows the rules frame by frame
// and reports every step it passes, once each, in order. Damping and spring act once a frame, so
// the three frame rates end in different places.
class ChapterDrumRateTest : public ChapterDrumTest, public ::testing::WithParamInterface<int> {};

TEST_P(ChapterDrumRateTest, FollowsItsFrameRulesForADrag) {
  {
    const int fps = GetParam();
    BuildDrum();
    rotator->rotationSpeed = 100.f;  // enough for the drag to pass doors
    const float dt = 1.f / static_cast<float>(fps);
    std::vector<int> reported;
    rotator->OnRotationStepChanged.Subscribe([&](int step) { reported.push_back(step); });
    scene.Frame(dt);  // the first frames

    DrumModel model;
    std::vector<int> expected;
    int modelStep = 0;
    auto frame = [&] {
      scene.Frame(dt);
      if (const int s = model.Frame(dt); s != modelStep) expected.push_back(modelStep = s);
      EXPECT_NEAR(rotator->targetRotation, model.angle, 1e-3f);
      EXPECT_NEAR(rotator->angularVelocity, model.velocity, 1e-3f);
      EXPECT_NEAR(drum->transform.localRotation.EulerAngles().y, model.angle, 1e-2f);
    };
    // 60 pixels to the left in each of four frames (drag events come between frames and use the
    // frame time), then let go.
    rotator->OnDragBegin(UiPointerEvent{{400, 600}, {}, {400, 600}});
    model.dragging = true;
    float x = 400.f;
    for (int i = 0; i < 4; ++i) {
      x -= 60.f;
      rotator->OnDrag(UiPointerEvent{{x, 600}, {-60, 0}, {400, 600}});
      model.velocity -= -60.f * rotator->rotationSpeed * dt;
      frame();
    }
    rotator->OnDragEnd(UiPointerEvent{{x, 600}, {}, {400, 600}});
    model.dragging = false;
    for (int i = 0; i < 12 * fps; ++i) frame();
    EXPECT_EQ(reported, expected);
    EXPECT_EQ(rotator->currentRotationStep, modelStep);
    const float offDoor = std::fmod(rotator->targetRotation + 15.f, 30.f) - 15.f;
    EXPECT_NEAR(offDoor, 0.f, 0.05f) << "settled on a door";
    EXPECT_FALSE(reported.empty()) << "the drag passed a door";
  }
}

INSTANTIATE_TEST_SUITE_P(FramesASecond, ChapterDrumRateTest, ::testing::Values(30, 60, 120));

// Let go at 44 degrees, the spring pulls the drum back to 30 and the step stays 1 throughout;
// the first frame after letting go already follows the rules (60 frames a second).
TEST_F(ChapterDrumTest, ASpringPullsTheDrumToTheNearestDoor) {
  BuildDrum();
  scene.Frame(1.f / 60.f);
  rotator->RotateToStep(1);
  rotator->SetTargetRotation(44.f);
  scene.Frame(1.f / 60.f);
  EXPECT_NEAR(rotator->angularVelocity, -1.4f * 0.95f, 1e-5f);
  EXPECT_NEAR(rotator->targetRotation, 44.f - 1.4f * 0.95f / 60.f, 1e-4f);
  for (int i = 0; i < 600; ++i) {
    scene.Frame(1.f / 60.f);
    ASSERT_EQ(rotator->currentRotationStep, 1) << "frame " << i;
  }
  EXPECT_NEAR(rotator->targetRotation, 30.f, 0.01f);
}

// 345 degrees is 11.5 doors, which rounds to 12 (halves to even) and so to door 0; a turn asked
// for by a step outside the ring is folded into it, also from below.
TEST_F(ChapterDrumTest, StepsStayOnTheRing) {
  BuildDrum();
  Frames(1);
  EXPECT_EQ(rotator->StepAt(345.f), 0);
  EXPECT_EQ(rotator->StepAt(344.f), 11);
  struct Case {
    int asked, reported;
    float angleNow, angleAfter;
  };
  const Case cases[] = {{13, 1, 390.f, 30.f}, {-1, 11, -30.f, 330.f}, {-25, 11, -750.f, 330.f}, {5, 5, 150.f, 150.f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.asked);
    std::vector<int> reported;
    const auto id = rotator->OnRotationStepChanged.Subscribe([&](int s) { reported.push_back(s); });
    rotator->RotateToStep(c.asked);
    EXPECT_FLOAT_EQ(rotator->targetRotation, c.angleNow);
    Frames(1);
    EXPECT_NEAR(rotator->targetRotation, c.angleAfter, 1e-3f);
    EXPECT_EQ(reported, std::vector<int>{c.reported}) << "reported once, even when it did not change";
    EXPECT_EQ(list->selectedChapterIndex, c.reported);
    rotator->OnRotationStepChanged.Unsubscribe(id);
  }
  // Asked twice for the same step, the drum reports it twice; the list's button is not rebuilt.
  std::vector<int> reported;
  rotator->OnRotationStepChanged.Subscribe([&](int s) { reported.push_back(s); });
  rotator->RotateToStep(5);
  EXPECT_EQ(reported, std::vector<int>{5});
}

// A snap angle of 0 or less would divide by zero, one of 720 or more rounds the steps of a turn
// to 0; and a drum with fewer doors in a turn than chapters would show a later chapter on an
// earlier one's door.
TEST_F(ChapterDrumTest, ContentRefusesADrumItCannotTurn) {
  BuildDrum();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const std::pair<float, bool> angles[] = {{0.f, false},  {-30.f, false}, {720.f, false}, {1000.f, false},
                                           {nan, false},  {719.f, true},  {60.f, true},   {30.f, true}};
  for (const auto& [angle, usable] : angles) {
    rotator->snapAngle = angle;
    EXPECT_EQ(game::ObjectRotator::Check(*rotator).empty(), usable) << angle;
  }
  rotator->snapAngle = 60.f;  // six doors, six chapters
  EXPECT_EQ(game::ChapterListManager::Check(*list), "");
  rotator->snapAngle = 90.f;
  EXPECT_NE(game::ChapterListManager::Check(*list).find("4 doors but the catalogue has 6 chapters"),
            std::string::npos);
  rotator->targetObject.Reset();
  EXPECT_NE(game::ObjectRotator::Check(*rotator), "");

  // One built in code with such an angle stands still rather than divide by zero.
  rotator->targetObject = &drum->transform;
  rotator->snapAngle = 0.f;
  rotator->totalSteps = 0;
  rotator->RotateToStep(3);
  Frames(2);
  EXPECT_EQ(rotator->currentRotationStep, 0);
}

// ch = 2, lv = 0: the first three doors open (two finished, the current one), the rest locked;
// the button facing each door, and what its click does.
TEST_F(ChapterDrumTest, DoorsAndTheButtonFollowTheProgress) {
  BuildDrum(8);  // two doors more than chapters: they keep their template texts and lock
  LaunchAndPlay();
  StandAt(2, 0);
  list->ShowDors();
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(Open(i), i <= 2) << i;
    EXPECT_EQ(Locked(i), i > 2) << i;
  }
  EXPECT_EQ(Door(4).label->text, "Chapter 5");
  EXPECT_EQ(Door(4).chapreterNumber->text, "5");
  EXPECT_EQ(Door(7).label->text, "template name");
  EXPECT_TRUE(log.Contains("Глава 1: Завершена: True, Текущая: False"));
  EXPECT_TRUE(log.Contains("Глава 2: Завершена: False, Текущая: True"));
  EXPECT_TRUE(log.Contains("Объект повернут к главе 2"));

  struct Case {
    int chapter, level, facing;
    const char* text;
    bool interactable;
    engine::Color tint;
    int loadsChapter;  // -1: nothing loads
  };
  const Case cases[] = {
      {2, 0, 2, "PLAY", true, list->playClolor, -1},
      {2, 0, 1, "REPLAY", true, list->rePlayClolor, 1},
      {2, 0, 3, "LOCK", false, list->lockClolor, -1},
      {2, 3, 2, "REPLAY", true, list->rePlayClolor, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " facing door " + std::to_string(c.facing));
    StandAt(c.chapter, c.level);
    list->OnLevelChanged();
    rotator->RotateToStep(c.facing);
    EXPECT_EQ(ButtonText(), c.text);
    EXPECT_EQ(button->interactable, c.interactable);
    EXPECT_EQ(list->buttonBg->color, c.tint);
    EXPECT_TRUE(log.Contains(std::string("Состояние кнопки обновлено: Текст: ") + c.text +
                             ", Интерактивна: " + (c.interactable ? "True" : "False")));
    log.lines.clear();
    button->Click();
    EXPECT_EQ(hub->currentChapterIndex, c.loadsChapter >= 0 ? c.loadsChapter : c.chapter);
    EXPECT_EQ(hub->currentLevelIndex, c.loadsChapter >= 0 ? 0 : c.level);
    if (c.loadsChapter < 0 && c.interactable) {
      EXPECT_TRUE(log.Contains("Уровень 2-0 уже загружен. Пропускаем загрузку."));
    }
    Seconds(1.1f);
  }
}

// Until the drum reports a door the button asks for one and cannot be pressed; a missing door is
// named while filling and passed over while setting states.
TEST_F(ChapterDrumTest, BeforeAnyDoorAndWithADoorMissing) {
  BuildDrum();
  Frames(3);
  EXPECT_EQ(list->selectedChapterIndex, -1);
  EXPECT_EQ(ButtonText(), "");
  list->SelectChapter(-1);
  EXPECT_EQ(ButtonText(), "SELECT CHAPTER");
  EXPECT_FALSE(button->interactable);
  button->Click();
  EXPECT_EQ(hub->currentChapterIndex, 0);

  scene.Destroy(Door(3).Owner());
  scene.FlushDestroyed();
  list->ShowDors();
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "DoorSegment at index 3 is null!"));
  EXPECT_EQ(ButtonText(), "PLAY");
  for (const auto& line : log.lines) EXPECT_NE(line.level, engine::LogLevel::Error) << line.text;
}

}  // namespace
