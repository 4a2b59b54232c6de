#pragma once
#include <string>
#include <vector>

#include "engine/content/ClassBuilder.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/timing/Routine.h"

namespace game {

class TileFieldGenerator;

// Exchanges two random types present on the field (skulls count like colours), one snapshot cell
// every `swapDelay`.
class TileTypeCycler : public engine::Component {
 public:
  engine::Ref<TileFieldGenerator> tileFieldGenerator;  // found in the scene on the first frame when not set
  float swapDelay = 0.02f;

  // Returns at once; a second call runs beside the first.
  void SwapTileTypes();
  // The distinct types on the field, in column order of first sight.
  std::vector<std::string> TypesOnField() const;

  void OnFirstFrame() override;
  static void Describe(engine::ClassBuilder<TileTypeCycler>& b);

 private:
  engine::Routine SwapRoutine(std::string a, std::string b);
};

}  // namespace game
