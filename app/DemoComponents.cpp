/*
 * Publishes a component's fields and its Reverse method under text names, then turns its object
 * each frame at the rate held in those fields.
 */
#include "app/DemoComponents.h"

#include "engine/content/Spawn.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace app {

void DemoSpinner::Describe(engine::ClassBuilder<DemoSpinner>& c) {
  c.Name("DemoSpinner")
      .Field("spawns", &DemoSpinner::spawns)
      .Field("hub", &DemoSpinner::hub)
      .Field("degreesPerSecond", &DemoSpinner::degreesPerSecond)
      .Field("label", &DemoSpinner::label)
      .Method("Reverse", &DemoSpinner::Reverse);
}

void DemoSpinner::OnFirstFrame() {
  engine::Log::Info("Spinner {0} turns around {1}", label, hub ? hub->Path() : std::string("nothing"));
  if (spawns) {
    engine::SceneObject& copy = engine::Spawn(*spawns, &GetTransform());
    engine::Log::Info("Spinner {0} spawned {1}", label, copy.Path());
  }
}

// Scaling by frame time keeps the speed independent of the frame rate: 90 degrees per second over
// 0.5 s turns 45 degrees.
void DemoSpinner::OnFrame() { GetTransform().Rotate({0, degreesPerSecond * engine::Time::deltaTime, 0}); }

void RegisterDemoClasses() { engine::RegisterClass<DemoSpinner>(); }

}  // namespace app
