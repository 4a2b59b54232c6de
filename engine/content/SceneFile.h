#pragma once
#include <string>
#include <vector>

namespace engine {

class AssetDatabase;
class Scene;
class SceneObject;

// Loads a scene file ({"class": "Scene", "objects": [...]}, see AssetDatabase.h) into `scene`
// inside one build, so that every OnCreated of the file runs before any OnFirstFrame. The file is
// read and checked whole first: a faulty file throws ContentError and leaves the scene untouched.
// Returns the file's top-level objects, in order.
std::vector<SceneObject*> LoadSceneFile(Scene& scene, const std::string& id, AssetDatabase& db);

}  // namespace engine
