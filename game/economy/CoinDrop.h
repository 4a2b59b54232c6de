#pragma once
#include <deque>
#include <nlohmann/json_fwd.hpp>
#include <vector>

#include "engine/anim/Curve.h"
#include "engine/content/ClassBuilder.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Vector3.h"
#include "engine/timing/Routine.h"

namespace engine {
class SceneObject;
class Template;
class UiRect;
}  // namespace engine

namespace game {

// The coin burst of an opened lock: credits the coins at once, throws as many pooled coins out of
// the lock and, after `collectionDelay`, flies every coin that is out to the coin counter along
// `collectionCurve`. A coin is either queued (inactive) or in `activeCoins`; none is ever
// destroyed, and the pool never grows.
class CoinDrop : public engine::Component {
 public:
  static constexpr float kLaunchInterval = 0.05f;
  static constexpr float kFlightInterval = 0.1f;
  static constexpr float kCoinScale = 1.5f;

  engine::Template* coinPrefab = nullptr;  // one coin, best with a RigidBody
  int poolSize = 50;
  float initialUpwardForce = 5.f;
  float randomHorizontalForce = 2.f;
  float collectionDelay = 1.f;
  float collectionDuration = 0.5f;
  engine::Curve collectionCurve;
  // The counter; its object's position z is the depth in front of the camera the flights aim at.
  engine::Ref<engine::UiRect> uiCollectionPoint;

  engine::Ref<engine::SceneObject> coinPoolContainer;
  std::deque<engine::Ref<engine::SceneObject>> coinPool;
  std::vector<engine::Ref<engine::SceneObject>> activeCoins;
  engine::Vector3 collectionPoint;  // shared by every flight in progress, read each frame

  // Starts a burst and returns; its credit and first launch happen inside the call.
  void DropCoins(int coinCount, engine::Vector3 dropPosition);

  void OnCreated() override;
  void OnFrame() override;  // test key D: a burst of 5 at (1, 1, 1)
  void DumpState(nlohmann::json& out) const override;
  static void Describe(engine::ClassBuilder<CoinDrop>& b);

 private:
  engine::Routine DropCoinsRoutine(int coinCount, engine::Vector3 dropPosition);
  engine::Routine FlyToCollectionPoint(engine::Ref<engine::SceneObject> coin);
  void LaunchCoin(engine::SceneObject& coin, const engine::Vector3& dropPosition);
  void UpdateCollectionPoint();
  void ReturnCoin(engine::SceneObject& coin);
};

}  // namespace game
