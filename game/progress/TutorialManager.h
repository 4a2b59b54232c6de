#pragma once
#include <string>

#include "engine/content/ClassBuilder.h"
#include "engine/core/Component.h"

namespace game {

// One-time hints. Until the hints land, there are none to show, hide or forget.
class TutorialManager : public engine::Component {
 public:
  void DeleteAllTutorialSaves();
  void HideTutorial(std::string id);

  static void Describe(engine::ClassBuilder<TutorialManager>& b);
};

}  // namespace game
