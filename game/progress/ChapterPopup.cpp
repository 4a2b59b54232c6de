/*
 * Fills the chapter card, shows it and passes a press of Play on to the caller's callback. Show
 * stores that callback and hooks the button up again each time; the press closes the card, runs
 * the callback, then adjusts the background through the hub and plays a haptic. Hide closes the
 * card without running anything.
 */
#include "game/progress/ChapterPopup.h"

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Sprite.h"
#include "engine/services/Haptics.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiLabel.h"
#include "game/progress/GameController.h"

namespace game {

void ChapterPopup::Describe(engine::ClassBuilder<ChapterPopup>& b) {
  b.Name("ChapterPopup")
      .Field("chapterPopupObject", &ChapterPopup::chapterPopupObject)
      .Field("chapterCounter", &ChapterPopup::chapterCounter)
      .Field("chapterLabel", &ChapterPopup::chapterLabel)
      .Field("chapterDescription", &ChapterPopup::chapterDescription)
      .Field("enemyPrv", &ChapterPopup::enemyPrv)
      .Field("chapterPrv", &ChapterPopup::chapterPrv)
      .Field("PlayButton", &ChapterPopup::PlayButton)
      .Method("Hide", &ChapterPopup::Hide);
}

void ChapterPopup::Show(int chapterIndex, int levelIndex, const LevelConfig::ChapterData& chapterData,
                        std::function<void()> onPlay) {
  chapterPopupObject->SetActive(true);
  // Both indices count from 0 and are shown from 1: chapter 0, level 2 reads "1-3".
  chapterCounter->SetText(engine::Format("{0}-{1}", chapterIndex + 1, levelIndex + 1));
  chapterLabel->SetText(chapterData.chapterName);
  chapterDescription->SetText(chapterData.chapterDescription);
  chapterPrv->sprite = chapterData.chapterPreview;
  enemyPrv->sprite = chapterData.enemyPreview;
  onPlayButtonClicked = std::move(onPlay);
  // Only the listeners code added go: the calls wired in content stay. Replacing ours keeps
  // repeated shows from stacking handlers.
  PlayButton->onClick.RemoveAllListeners();
  // The handler holds a Ref instead of a bare pointer, so a press after the popup is gone finds
  // nothing and does nothing.
  engine::Ref<ChapterPopup> self(this);
  PlayButton->onClick.AddListener([self] {
    if (ChapterPopup* popup = self.Get()) popup->OnPlayButtonClicked();
  });
}

// The stored callback stays in place until the next Show replaces it.
void ChapterPopup::Hide() { chapterPopupObject->SetActive(false); }

void ChapterPopup::OnPlayButtonClicked() {
  chapterPopupObject->SetActive(false);
  // The card is already closed when the callback runs. An empty callback is allowed: the
  // background call and the haptic still follow.
  if (onPlayButtonClicked) onPlayButtonClicked();
  GameController::Instance->TailBgColor(1.f);
  engine::Haptics::Play(engine::HapticType::Medium);
}

void ChapterPopup::DumpState(nlohmann::json& out) const {
  const engine::SceneObject* card = chapterPopupObject.Get();
  // Asks for the state in the hierarchy, so a card that is active under an inactive parent counts
  // as not shown.
  out["shown"] = card && card->ActiveInHierarchy();
  if (const engine::UiLabel* l = chapterCounter.Get()) out["counter"] = l->Text();
  if (const engine::UiLabel* l = chapterLabel.Get()) out["name"] = l->Text();
  if (const engine::UiLabel* l = chapterDescription.Get()) out["description"] = l->Text();
  if (const engine::UiImage* i = chapterPrv.Get()) out["chapterPreview"] = i->sprite ? i->sprite->id : "";
  if (const engine::UiImage* i = enemyPrv.Get()) out["enemyPreview"] = i->sprite ? i->sprite->id : "";
}

}  // namespace game
