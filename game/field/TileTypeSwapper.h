#pragma once
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <utility>

#include "engine/content/ClassBuilder.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/timing/Routine.h"

namespace game {

class TileFieldGenerator;

// Recolours every tile of one type into another, column by column, one tile every
// `swapInterval`; runs one change at a time. Chooses the pair for the colour-change bonus: into
// the colour of the lock that needs the most keys. Its test key runs that choice.
class TileTypeSwapper : public engine::Component {
 public:
  static constexpr float kMinInterval = 0.01f;

  engine::Ref<TileFieldGenerator> tileField;
  std::string swapKey = "Space";
  float swapInterval = 0.1f;

  // (fromType, toType); empty for none.
  std::pair<std::string, std::string> GetSwapTypes();
  // Stops the change that runs, then starts one when both types are given.
  void StartSwapping(std::string fromType, std::string toType);
  void StopSwapping();
  void SetSwapInterval(float interval);
  bool IsSwapping() const;

  void OnFrame() override;
  void DumpState(nlohmann::json& out) const override;
  static void Describe(engine::ClassBuilder<TileTypeSwapper>& b);

 private:
  std::string GetRandomDifferentType(const std::string& toType) const;
  std::string FromTypeOfOtherLocks(const std::string& toType) const;
  engine::Routine SwapRoutine(std::string fromType, std::string toType);

  engine::RoutineHandle swap_;
};

}  // namespace game
