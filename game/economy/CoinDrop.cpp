#include "game/economy/CoinDrop.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/content/Spawn.h"
#include "engine/content/Template.h"
#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/physics/RigidBody.h"
#include "engine/platform/Input.h"
#include "engine/render/Camera.h"
#include "engine/ui/UiRect.h"
#include "game/economy/Coins.h"

namespace game {

void CoinDrop::Describe(engine::ClassBuilder<CoinDrop>& b) {
  b.Name("CoinDrop")
      .Field("coinPrefab", &CoinDrop::coinPrefab)
      .Field("poolSize", &CoinDrop::poolSize)
      .Within(0, 500)
      .Field("initialUpwardForce", &CoinDrop::initialUpwardForce)
      .Field("randomHorizontalForce", &CoinDrop::randomHorizontalForce)
      .Field("collectionDelay", &CoinDrop::collectionDelay)
      .Field("collectionDuration", &CoinDrop::collectionDuration)
      .Field("collectionCurve", &CoinDrop::collectionCurve)
      .Field("uiCollectionPoint", &CoinDrop::uiCollectionPoint);
}

// Built at creation, so the pool exists before any lock can open.
void CoinDrop::OnCreated() {
  engine::SceneObject& container = GetScene()->CreateObject("coinPoolContainer");
  coinPoolContainer = &container;
  // Without a template the wallet still gets every burst's coins; there is just nothing to show.
  if (!coinPrefab) {
    if (poolSize > 0) engine::Log::Warning("CoinDrop has no coin template: bursts credit their coins and show none");
    return;
  }
  for (int i = 0; i < poolSize; ++i) {
    engine::SceneObject& coin = engine::Spawn(*coinPrefab, &GetTransform());
    coin.transform.SetParent(&container.transform, true);
    coin.SetActive(false);
    coin.transform.SetLocalScale(engine::Vector3::One() * kCoinScale);
    coinPool.emplace_back(&coin);
  }
}

void CoinDrop::OnDeactivated() { flights_.clear(); }

void CoinDrop::OnFrame() {
  if (engine::Input::KeyPressed("D")) DropCoins(5, {1.f, 1.f, 1.f});
}

void CoinDrop::DropCoins(int coinCount, engine::Vector3 dropPosition) {
  StartRoutine(DropCoinsRoutine(coinCount, dropPosition));
}

engine::Routine CoinDrop::DropCoinsRoutine(int coinCount, engine::Vector3 dropPosition) {
  // The whole reward is credited and saved first, also what the pool cannot show.
  Coins::Instance->AddCoins(coinCount);
  for (int i = 0; i < coinCount; ++i) {
    engine::SceneObject* coin = nullptr;
    while (!coin && !coinPool.empty()) {
      coin = coinPool.front().Get();
      coinPool.pop_front();
    }
    if (!coin) {
      engine::Log::Warning("Coin pool is empty. Consider increasing pool size.");
      break;
    }
    LaunchCoin(*coin, dropPosition);
    co_await engine::WaitSeconds(kLaunchInterval);
  }
  co_await engine::WaitSeconds(collectionDelay);
  // Flights read the target only while their coin is out: with none out there is nothing to aim.
  if (activeCoins.empty()) co_return;
  UpdateCollectionPoint();
  // Every coin that is out now, of this burst or another; returns meanwhile do not disturb the walk.
  const std::vector<engine::Ref<engine::SceneObject>> coins = activeCoins;
  for (const engine::Ref<engine::SceneObject>& c : coins) {
    engine::SceneObject* coin = c.Get();
    if (!coin || !coin->ActiveSelf()) continue;
    StartRoutine(FlyToCollectionPoint(c));
    co_await engine::WaitSeconds(kFlightInterval);
  }
}

void CoinDrop::LaunchCoin(engine::SceneObject& coin, const engine::Vector3& dropPosition) {
  coin.transform.SetPosition(dropPosition);
  coin.SetActive(true);
  activeCoins.emplace_back(&coin);
  engine::RigidBody* body = coin.GetComponent<engine::RigidBody>();
  if (!body) return;
  body->kinematic = false;  // its last flight carried it
  body->velocity = engine::Vector3::Zero();  // the spin is left as it was
  engine::Vector3 a = engine::Random::InsideUnitSphere();
  const engine::Vector3 b = engine::Random::InsideUnitSphere();
  a.y = std::fabs(a.y);
  body->AddForce(a * initialUpwardForce + b * randomHorizontalForce, engine::ForceKind::Impulse);
  body->AddTorque(a / 10.f, engine::ForceKind::Impulse);
}

// The counter's screen position, and its world point at its object's depth.
void CoinDrop::UpdateCollectionPoint() {
  engine::UiRect& counter = uiCollectionPoint.Require();
  const engine::Camera* camera = engine::Camera::Main();
  // Without a camera there is no screen to convert from; flights keep their last target.
  if (!camera) return;
  collectionScreenPoint = counter.CanvasSpace().Apply({0.f, 0.f});
  const float depth = counter.GetTransform().Position().z;
  collectionPoint = camera->ScreenToWorldPoint({collectionScreenPoint.x, collectionScreenPoint.y, depth});
}

const engine::Camera* CoinDrop::FlightCamera() const {
  // Looked up again when the frame moved on or the one found has gone or was switched off.
  const engine::Camera* camera = camera_.Get();
  if (cameraFrame_ != engine::Time::frameCount || (camera_.WasDestroyed() || (camera && !camera->IsActiveAndEnabled()))) {
    camera = engine::Camera::Main();
    camera_ = const_cast<engine::Camera*>(camera);
    cameraFrame_ = engine::Time::frameCount;
  }
  return camera;
}

engine::Vector3 CoinDrop::FlightTarget(float depth) const {
  const engine::Camera* camera = FlightCamera();
  return camera ? camera->ScreenToWorldPoint({collectionScreenPoint.x, collectionScreenPoint.y, depth}) : collectionPoint;
}

engine::Routine CoinDrop::FlyToCollectionPoint(engine::Ref<engine::SceneObject> c) {
  const engine::Vector3 start = c->transform.Position();
  // Its distance in front of the camera, which the whole flight keeps; never at or behind the
  // lens, even for a coin that was.
  const engine::Camera* camera = FlightCamera();
  const float seen = camera ? camera->WorldToScreenPoint(start).z : 0.f;
  const float nearest = camera ? std::max(camera->nearClip, 0.f) + kNearMargin : kNearMargin;
  const float depth = std::isfinite(seen) ? std::max(seen, nearest) : nearest;
  // Carried, not thrown: the physics leaves it to the flight and nothing bounces off it.
  if (engine::RigidBody* body = c->GetComponent<engine::RigidBody>()) {
    body->velocity = engine::Vector3::Zero();
    body->kinematic = true;
  }
  const uint64_t id = ++nextFlight_;
  flights_.push_back({c, 0.f, depth, id});
  float elapsed = 0.f;
  // Entered only with a positive duration (elapsed starts at 0), which the division relies on.
  while (elapsed < collectionDuration && c && c->ActiveSelf()) {
    elapsed += engine::Time::deltaTime;
    const float p = engine::Mathf::Clamp01(collectionCurve.Evaluate(elapsed / collectionDuration));
    c->transform.SetPosition(start + (FlightTarget(depth) - start) * p);
    if (Flight* f = FindFlight(id)) f->progress = std::min(elapsed / collectionDuration, 1.f);
    co_await engine::NextFrame();
  }
  std::erase_if(flights_, [id](const Flight& f) { return f.id == id; });
  // A coin another flight has already returned is not returned twice.
  if (engine::SceneObject* coin = c.Get(); coin && coin->ActiveSelf()) ReturnCoin(*coin);
}

CoinDrop::Flight* CoinDrop::FindFlight(uint64_t id) {
  for (Flight& f : flights_)
    if (f.id == id) return &f;
  return nullptr;
}

void CoinDrop::ReturnCoin(engine::SceneObject& coin) {
  coin.SetActive(false);
  auto it = std::find_if(activeCoins.begin(), activeCoins.end(),
                         [&](const engine::Ref<engine::SceneObject>& r) { return r.Get() == &coin; });
  if (it != activeCoins.end()) activeCoins.erase(it);
  coinPool.emplace_back(&coin);
}

void CoinDrop::DumpState(nlohmann::json& out) const {
  nlohmann::json coins = nlohmann::json::array();
  for (const engine::Ref<engine::SceneObject>& c : activeCoins)
    if (const engine::SceneObject* coin = c.Get()) {
      const engine::Vector3 p = coin->transform.Position();
      coins.push_back(nlohmann::json::array({p.x, p.y, p.z}));
    }
  out["activeCoins"] = std::move(coins);
  out["pooledCoins"] = coinPool.size();
}

}  // namespace game
