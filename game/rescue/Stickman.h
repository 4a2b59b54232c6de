#pragma once
#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <vector>

#include "engine/content/ClassBuilder.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Material;
class MeshRenderer;
class SceneObject;
class StateAnimator;
class Template;
}  // namespace engine

namespace game {

// One human waiting in a room, with a random face, popping in on its first frame. The only way a
// save or a death reaches the human counters. Killed, it leaves blood where it stood; saved, a
// running copy dashes off; either way its room's removal callback takes it. A figure is killed or
// saved once: a second call (a hammer and a skull in one frame, two skulls of one group) does
// nothing, since its removal is deferred to the end of the frame.
class Stickman : public engine::Component {
 public:
  enum class State { Waiting, Killed, Saved };

  static constexpr const char* kTag = "Stickman";
  static constexpr const char* kSawName = "Saw";

  engine::Template* sticknanRun = nullptr;
  // Installed by the room that created the figure; takes the figure's object.
  std::function<void(engine::SceneObject&)> removeObjectAction;
  engine::Template* bloodParticles = nullptr;
  engine::Template* bloodFloor = nullptr;
  engine::Ref<engine::StateAnimator> animator;
  engine::Ref<engine::MeshRenderer> face;
  std::vector<engine::Material*> faces;

  // Installs `remove` of the room as the removal callback; once the room is gone, nothing runs.
  template <class Room>
  void RemovedBy(Room& room, void (Room::*remove)(engine::SceneObject&)) {
    engine::Ref<Room> owner(&room);
    removeObjectAction = [owner, remove](engine::SceneObject& o) {
      if (Room* r = owner.Get()) (r->*remove)(o);
    };
  }

  // With sendInfo false the counters are not told (a water box reports one death for its figures).
  void KillStickman(bool sendInfo);
  void SaveStickman(bool sendInfo);
  State GetState() const { return state_; }

  void OnFirstFrame() override;
  void OnTriggerContact(engine::Collider& other) override;
  void DumpState(nlohmann::json& out) const override;
  static void Describe(engine::ClassBuilder<Stickman>& b);

 private:
  State state_ = State::Waiting;
};

}  // namespace game
