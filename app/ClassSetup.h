#pragma once

namespace engine {
class AssetDatabase;
}

namespace app {

// Makes every engine and game class known to content, once per process, and teaches a database
// the engine's file kinds (pictures, fonts, built-in meshes).
void RegisterAllClasses();
void PrepareAssets(engine::AssetDatabase& db);

}  // namespace app
