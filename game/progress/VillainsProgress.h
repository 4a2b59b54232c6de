#pragma once
#include <nlohmann/json_fwd.hpp>
#include <vector>

#include "engine/content/ClassBuilder.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/progress/LevelConfig.h"
#include "game/progress/VillainInfo.h"
#include "game/rescue/PatienceHold.h"

namespace engine {
class SceneObject;
class ScrollView;
class UiRect;
}  // namespace engine

namespace game {

// The villains list: a scrolling popup with one row per chapter (its pictures, name and
// description), the current chapter's row marked and scrolled to. Rows are built once, on the
// first frame, from the catalogue. While the list is up the villain's patience timer is paused.
//
// The row template is an object of the scene (kept inactive, outside `container`), not a template
// file, so that its button can be wired in content to this list as well: copies keep such calls.
class VillainsProgress : public engine::Component {
 public:
  LevelConfig* levelConfig = nullptr;
  engine::Ref<engine::UiRect> container;  // the scroll view's content, parent of the rows
  engine::Ref<engine::SceneObject> villainInfoPrefab;
  engine::Ref<engine::ScrollView> scrollRect;
  engine::Ref<engine::SceneObject> villainsProgressPopup;
  // Row i shows chapter i and is the i-th child of `container`.
  std::vector<engine::Ref<VillainInfo>> villainInfos;
  int currentChapterIndex = 0;

  // Each row's selector shows exactly when the row is the current chapter's.
  void UpdateVillainInfos();
  void SetCurrentChapter(int chapterIndex);
  void OpenChapter(int chapterIndex);
  bool IsChapterOpen(int chapterIndex) const;

  void OnFirstFrame() override;
  void DumpState(nlohmann::json& out) const override;
  static void Describe(engine::ClassBuilder<VillainsProgress>& b);

 private:
  void ClearContainer();
  void InitializeVillainInfos();
  void ShowVillainsProgress();
  void HideVillainsProgress();
  void ScrollToCurrentChapter();
  // Logs the error for an index outside the catalogue.
  bool CheckChapterIndex(int chapterIndex) const;

  PatienceHold patienceHold_;
};

}  // namespace game
