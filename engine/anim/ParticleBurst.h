#pragma once
#include <cstdint>
#include <vector>

#include "engine/anim/Particle.h"
#include "engine/content/ClassBuilder.h"
#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/timing/BoundEvent.h"

namespace engine {

// A particle effect: a burst of `burstCount` particles when it starts, and a stream of `rate`
// per second for `duration` seconds (repeated while `loop`), each flying from the object's world
// position in a cone of half-angle `spread` degrees round `direction` (local), at a speed between
// `speedMin` and `speedMax`, for a lifetime between `lifetimeMin` and `lifetimeMax`, its size and
// colour going from the start to the end values over its life.
//
// It plays when it becomes active (`playOnActivate`, so a spawned copy or a pooled effect handed
// out plays at once) or on Play(); particles are emitted from the next simulation step on, at
// the object's position then. Once it has stopped emitting and its last particle has died it
// fires `onFinished` (content may bind a pool's return to it) and, with `destroyWhenDone`,
// destroys its object. Deactivation clears it without finishing.
//
// The simulation is headless and runs in OnFrame; it draws from its own random stream, so
// effects never shift the game's random sequence. Drawing: the renderer walks the scene's
// ParticleBurst components and draws every entry of Particles() as a lit quad facing the camera
// (a cube when `boxes`) of SizeOf(p) in ColorOf(p).
class ParticleBurst : public Component {
 public:
  static void Describe(ClassBuilder<ParticleBurst>& b);

  bool playOnActivate = true;
  bool loop = false;
  float duration = 1.f;
  int burstCount = 10;
  float rate = 0.f;
  float lifetimeMin = 1.f, lifetimeMax = 1.f;
  float speedMin = 1.f, speedMax = 3.f;
  Vector3 direction = Vector3::Up();
  float spread = 180.f;
  float sizeStart = 0.2f, sizeEnd = 0.f;
  Color colorStart = Color::White();
  Color colorEnd = Color(1.f, 1.f, 1.f, 0.f);
  float gravityScale = 0.f;
  int maxParticles = 500;
  bool boxes = false;
  bool destroyWhenDone = false;
  BoundEvent onFinished;

  ParticleBurst();
  ~ParticleBurst() override;
  // The active, enabled bursts of a scene, in activation order (for drawing).
  static void CollectActive(const Scene* scene, std::vector<ParticleBurst*>& out);
  void OnActivated() override;
  void OnDeactivated() override;
  void OnFrame() override;

  // Starts emitting unless it already is; live particles carry on.
  void Play();
  // Stops emitting; the live particles finish their lives.
  void Stop();
  // Stops and removes every particle, without finishing.
  void Clear();
  bool IsEmitting() const { return emitting_; }
  // Emitting, or particles still alive.
  bool IsAlive() const { return emitting_ || !particles_.empty(); }

  const std::vector<Particle>& Particles() const { return particles_; }
  float SizeOf(const Particle& p) const;
  Color ColorOf(const Particle& p) const;

  // One simulation step (OnFrame calls it with the frame time).
  void Simulate(float dt);

 private:
  void Emit(int count);
  float NextFloat();  // 0..1
  uint32_t random_;
  std::vector<Particle> particles_;
  bool emitting_ = false;
  bool pendingBurst_ = false;
  bool running_ = false;  // played and not yet finished
  float emitTime_ = 0.f;
  float emitDebt_ = 0.f;
};

}  // namespace engine
