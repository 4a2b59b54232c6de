#pragma once
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/content/Asset.h"
#include "engine/content/ClassBuilder.h"
#include "engine/content/FieldTraits.h"
#include "engine/core/Color.h"

namespace engine {
class Sprite;
class Template;
}  // namespace engine

namespace game {

// The chapter and level catalogue (content: configs/LevelConfig). The position in `chapters` is
// the chapter index, the position in a chapter's `levels` the level index.
class LevelConfig : public engine::Asset {
 public:
  // Chapters past the last one repeat from this index, so it must exist.
  static constexpr int kRepeatFromChapter = 5;
  static constexpr int kMinChapters = kRepeatFromChapter + 1;

  struct LevelData {
    // The level's template; every load spawns a copy of it.
    engine::Template* TrialPrefab = nullptr;
    static void Describe(engine::ClassBuilder<LevelData>& b);
  };

  struct ChapterData {
    std::string chapterName;
    std::string chapterDescription;
    engine::Sprite* chapterPreview = nullptr;
    engine::Sprite* enemyPreview = nullptr;
    std::vector<LevelData> levels;
    engine::Color backgroundColor1 = engine::Color::White();
    engine::Color backgroundColor2 = engine::Color::White();
    // Run-time flag only: set by OpenChapter, never saved.
    bool isOpen = false;
    static void Describe(engine::ClassBuilder<ChapterData>& b);
  };

  std::vector<ChapterData> chapters;

  // Null (with the error logged) for indices outside the catalogue.
  const LevelData* GetLevelData(int chapterIndex, int levelIndex) const;
  int GetTotalLevelCount() const;
  void OpenChapter(int chapterIndex);

  int ChapterCount() const { return static_cast<int>(chapters.size()); }
  bool IsValidChapter(int chapterIndex) const { return chapterIndex >= 0 && chapterIndex < ChapterCount(); }
  // 0 for an index outside the catalogue.
  int LevelCount(int chapterIndex) const;

  // Empty when the catalogue can be played; otherwise why not.
  static std::string CheckChapterCount(size_t count);

  static void Describe(engine::ClassBuilder<LevelConfig>& b);
};

}  // namespace game

namespace engine {

// The catalogue is refused where content gives it too few chapters: the wrap to the repeating
// chapters needs chapter index 5, and folding a display number would never end.
template <>
struct FieldTraits<std::vector<game::LevelConfig::ChapterData>> {
  using List = std::vector<game::LevelConfig::ChapterData>;
  static void Load(const nlohmann::json& j, List& v, LoadContext& ctx);
  static void Copy(const List& from, List& to, CopyContext& ctx);
  static nlohmann::json Dump(const List& v);
};

// A reference to the catalogue also checks it, which covers a catalogue whose file leaves the
// chapter list out altogether.
template <>
struct FieldTraits<game::LevelConfig*> : PlainCopy<game::LevelConfig*> {
  static void Load(const nlohmann::json& j, game::LevelConfig*& v, LoadContext& ctx);
  static nlohmann::json Dump(const game::LevelConfig* v) { return v ? nlohmann::json(v->id) : nlohmann::json(nullptr); }
};

}  // namespace engine
