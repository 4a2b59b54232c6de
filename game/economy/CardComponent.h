#pragma once
#include "engine/content/ClassBuilder.h"
#include "engine/core/Component.h"

namespace game {

// The two chapter-start cards. Until the cards land, a chapter start goes straight to the chapter card.
class CardComponent : public engine::Component {
 public:
  void ShowCards();

  static void Describe(engine::ClassBuilder<CardComponent>& b);
};

}  // namespace game
