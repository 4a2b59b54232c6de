/*
 * Turns the hub's chapter and level indices into what the doors, the drum and the single button
 * show. ShowDors fills in the doors' texts and pictures, sets their states and turns the drum;
 * OnLevelChanged does the last two without filling the doors again. The button follows
 * selectedChapterIndex, which the rotator's step event or SelectChapter sets, and a click asks the
 * hub for that chapter's first level. Progress is read from the hub on demand, so OnFirstFrame has
 * to run before the doors are updated.
 */
#include "game/progress/ChapterListManager.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Quaternion.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiLabel.h"
#include "game/progress/DoorSegment.h"
#include "game/progress/GameController.h"
#include "game/progress/LevelConfig.h"
#include "game/progress/ObjectRotator.h"

namespace game {

using engine::Log;

void ChapterListManager::Describe(engine::ClassBuilder<ChapterListManager>& b) {
  b.Name("ChapterListManager")
      .Field("levelConfig", &ChapterListManager::levelConfig)
      .Field("doorSegments", &ChapterListManager::doorSegments)
      .Within(0, 64)
      .Field("chapterButton", &ChapterListManager::chapterButton)
      .Field("buttonText", &ChapterListManager::buttonText)
      .Field("objectRotator", &ChapterListManager::objectRotator)
      .Field("buttonBg", &ChapterListManager::buttonBg)
      .Field("lockClolor", &ChapterListManager::lockClolor)
      .Field("playClolor", &ChapterListManager::playClolor)
      .Field("rePlayClolor", &ChapterListManager::rePlayClolor)
      .Method("ShowDors", &ChapterListManager::ShowDors)
      .Method("OnLevelChanged", &ChapterListManager::OnLevelChanged)
      .Method("SelectChapter", &ChapterListManager::SelectChapter)
      .Check(&ChapterListManager::Check);
}

std::string ChapterListManager::Check(const ChapterListManager& list) {
  if (!list.levelConfig) return "the chapter drum has no levelConfig";
  const ObjectRotator* rotator = list.objectRotator.Get();
  if (!rotator) return "the chapter drum has no objectRotator";
  // A step count of zero or less skips the comparison. Otherwise 6 steps with 6 chapters pass and
  // 6 steps with 7 chapters are refused.
  const int steps = ObjectRotator::StepsFor(rotator->snapAngle);
  if (steps > 0 && steps < list.levelConfig->ChapterCount())
    return "the chapter drum turns through " + std::to_string(steps) + " doors but the catalogue has " +
           std::to_string(list.levelConfig->ChapterCount()) + " chapters; give it a smaller snapAngle";
  return "";
}

// ---------------------------------------------------------------------------------------------
// Start-up

void ChapterListManager::OnFirstFrame() {
  gameController = GameController::Instance;
  if (engine::UiButton* button = chapterButton.Get()) button->onClick.AddListener([this] { OnChapterButtonClicked(); });
  // Remembers which rotator was subscribed to, so that OnRemoved unsubscribes from that same one
  // even if objectRotator has been pointed elsewhere since.
  subscribed_ = objectRotator;
  subscribed_->OnRotationStepChanged.Subscribe(this, &ChapterListManager::OnRotationStepChanged);
}

void ChapterListManager::OnRemoved() {
  if (ObjectRotator* rotator = subscribed_.Get())
    rotator->OnRotationStepChanged.Unsubscribe(this, &ChapterListManager::OnRotationStepChanged);
}

// Takes both indices together and keeps no copy in the class, so a caller sees the hub's progress
// as it is at the call.
ChapterListManager::Progress ChapterListManager::Current() const {
  const GameController& hub = *gameController;
  return {hub.currentChapterIndex, hub.currentLevelIndex};
}

// The current chapter counts as finished once its first level is behind.
bool ChapterListManager::IsFinished(int index) const {
  // At chapter 2, level 0, chapters 0 and 1 are finished; from level 1 on chapter 2 is too. An
  // index of -1 would also pass the first test, so "nothing selected" has to be sorted out before
  // calling this.
  const Progress p = Current();
  return index < p.chapter || (index == p.chapter && p.level > 0);
}

// ---------------------------------------------------------------------------------------------
// Doors

void ChapterListManager::ShowDors() {
  UpdateChapterList();
  UpdateDoorStates();
  RotateToCurrentChapter();
}

void ChapterListManager::OnLevelChanged() {
  UpdateDoorStates();
  RotateToCurrentChapter();
  const Progress p = Current();
  Log::Info("Уровень изменен. Текущая глава: {0}, Текущий уровень: {1}", p.chapter, p.level);
}

void ChapterListManager::UpdateChapterList() {
  // The smaller count keeps the index inside both lists: with 5 chapters and 8 doors, doors 0 to 4
  // are filled and 5 to 7 keep the texts and pictures they have.
  const int count = std::min(levelConfig->ChapterCount(), static_cast<int>(doorSegments.size()));
  for (int i = 0; i < count; ++i) UpdateDoorSegment(i);
}

void ChapterListManager::UpdateDoorSegment(int index) {
  const DoorSegment* door = doorSegments[static_cast<size_t>(index)].Get();
  // An empty entry is reported and skipped; the doors after it are still filled, and the indices
  // don't shift.
  if (!door) {
    Log::Warning("DoorSegment at index {0} is null!", index);
    return;
  }
  const LevelConfig::ChapterData& chapter = levelConfig->chapters[static_cast<size_t>(index)];
  if (engine::UiImage* picture = door->prv.Get()) picture->sprite = chapter.chapterPreview;
  if (engine::UiLabel* name = door->label.Get()) name->SetText(chapter.chapterName);
  if (engine::UiLabel* number = door->chapreterNumber.Get()) number->SetText(std::to_string(index + 1));
}

// Also the doors beyond the catalogue: their indices lie past the current chapter, so they lock.
void ChapterListManager::UpdateDoorStates() {
  for (int i = 0; i < static_cast<int>(doorSegments.size()); ++i) UpdateDoorState(i);
  // The button's text depends on progress as well as on the selection, so it is refreshed here
  // even when the selected door stays the same.
  UpdateButtonState();
}

void ChapterListManager::UpdateDoorState(int index) {
  const bool finished = IsFinished(index);
  const bool current = index == Current().chapter;
  const DoorSegment* segment = doorSegments[static_cast<size_t>(index)].Get();
  // The leaf decides whether anything is shown: a segment without one keeps its padlock as it is
  // too. The padlock itself is optional.
  if (engine::SceneObject* leaf = segment ? segment->door.Get() : nullptr) {
    const bool open = finished || current;
    if (engine::SceneObject* padlock = segment->lockDoor.Get()) padlock->SetActive(!open);
    // Sets an absolute angle rather than turning further, so repeated updates leave an open door
    // at the same -45 degrees.
    leaf->transform.SetLocalRotation(engine::Quaternion::Euler(0.f, open ? kOpenDoorAngle : 0.f, 0.f));
  }
  Log::Info("Глава {0}: Завершена: {1}, Текущая: {2}", index, finished, current);
}

void ChapterListManager::RotateToCurrentChapter() {
  const int chapter = Current().chapter;
  // The chapter index serves directly as the drum step. The selection isn't written here; it
  // changes through OnRotationStepChanged or SelectChapter.
  objectRotator->RotateToStep(chapter);
  Log::Info("Объект повернут к главе {0}", chapter);
}

// ---------------------------------------------------------------------------------------------
// The button

void ChapterListManager::OnRotationStepChanged(int step) {
  // A repeated step changes nothing on the button. A change of progress at the same step reaches
  // the button through UpdateDoorStates instead.
  if (step == selectedChapterIndex) return;
  selectedChapterIndex = step;
  UpdateButtonState();
}

// Changes what the button acts on without turning the drum.
void ChapterListManager::SelectChapter(int index) {
  selectedChapterIndex = index;
  UpdateButtonState();
}

void ChapterListManager::UpdateButtonState() {
  const int s = selectedChapterIndex;
  const Progress p = Current();
  // The order of these tests matters. -1 comes first because IsFinished would accept it, and
  // IsFinished comes before the current chapter so that chapter 2 at level 3 reads "REPLAY" while
  // chapter 2 at level 0 reads "PLAY".
  if (s == -1)
    UpdateButton("SELECT CHAPTER", false, nullptr);
  else if (IsFinished(s))
    UpdateButton("REPLAY", true, &rePlayClolor);
  else if (s == p.chapter)
    UpdateButton("PLAY", true, &playClolor);
  else
    UpdateButton("LOCK", false, &lockClolor);
}

// A null tint leaves the background in its last colour, which is what the "SELECT CHAPTER" state
// does. Label, button and background are each optional.
void ChapterListManager::UpdateButton(const std::string& text, bool interactable, const engine::Color* tint) {
  if (engine::UiLabel* label = buttonText.Get()) label->SetText(text);
  if (engine::UiButton* button = chapterButton.Get()) button->interactable = interactable;
  if (engine::UiImage* bg = buttonBg.Get(); bg && tint) bg->color = *tint;
  Log::Info("Состояние кнопки обновлено: Текст: {0}, Интерактивна: {1}", text, interactable);
}

void ChapterListManager::OnChapterButtonClicked() {
  const int s = selectedChapterIndex;
  const Progress p = Current();
  // Applies the same limit as the button's state: no selection and chapters past the current one
  // load nothing.
  if (s < 0 || s > p.chapter) return;
  // A finished chapter, or the current one (from its first level again, or, at its first level
  // already, nothing to load).
  LoadChapterLevel(s, 0);
}

void ChapterListManager::LoadChapterLevel(int chapter, int level) {
  const Progress p = Current();
  // At chapter 2, level 0, a click on door 2 stops here and the running level goes on; at chapter
  // 2, level 3, the same click loads 2-0.
  if (chapter == p.chapter && level == p.level) {
    Log::Info("Уровень {0}-{1} уже загружен. Пропускаем загрузку.", chapter, level);
    return;
  }
  gameController->LoadLevel(chapter, level);
}

// ---------------------------------------------------------------------------------------------
// Dump

void ChapterListManager::DumpState(nlohmann::json& out) const {
  out["selectedChapterIndex"] = selectedChapterIndex;
  if (const engine::UiLabel* label = buttonText.Get()) out["buttonText"] = label->text;
  if (const engine::UiButton* button = chapterButton.Get()) out["buttonInteractable"] = button->interactable;
  nlohmann::json doors = nlohmann::json::array();
  for (const engine::Ref<DoorSegment>& ref : doorSegments) {
    // A missing segment still adds an empty object, so the position in the array stays equal to
    // the door index.
    nlohmann::json d = nlohmann::json::object();
    if (const DoorSegment* segment = ref.Get()) {
      if (const engine::SceneObject* padlock = segment->lockDoor.Get()) d["locked"] = padlock->ActiveSelf();
      // Compares with zero instead of the open angle, so it doesn't matter whether -45 degrees
      // reads back as negative or as 315.
      if (const engine::SceneObject* leaf = segment->door.Get())
        d["open"] = leaf->transform.localRotation.EulerAngles().y != 0.f;
      if (const engine::UiLabel* name = segment->label.Get()) d["name"] = name->text;
    }
    doors.push_back(std::move(d));
  }
  out["doors"] = std::move(doors);
}

}  // namespace game
