#include "game/progress/VillainsProgress.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/content/Spawn.h"
#include "engine/core/EditorFault.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiLabel.h"
#include "engine/ui/UiRect.h"
#include "game/progress/GameController.h"

namespace game {

void VillainsProgress::Describe(engine::ClassBuilder<VillainsProgress>& b) {
  b.Name("VillainsProgress")
      .Field("levelConfig", &VillainsProgress::levelConfig)
      .Field("container", &VillainsProgress::container)
      .Field("villainInfoPrefab", &VillainsProgress::villainInfoPrefab)
      .Field("scrollRect", &VillainsProgress::scrollRect)
      .Field("villainsProgressPopup", &VillainsProgress::villainsProgressPopup)
      .Method("ShowVillainsProgress", &VillainsProgress::ShowVillainsProgress)
      .Method("HideVillainsProgress", &VillainsProgress::HideVillainsProgress)
      .Method("UpdateVillainInfos", &VillainsProgress::UpdateVillainInfos)
      .Method("SetCurrentChapter", &VillainsProgress::SetCurrentChapter)
      .Method("OpenChapter", &VillainsProgress::OpenChapter);
}

void VillainsProgress::OnFirstFrame() {
  ClearContainer();
  InitializeVillainInfos();
  UpdateVillainInfos();
}

void VillainsProgress::ClearContainer() {
  // Copied list: the children stay until the end of the frame, and the rows built next go in
  // front of them, so the sibling index of every new row is its chapter index at once.
  std::vector<engine::Transform*> children = container->GetTransform().Children();
  for (engine::Transform* child : children) engine::Destroy(&child->Owner());
  villainInfos.clear();
}

void VillainsProgress::InitializeVillainInfos() {
  if (!levelConfig) throw engine::EditorFault("VillainsProgress has no levelConfig");
  const engine::SceneObject& prototype = *villainInfoPrefab;
  engine::Transform& parent = container->GetTransform();
  // Backwards with front insertion and first-sibling moves: the rows end in chapter order.
  for (int i = levelConfig->ChapterCount() - 1; i >= 0; --i) {
    const LevelConfig::ChapterData& chapter = levelConfig->chapters[static_cast<size_t>(i)];
    engine::SceneObject& row = engine::Clone(prototype, &parent);
    // Distinct names, so that a row can be reached by its path.
    row.name = prototype.name + "_" + std::to_string(i);
    row.SetActive(true);
    engine::Ref<VillainInfo> info(row.GetComponent<VillainInfo>());
    villainInfos.insert(villainInfos.begin(), info);
    info->preview->sprite = chapter.chapterPreview;
    info->previewEnemy->sprite = chapter.enemyPreview;
    info->label->SetText(chapter.chapterName);
    info->description->SetText(chapter.chapterDescription);
    info->selector->SetActive(false);
    row.transform.SetAsFirstSibling();
  }
}

void VillainsProgress::UpdateVillainInfos() {
  for (size_t i = 0; i < villainInfos.size(); ++i) {
    VillainInfo* info = villainInfos[i].Get();
    if (!info) continue;  // a row removed by other code
    info->selector->SetActive(static_cast<int>(i) == currentChapterIndex);
  }
}

void VillainsProgress::ShowVillainsProgress() {
  villainsProgressPopup->SetActive(true);
  GameController& hub = *GameController::Instance;
  currentChapterIndex = hub.currentChapterIndex;
  patienceHold_.Take();
  UpdateVillainInfos();
  if (currentChapterIndex >= 0 && currentChapterIndex < static_cast<int>(villainInfos.size())) ScrollToCurrentChapter();
}

void VillainsProgress::HideVillainsProgress() {
  villainsProgressPopup->SetActive(false);
  patienceHold_.Release();
}

void VillainsProgress::ScrollToCurrentChapter() {
  // Sizes must be current: the popup may have been switched on in this very call.
  engine::Canvas::ForceUpdateAll();
  engine::ScrollView& scroll = *scrollRect;
  const engine::UiRect& content = *scroll.content;
  // Without a viewport of its own the scroll view's rectangle is the viewport.
  const engine::UiRect* viewport = scroll.viewport.Get();
  if (!viewport) viewport = scroll.Owner().GetComponent<engine::UiRect>();
  const float hc = content.Height();
  const float hv = viewport ? viewport->Height() : 0.f;
  if (hc <= hv) {
    scroll.SetVerticalNormalizedPosition(1.f);
    return;
  }
  engine::Ref<engine::UiRect> rowRect(
      villainInfos[static_cast<size_t>(currentChapterIndex)]->Owner().GetComponent<engine::UiRect>());
  const engine::UiRect& row = *rowRect;
  const float y = row.anchoredPosition.y;
  const float h = row.Height();
  // The viewport's middle at the middle of the row (its pivot on its lower edge), within the ends.
  const float d = (-y - h / 2.f - hv / 2.f) / (hc - hv);
  scroll.SetVerticalNormalizedPosition(1.f - (std::isfinite(d) ? std::clamp(d, 0.f, 1.f) : 0.f));
}

bool VillainsProgress::CheckChapterIndex(int chapterIndex) const {
  if (levelConfig && levelConfig->IsValidChapter(chapterIndex)) return true;
  engine::Log::Error("Invalid chapter index: {0}", chapterIndex);
  return false;
}

void VillainsProgress::SetCurrentChapter(int chapterIndex) {
  if (!CheckChapterIndex(chapterIndex)) return;
  currentChapterIndex = chapterIndex;
  UpdateVillainInfos();
}

void VillainsProgress::OpenChapter(int chapterIndex) {
  if (!CheckChapterIndex(chapterIndex)) return;
  levelConfig->OpenChapter(chapterIndex);
  UpdateVillainInfos();
}

bool VillainsProgress::IsChapterOpen(int chapterIndex) const {
  if (!CheckChapterIndex(chapterIndex)) return false;
  return levelConfig->chapters[static_cast<size_t>(chapterIndex)].isOpen;
}

void VillainsProgress::DumpState(nlohmann::json& out) const {
  const engine::SceneObject* popup = villainsProgressPopup.Get();
  out["shown"] = popup && popup->ActiveInHierarchy();
  out["currentChapterIndex"] = currentChapterIndex;
  out["rows"] = villainInfos.size();
  int selected = -1;
  for (size_t i = 0; i < villainInfos.size(); ++i) {
    const VillainInfo* info = villainInfos[i].Get();
    const engine::SceneObject* sel = info ? info->selector.Get() : nullptr;
    if (sel && sel->ActiveSelf()) selected = static_cast<int>(i);
  }
  out["selectedRow"] = selected;
  if (const engine::ScrollView* s = scrollRect.Get()) out["scrollPosition"] = s->VerticalNormalizedPosition();
}

}  // namespace game
