#pragma once

namespace engine {
class MeshRenderer;
}

namespace game {

// The floor of the hub, which the level flow tints with each chapter's colour. A room's own floor
// draws with the very material object the hub's floor draws with, so the tint shows on both. The
// hub's renderer owns that material; a room only borrows it, and destroying the room leaves it be.
class HubFloor {
 public:
  // Nothing without a floor or without a hub floor.
  static void Lend(engine::MeshRenderer* floor);
};

}  // namespace game
