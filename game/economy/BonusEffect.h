#pragma once
#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <string>

#include "engine/core/Component.h"

namespace engine {
class Sprite;
}

namespace game {

class TileItem;

// What the effects of the bonus buttons share. An effect sits beside the BonusButton of its
// button; its action pays the button's price and, only when paid, runs its field operation. An
// action whose operation would change nothing takes no coins.
class BonusEffect : public engine::Component {
 public:
  // The type chosen on the first frame, kept for the button's life; empty when there is none.
  const std::string& TargetType() const { return targetType_; }

  void DumpState(nlohmann::json& out) const override;

 protected:
  // The price of this button, through the wallet; false (the wallet's popup shown) when the
  // displayed balance does not cover it.
  bool PayPrice() const;
  // Takes this button out of the row.
  void RemoveOwnButton();
  // The type's picture: from the colour list, else the special list, else none.
  static engine::Sprite* TileIcon(const std::string& type);
  // Some field tile passes the test.
  static bool AnyFieldTile(const std::function<bool(const TileItem&)>& test);
  // Some field tile has this type (false for an empty type).
  static bool FieldHasType(const std::string& type);

  std::string targetType_;
};

}  // namespace game
