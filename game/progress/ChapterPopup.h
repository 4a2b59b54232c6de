#pragma once
#include <functional>
#include <nlohmann/json_fwd.hpp>

#include "engine/content/ClassBuilder.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/progress/LevelConfig.h"

namespace engine {
class SceneObject;
class UiButton;
class UiImage;
class UiLabel;
}  // namespace engine

namespace game {

// The chapter card shown before a chapter's level is started from the menu: the position
// ("chapter-level"), the chapter's texts and pictures, and a Play button that runs `onPlay`.
class ChapterPopup : public engine::Component {
 public:
  engine::Ref<engine::SceneObject> chapterPopupObject;
  engine::Ref<engine::UiLabel> chapterCounter;
  engine::Ref<engine::UiLabel> chapterLabel;
  engine::Ref<engine::UiLabel> chapterDescription;
  engine::Ref<engine::UiImage> enemyPrv;
  engine::Ref<engine::UiImage> chapterPrv;
  engine::Ref<engine::UiButton> PlayButton;
  // What Play runs; set by Show.
  std::function<void()> onPlayButtonClicked;

  // chapterIndex is the catalogue index (not the header's counting number).
  void Show(int chapterIndex, int levelIndex, const LevelConfig::ChapterData& chapterData,
            std::function<void()> onPlay);
  void Hide();

  void DumpState(nlohmann::json& out) const override;
  static void Describe(engine::ClassBuilder<ChapterPopup>& b);

 private:
  void OnPlayButtonClicked();
};

}  // namespace game
