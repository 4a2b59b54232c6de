#pragma once
#include <string>

#include "engine/content/Template.h"
#include "engine/core/SceneObject.h"

namespace app {

// The content demo (content/demo/): turns its object about y and, on its first frame, spawns
// `spawns` under itself. Each spinner logs where its `hub` points, which shows that the handles
// of a spawned copy point into that copy.
class DemoSpinner : public engine::Component {
 public:
  const engine::Template* spawns = nullptr;
  engine::Ref<engine::SceneObject> hub;
  float degreesPerSecond = 0;
  std::string label;

  static void Describe(engine::ClassBuilder<DemoSpinner>& c);
  void OnFirstFrame() override;
  void OnFrame() override;
  void Reverse() { degreesPerSecond = -degreesPerSecond; }
};

// Makes the demo classes known to content.
void RegisterDemoClasses();

}  // namespace app
