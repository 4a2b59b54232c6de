/*
 * Gathers the class registrations of the engine's modules, the demo and the game behind one call,
 * while asset kinds are registered for each database separately.
 */
#include "app/ClassSetup.h"

#include "app/DemoComponents.h"
#include "engine/anim/AnimClasses.h"
#include "engine/physics/PhysicsClasses.h"
#include "engine/render/RenderClasses.h"
#include "engine/spline/SplineClasses.h"
#include "engine/ui/UiClasses.h"
#include "game/GameRegistry.h"

namespace app {

void RegisterAllClasses() {
  // Keeps its value between calls, so a second Boot in the same process registers nothing twice.
  static bool done = false;
  if (done) return;
  done = true;
  engine::RegisterRenderClasses();
  engine::PhysicsClasses::Register();
  engine::AnimClasses::Register();
  engine::SplineClasses::Register();
  engine::UiClasses::Register();
  RegisterDemoClasses();
  game::RegisterGameClasses();
}

void PrepareAssets(engine::AssetDatabase& db) { engine::RegisterRenderAssets(db); }

}  // namespace app
