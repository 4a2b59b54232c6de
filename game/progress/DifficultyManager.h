#pragma once
#include "engine/core/Mathf.h"
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "engine/content/ClassBuilder.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Vector2.h"

namespace engine {
class UiLabel;
}

namespace game {

class GameController;

// One global difficulty index for the whole game, saved at every change, and the table of rows
// it selects: a won level steps it up, a lost one down, and the selected row is applied at once.
class DifficultyManager : public engine::Component {
 public:
  struct DifficultyLevel {
    std::string name;
    int colorCount = 0;
    int maxKeys = 0;   // the excluded end of the range (starting at 7) a lock draws its key count from
    int patience = 0;  // seconds
    int humansToSave = 0;
    int maxDeathsAllowed = 0;
    static void Describe(engine::ClassBuilder<DifficultyLevel>& b);
  };

  // Row 0 takes each pair's x and the last row its y, except humansToSave, which runs from y to x.
  struct DifficultyRange {
    engine::Vector2 colorCount{3, 6};
    engine::Vector2 maxKeys{3, 10};
    engine::Vector2 patience{10, 3};
    engine::Vector2 humansToSave{1, 10};
    static void Describe(engine::ClassBuilder<DifficultyRange>& b);
  };

  static constexpr const char* GLOBAL_DIFFICULTY_LEVEL_KEY = "CurrentDifficultyLevel";
  // The difficulty fraction divides by totalLevels - 1.
  static constexpr int kMinTotalLevels = 2;

  DifficultyRange difficultyRange;
  int totalLevels = 50;
  engine::Ref<engine::UiLabel> difCounter;
  int globalDifficultyLevel = 0;
  engine::Ref<GameController> gameController;

  // The row at the index, limited to the table.
  DifficultyLevel GetCurrentDifficultyLevel() const;
  void IncreaseDifficulty();
  void DecreaseDifficulty();
  void ResetDifficulty();
  void AdjustDifficulty(bool levelCompleted);
  void RegenerateDifficultyLevels();
  void ApplySpecificDifficultyLevel(int levelIndex);
  void ApplyDifficultySettings(const DifficultyLevel& level);
  int GetCurrentLevelIndex() const { return globalDifficultyLevel; }
  int GetTotalLevels() const { return totalLevels; }
  // The index divided by (totalLevels - 1), clamped to 0..1; a table of one row counts as the easiest.
  float DifficultyFraction() const {
    const int rowSpan = totalLevels - 1;
    return rowSpan > 0 ? engine::Mathf::Clamp01(static_cast<float>(globalDifficultyLevel) / static_cast<float>(rowSpan))
                       : 0.f;
  }
  const std::vector<DifficultyLevel>& Rows() const { return difficultyLevels_; }

  void OnCreated() override;
  void OnFirstFrame() override;
  void DumpState(nlohmann::json& out) const override;
  static void Describe(engine::ClassBuilder<DifficultyManager>& b);

 private:
  void GenerateDifficultyLevels();
  void LoadGlobalDifficultyLevel();
  void SaveGlobalDifficultyLevel();
  void ApplyGlobalDifficultySettings();
  // Raises totalLevels to the least the table works with.
  void ClampTotalLevels();
  void RequireTable() const;
  int RowCount() const { return static_cast<int>(difficultyLevels_.size()); }

  std::vector<DifficultyLevel> difficultyLevels_;
};

}  // namespace game
