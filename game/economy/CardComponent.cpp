#include "game/economy/CardComponent.h"

#include "game/progress/GameController.h"

namespace game {

void CardComponent::Describe(engine::ClassBuilder<CardComponent>& b) {
  b.Name("CardComponent").Method("ShowCards", &CardComponent::ShowCards);
}

// Until the cards land, no pick is offered: the chapter card comes at once.
void CardComponent::ShowCards() { GameController::Instance->ShowChapterPopup(); }

}  // namespace game
