#pragma once
#include "engine/core/Quaternion.h"
#include "engine/core/Vector3.h"

namespace engine {

class SceneObject;
class Template;
class Transform;

// Independent copies of a template's prototype or of a live object (see TreeCopier for what is
// copied). Handles and bound-event targets inside the copied tree point into the copy; those to
// anything outside it are kept. The copy goes under `parent` (nullptr: a root) with the original's
// local position, rotation and scale, or at the given world position and rotation.
//
// The copy is built inside one Scene build: it is whole before its OnCreated / OnActivated run,
// which happens inside the call; its OnFirstFrame comes on the next frame.
//
// A template's copy goes into the parent's scene, else the current scene (std::logic_error when
// there is none); a live object's copy into the parent's scene, else the original's.
SceneObject& Spawn(const Template& source, Transform* parent = nullptr);
SceneObject& Spawn(const Template& source, const Vector3& position, const Quaternion& rotation,
                   Transform* parent = nullptr);
SceneObject& Clone(const SceneObject& original, Transform* parent = nullptr);
SceneObject& Clone(const SceneObject& original, const Vector3& position, const Quaternion& rotation,
                   Transform* parent = nullptr);

}  // namespace engine
