#pragma once
#include <string>

#include "engine/content/ClassBuilder.h"

namespace engine {
class Sprite;
class Template;
}  // namespace engine

namespace game {

// One entry of the bonus catalogue. `title` is the bonus's key everywhere (lookups, the title a
// button bears, the shop). The button template carries a BonusButton with its price label and
// the bonus's effect; content refuses an entry without them, and a negative cost.
struct BonusParameters {
  engine::Sprite* preview = nullptr;  // the picture in the shop
  std::string title;
  std::string description;
  engine::Template* buttonPrefab = nullptr;
  int quantity = 0;  // owned, shown and raised by the shop only
  int cost = 0;
  bool isEnabled = true;  // tested by the shop only

  // Empty when the entry can be offered; otherwise why not.
  static std::string Check(const BonusParameters& entry);

  static void Describe(engine::ClassBuilder<BonusParameters>& b);
};

}  // namespace game
