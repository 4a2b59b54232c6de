#pragma once
#include <cstdint>
#include <deque>
#include <nlohmann/json_fwd.hpp>
#include <vector>

#include "engine/anim/Curve.h"
#include "engine/content/ClassBuilder.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"
#include "engine/timing/Routine.h"

namespace engine {
class Camera;
class SceneObject;
class Template;
class UiRect;
}  // namespace engine

namespace game {

// The coin burst of an opened lock: credits the coins at once, throws as many pooled coins out of
// the lock and, after `collectionDelay`, flies every coin that is out to the coin counter along
// `collectionCurve`. A coin is either queued (inactive) or in `activeCoins`; none is ever
// destroyed, and the pool never grows. A coin flies at its own distance from the camera to the
// point there that the camera sees on the counter: it ends on the counter as drawn, and comes no
// nearer the camera than it was (a flight to the counter's point taken at one depth for all
// would bring coins from the room up to the lens).
class CoinDrop : public engine::Component {
 public:
  static constexpr float kLaunchInterval = 0.05f;
  static constexpr float kFlightInterval = 0.1f;
  static constexpr float kCoinScale = 1.5f;
  // How far past the camera's near plane a coin that started at or behind it flies.
  static constexpr float kNearMargin = 1.f;

  engine::Template* coinPrefab = nullptr;  // one coin, best with a RigidBody
  int poolSize = 50;
  float initialUpwardForce = 5.f;
  float randomHorizontalForce = 2.f;
  float collectionDelay = 1.f;
  float collectionDuration = 0.5f;
  engine::Curve collectionCurve;
  // The counter: the flights end where it is on screen.
  engine::Ref<engine::UiRect> uiCollectionPoint;

  engine::Ref<engine::SceneObject> coinPoolContainer;
  std::deque<engine::Ref<engine::SceneObject>> coinPool;
  std::vector<engine::Ref<engine::SceneObject>> activeCoins;
  // The counter's screen point (pixels) and, at the depth of the counter object's z in front of
  // the camera, its world point; shared by every flight in progress and read each frame.
  engine::Vector2 collectionScreenPoint;
  engine::Vector3 collectionPoint;

  // A flight in progress: its coin, how far along its curve it is (0..1) and its depth.
  struct Flight {
    engine::Ref<engine::SceneObject> coin;
    float progress = 0.f;
    float depth = 0.f;
    uint64_t id = 0;
  };

  // Starts a burst and returns; its credit and first launch happen inside the call.
  void DropCoins(int coinCount, engine::Vector3 dropPosition);
  const std::vector<Flight>& Flights() const { return flights_; }

  void OnCreated() override;
  void OnDeactivated() override;  // its flights end with it
  void OnFrame() override;  // test key D: a burst of 5 at (1, 1, 1)
  void DumpState(nlohmann::json& out) const override;
  static void Describe(engine::ClassBuilder<CoinDrop>& b);

 private:
  engine::Routine DropCoinsRoutine(int coinCount, engine::Vector3 dropPosition);
  engine::Routine FlyToCollectionPoint(engine::Ref<engine::SceneObject> coin);
  void LaunchCoin(engine::SceneObject& coin, const engine::Vector3& dropPosition);
  void UpdateCollectionPoint();
  // Where a flight at `depth` in front of the camera ends now.
  engine::Vector3 FlightTarget(float depth) const;
  void ReturnCoin(engine::SceneObject& coin);
  // The main camera, looked up once a frame: every step of every flight reads it.
  const engine::Camera* FlightCamera() const;

  Flight* FindFlight(uint64_t id);

  std::vector<Flight> flights_;
  uint64_t nextFlight_ = 0;
  mutable engine::Ref<engine::Camera> camera_;
  mutable int64_t cameraFrame_ = -1;
};

}  // namespace game
