#pragma once
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "engine/content/ClassBuilder.h"
#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class UiButton;
class UiImage;
class UiLabel;
}  // namespace engine

namespace game {

class DoorSegment;
class GameController;
class LevelConfig;
class ObjectRotator;

// The chapter drum's doors and button: door i shows chapter i, stands open for a finished or the
// current chapter and is locked with a padlock beyond it; the one button acts on the door that
// faces the player: "REPLAY" a finished chapter (or the current one once under way) from its
// first level, "PLAY" the current one at its first level, "LOCK" a later one.
class ChapterListManager : public engine::Component {
 public:
  static constexpr float kOpenDoorAngle = -45.f;

  LevelConfig* levelConfig = nullptr;
  std::vector<engine::Ref<DoorSegment>> doorSegments;  // index = chapter index = drum step
  engine::Ref<engine::UiButton> chapterButton;
  engine::Ref<engine::UiLabel> buttonText;
  engine::Ref<ObjectRotator> objectRotator;
  engine::Ref<engine::UiImage> buttonBg;
  engine::Ref<GameController> gameController;
  int selectedChapterIndex = -1;
  engine::Color lockClolor{0.55f, 0.55f, 0.6f, 1.f};
  engine::Color playClolor{0.3f, 0.75f, 0.35f, 1.f};
  engine::Color rePlayClolor{0.25f, 0.55f, 0.95f, 1.f};

  void ShowDors();
  void OnLevelChanged();
  void SelectChapter(int index);

  // Content refuses a drum without its catalogue or rotator, and one with fewer door positions
  // in a turn than chapters: a later chapter would face an earlier one's door.
  static std::string Check(const ChapterListManager& list);

  void OnFirstFrame() override;
  void OnRemoved() override;
  void DumpState(nlohmann::json& out) const override;
  static void Describe(engine::ClassBuilder<ChapterListManager>& b);

 private:
  struct Progress {
    int chapter, level;
  };
  Progress Current() const;
  bool IsFinished(int index) const;
  void UpdateChapterList();
  void UpdateDoorSegment(int index);
  void UpdateDoorStates();
  void UpdateDoorState(int index);
  void RotateToCurrentChapter();
  void OnRotationStepChanged(int step);
  void UpdateButtonState();
  void UpdateButton(const std::string& text, bool interactable, const engine::Color* tint);
  void OnChapterButtonClicked();
  void LoadChapterLevel(int chapter, int level);

  engine::Ref<ObjectRotator> subscribed_;
};

}  // namespace game
