/*
 * Registers the chapter catalogue's fields for content loading and answers lookups on it. Content
 * comes in through the list's Load, which fills the chapters and then has CheckChapterCount judge
 * their number; a reference to the catalogue runs the same check on the loaded asset. Chapter
 * indices pass IsValidChapter first, so a bad one ends in a logged error or a zero count.
 */
#include "game/progress/LevelConfig.h"

#include "engine/content/Template.h"
#include "engine/core/Log.h"
#include "engine/render/Sprite.h"

namespace game {

void LevelConfig::LevelData::Describe(engine::ClassBuilder<LevelData>& b) {
  b.Name("LevelConfig.LevelData").Field("TrialPrefab", &LevelData::TrialPrefab);
}

void LevelConfig::ChapterData::Describe(engine::ClassBuilder<ChapterData>& b) {
  b.Name("LevelConfig.ChapterData")
      .Field("chapterName", &ChapterData::chapterName)
      .Field("chapterDescription", &ChapterData::chapterDescription)
      .Field("chapterPreview", &ChapterData::chapterPreview)
      .Field("enemyPreview", &ChapterData::enemyPreview)
      .Field("levels", &ChapterData::levels)
      .Within(0, 100)
      .Field("backgroundColor1", &ChapterData::backgroundColor1)
      .Field("backgroundColor2", &ChapterData::backgroundColor2)
      .Field("isOpen", &ChapterData::isOpen);
}

void LevelConfig::Describe(engine::ClassBuilder<LevelConfig>& b) {
  // This range lets a short list through; the minimum of six chapters is enforced by
  // CheckChapterCount when the list loads.
  b.Name("LevelConfig").Field("chapters", &LevelConfig::chapters).Within(0, 100);
}

const LevelConfig::LevelData* LevelConfig::GetLevelData(int chapterIndex, int levelIndex) const {
  if (!IsValidChapter(chapterIndex)) {
    engine::Log::Error("Invalid chapter index: {0}", chapterIndex);
    return nullptr;
  }
  const auto& levels = chapters[static_cast<size_t>(chapterIndex)].levels;
  if (levelIndex < 0 || levelIndex >= static_cast<int>(levels.size())) {
    engine::Log::Error("Invalid level index: {0} for chapter: {1}", levelIndex, chapterIndex);
    return nullptr;
  }
  // Points into the chapter's own vector, so the result is good only until that vector or chapters
  // is resized or reloaded.
  return &levels[static_cast<size_t>(levelIndex)];
}

int LevelConfig::GetTotalLevelCount() const {
  int total = 0;
  for (const auto& chapter : chapters) total += static_cast<int>(chapter.levels.size());
  return total;
}

void LevelConfig::OpenChapter(int chapterIndex) {
  if (!IsValidChapter(chapterIndex)) {
    engine::Log::Error("Invalid chapter index: {0}", chapterIndex);
    return;
  }
  chapters[static_cast<size_t>(chapterIndex)].isOpen = true;
}

// Logs nothing, unlike GetLevelData, and an empty chapter also gives 0, so 0 alone does not tell a
// bad index.
int LevelConfig::LevelCount(int chapterIndex) const {
  return IsValidChapter(chapterIndex) ? static_cast<int>(chapters[static_cast<size_t>(chapterIndex)].levels.size()) : 0;
}

std::string LevelConfig::CheckChapterCount(size_t count) {
  // Six or more give the empty string, which callers read as a pass; 5 gives "holds 5 chapters; it
  // needs at least 6".
  if (count >= static_cast<size_t>(kMinChapters)) return {};
  return "the level catalogue holds " + std::to_string(count) + " chapter" + (count == 1 ? "" : "s") +
         "; it needs at least " + std::to_string(kMinChapters) + " (chapters after the last repeat from index " +
         std::to_string(kRepeatFromChapter) + ")";
}

}  // namespace game

namespace engine {

using game::LevelConfig;

void FieldTraits<std::vector<LevelConfig::ChapterData>>::Load(const nlohmann::json& j, List& v, LoadContext& ctx) {
  if (!j.is_array()) ctx.Fail("expected a list");
  // Emptied first so that each chapter starts from its defaults, with nothing left over from what
  // v held before.
  v.clear();
  v.resize(j.size());
  for (size_t i = 0; i < j.size(); ++i) {
    LoadScope scope(ctx, std::to_string(i));
    FieldTraits<LevelConfig::ChapterData>::Load(j[i], v[i], ctx);
  }
  if (std::string fault = LevelConfig::CheckChapterCount(v.size()); !fault.empty()) ctx.Fail(fault);
}

void FieldTraits<std::vector<LevelConfig::ChapterData>>::Copy(const List& from, List& to, CopyContext& ctx) {
  // The two lists must be different objects, since clearing the target would otherwise empty the
  // source as well.
  to.clear();
  to.resize(from.size());
  for (size_t i = 0; i < from.size(); ++i) FieldTraits<LevelConfig::ChapterData>::Copy(from[i], to[i], ctx);
}

nlohmann::json FieldTraits<std::vector<LevelConfig::ChapterData>>::Dump(const List& v) {
  nlohmann::json out = nlohmann::json::array();
  for (const auto& chapter : v) out.push_back(FieldTraits<LevelConfig::ChapterData>::Dump(chapter));
  return out;
}

void FieldTraits<LevelConfig*>::Load(const nlohmann::json& j, LevelConfig*& v, LoadContext& ctx) {
  if (j.is_null()) {
    v = nullptr;
    return;
  }
  Asset& a = ctx.LoadAsset(j);
  // Gives null for an asset of another class; the lines below read config, so they rely on Fail
  // not returning.
  auto* config = dynamic_cast<LevelConfig*>(&a);
  if (!config) ctx.Fail("asset '" + a.id + "' is not a LevelConfig");
  if (std::string fault = LevelConfig::CheckChapterCount(config->chapters.size()); !fault.empty())
    ctx.Fail("'" + a.id + "': " + fault);
  v = config;
}

}  // namespace engine
