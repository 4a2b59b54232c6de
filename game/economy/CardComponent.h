#pragma once
#include <nlohmann/json_fwd.hpp>

#include "engine/content/ClassBuilder.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/timing/Routine.h"
#include "game/rescue/PatienceHold.h"

namespace engine {
class SceneObject;
class Transform;
class UiLabel;
}  // namespace engine

namespace game {

// The two coin cards before a chapter's first level: one amount from a low range, one from a high
// range, placed at random. A tap on a card credits its amount, flips both, grows the pick and
// shrinks the other, and marks a pick of the higher card with its thumbs-up; the patience waits
// meanwhile, and 1.5 s after the pick the chapter card shows. The O key offers the cards (a test key).
class CardComponent : public engine::Component {
 public:
  static constexpr const char* kTestKey = "O";
  static constexpr int kMaxAmount = 1000000;  // coins a card may carry, as content gives them
  static constexpr float kAppearSeconds = 0.5f;
  static constexpr float kPulseDelay = 0.5f;
  static constexpr float kFlipSeconds = 0.5f;
  static constexpr float kPickSeconds = 0.3f;
  static constexpr float kPickedScale = 1.3f;
  static constexpr float kOtherScale = 0.7f;
  static constexpr float kHideDelay = 1.f;
  static constexpr float kHideSeconds = 0.5f;
  static constexpr float kChapterCardDelay = 0.5f;

  int minRange1 = 1;
  int maxRange1 = 10;
  int minRange2 = 11;
  int maxRange2 = 20;
  engine::Ref<engine::UiLabel> card1Text;
  engine::Ref<engine::UiLabel> card2Text;
  engine::Ref<engine::SceneObject> cardsContainer;  // active only while the cards are offered
  engine::Ref<engine::SceneObject> card1;           // each with a collider, hit by a ray from the camera
  engine::Ref<engine::SceneObject> card2;
  engine::Ref<engine::SceneObject> thumbUp1;
  engine::Ref<engine::SceneObject> thumbUp2;

  // A new offer: fresh amounts, the cards grow in, the patience waits.
  void ShowCards();
  int Card1Number() const { return card1Number; }
  int Card2Number() const { return card2Number; }
  bool CanClick() const { return canClick; }

  void OnFrame() override;
  void DumpState(nlohmann::json& out) const override;
  static void Describe(engine::ClassBuilder<CardComponent>& b);

 private:
  void Pick(engine::SceneObject& picked);
  void Flip(engine::SceneObject& card, bool showThumbs);
  void ShowThumbs();
  engine::Routine GoWaitPress();
  engine::Routine HideCardsAfterDelay();
  void AnimateObject(engine::Transform& card, bool inverse);
  void StopCardTweens();

  int card1Number = 0;
  int card2Number = 0;
  // Only an offer takes picks: a press before the first one is the field's, not the cards'.
  bool canClick = false;
  float minScale = 0.98f;
  float maxScale = 1.02f;
  float duration = 0.5f;  // the idle pulse's period; each half lasts half of it
  int picked_ = 0;  // 1 or 2 once a card is picked
  engine::RoutineHandle waitPress_;
  engine::RoutineHandle hideCards_;
  // Shown twice before a pick (the O key), the cards still hold the patience once.
  PatienceHold patienceHold_;
};

}  // namespace game
